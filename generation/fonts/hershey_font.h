#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrivafresa {

// A point of a stroke glyph in the font's own units, from the glyph's centre, y downward.
struct HersheyPoint {
    int x = 0;
    int y = 0;
    bool operator==(const HersheyPoint&) const = default;
};

// One glyph of a stroke font: open polylines, and the left and right bounds that give its
// advance. A stroke of a single point is kept as the file has it.
struct HersheyGlyph {
    int left = 0;
    int right = 0;
    std::vector<std::vector<HersheyPoint>> strokes;
    bool operator==(const HersheyGlyph&) const = default;
};

// A stroke font's glyphs in file order: the first draws the space (character 32), each next
// one the next character.
struct HersheyFont {
    std::vector<HersheyGlyph> glyphs;
};

// The glyphs a stroke font file may hold: characters 32 to 127.
inline constexpr std::size_t kMaxHersheyGlyphs = 96;

// What reading a stroke font gave: the font, or a problem naming the line at fault.
struct HersheyFontReading {
    HersheyFont font;
    std::string problem;  // empty when the font was read
    bool Read() const { return problem.empty(); }
};

// Reads the bytes of a `.jhf` stroke font. Each glyph is a 5-character number, a 3-character
// count of coordinate pairs (the bounds pair included) and that many pairs of characters, each
// character standing for its distance from 'R'; the pair " R" lifts the pen. A glyph may run
// on over further lines; lines end in LF or CR LF. Nothing in the bytes is trusted: a count
// that disagrees with the glyph's characters, a byte that is not printable ASCII, or more
// glyphs than characters 32 to 127 give a problem, and the memory used never exceeds what
// 96 glyphs of 999 pairs need.
HersheyFontReading ReadHersheyFont(std::string_view bytes);

}  // namespace scrivafresa
