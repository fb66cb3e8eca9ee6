#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Minimal TrueType fonts made at test time, for the shapes and metrics no installed font has:
// huge advances, glyphs of thousands of curves at extreme control points. The bytes are
// written into a file when a test runs, so no font file is kept in the tree.
namespace scrivafresa::test_support {

// A point of a glyph contour in font units, y upward; off-curve points are quadratic controls.
struct ContourPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool onCurve = true;
};

struct CraftedGlyph {
    std::vector<std::vector<ContourPoint>> contours;
    std::uint16_t advanceWidth = 0;
    // Its first contour is written to end at point 0xFFF0, far past its points: FreeType
    // refuses to load it, while the face and its metrics read as usual.
    bool broken = false;
};

struct CraftedFont {
    std::string family = "Crafted";
    std::string style = "Regular";
    std::uint16_t unitsPerEm = 1000;  // 16 to 16384
    std::int16_t ascender = 800;
    std::int16_t descender = -200;
    CraftedGlyph missing;  // glyph 0, drawn for characters the font lacks
    // Each character of the Basic Multilingual Plane with its own glyph.
    std::vector<std::pair<char32_t, CraftedGlyph>> characters;
};

// A closed square with its lower left corner at (left, bottom).
CraftedGlyph SquareGlyph(std::int16_t left, std::int16_t bottom, std::int16_t side,
                         std::uint16_t advanceWidth);

// The bytes of a TrueType font file (head, hhea, maxp, OS/2, name, cmap, loca, glyf, hmtx,
// post) that FreeType reads.
std::string TrueTypeBytes(const CraftedFont& font);

// Writes the font into `file` and returns its path.
std::filesystem::path WriteFont(const CraftedFont& font, const std::filesystem::path& file);

// A font whose every letter is a small square with the largest advance a font can give, at
// the smallest em: laid out at a large height, the pen passes 32 bits within a few letters.
CraftedFont HugeAdvanceFont();

// A font of "H", "A", "N" and "D" as squares of their own advance, whose "A" is broken (as
// above): "HAND" traces as "H", a gap the width of "A", then "ND".
CraftedFont BrokenLetterFont();

// A font whose letter "A" is one contour of `conics` quadratic curves with their controls at
// the far ends of the coordinate range: flattened, each letter takes millions of points.
CraftedFont ManyConicsFont(int conics = 10000);

}  // namespace scrivafresa::test_support
