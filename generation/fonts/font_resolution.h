#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "generation/fonts/engraving_font.h"
#include "generation/fonts/font_faces.h"
#include "generation/fonts/font_matching.h"
#include "generation/fonts/hershey_face.h"

namespace scrivafresa {

// The face a font engraves with, so that a front end can name it or refuse a font that gives
// nothing to engrave.
struct FaceInUse {
    bool usable = false;  // a scalable face with outlines was found
    std::string family;   // e.g. "DejaVu Sans"
    std::string style;    // e.g. "Bold"
    std::string file;
    std::string problem;  // why it is not usable, for a message
    // False when the installed fonts had no face of the family asked for and another family
    // stood in (always true for a font file).
    bool familyAsked = true;
};

// An outline face and the styles faked on it.
struct GlyphSource {
    FontFace* face = nullptr;
    Synthesis synthesis;
};

// The faces that draw one font: its own outline face or a stroke face, what the front ends are
// told of it, and the fallback faces for the characters it lacks, found when first needed.
struct FontFaceSet {
    GlyphSource primary;
    // Set instead of the primary face's outlines when the font is a stroke face.
    const StrokeFace* strokes = nullptr;
    double strokeSlant = 0;
    FaceInUse inUse;
    std::unique_ptr<FallbackFaces> fallbacks;
    bool fallbacksSorted = false;
    std::unordered_map<char32_t, GlyphSource> fallbackFor;
};

// The faces of every font asked for, opened once and kept: fontconfig's match or one font
// file for every font, the project's stroke faces by name, and fallbacks per character.
class FontFaces {
  public:
    // Faces are found by fontconfig from the font's name, style and pitch.
    FontFaces() = default;
    // Every font resolves to this font file (face 0) instead; fontconfig is not used at all.
    explicit FontFaces(std::string fontFile) : fontFile_(std::move(fontFile)) {}

    FontFaceSet& Resolve(const EngravingFont& font);

    // The first face in fontconfig's order for the font that has the character, and its glyph
    // there, if any.
    std::optional<std::pair<GlyphSource, unsigned>> FallbackFor(FontFaceSet& font,
                                                                const EngravingFont& request,
                                                                char32_t c);
    // Whether characters a face lacks may come from other faces: never from a font file, which
    // uses no fontconfig, nor when fontconfig could not start.
    bool HasFallbacks() const { return !fontFile_ && catalogue_; }
    bool UsesFontFile() const { return fontFile_.has_value(); }

  private:
    // Everything about one font except its size and its lines.
    using FontKey = std::tuple<std::string, bool, bool, FontPitch, int>;

    FontFace* OpenFace(const std::string& file, int index, std::string& problem);
    const StrokeFace* OpenStrokeFace(const std::string& file, std::string& problem);
    bool ResolveStrokeFace(const EngravingFont& font, FontFaceSet& resolved);
    FontCatalogue* Catalogue();

    std::optional<std::string> fontFile_;
    FreeTypeLibrary library_;
    std::unique_ptr<FontCatalogue> catalogue_;
    std::string catalogueProblem_;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
    std::map<FontKey, FontFaceSet> fonts_;
    std::map<std::string, std::pair<std::unique_ptr<StrokeFace>, std::string>> strokeFaces_;
};

}  // namespace scrivafresa
