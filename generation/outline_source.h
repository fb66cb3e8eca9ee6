#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engraving_font.h"
#include "generation/curve_flattening.h"
#include "text_outline.h"

namespace scrivafresa {

// Which face a font resolves to, so that a front end can say so or refuse a font that gives
// nothing to engrave.
struct ResolvedFace {
    bool usable = false;  // a scalable face with outlines was found
    std::string family;   // e.g. "DejaVu Sans"
    std::string style;    // e.g. "Bold"
    std::string file;
    std::string problem;  // why it is not usable, for a message
};

// Which glyph, at which size and with which synthesis: two characters with the same identity
// have the same contours. Identities from different outline sources never compare equal.
struct GlyphIdentity {
    std::uint64_t source = 0;  // 0: a bar of the text (underline, strike-out), not a glyph
    const void* face = nullptr;
    unsigned glyph = 0;
    int emPixels = 0;
    bool embolden = false;
    bool slant = false;
    long xy = 0;
    bool operator==(const GlyphIdentity&) const = default;
};

struct GlyphIdentityHash {
    std::size_t operator()(const GlyphIdentity& identity) const;
};

// One character of a text as the strategies that cut paths take it: its contours in sub-pixel
// precision (pixels, y downward, relative to the pen position on the baseline; nonzero fill),
// and where the outline of the same text puts it.
struct PlacedGlyph {
    std::size_t character = 0;  // which character of the text, counted from 0
    int pen = 0;                // x of the pen position, whole pixels as the outline lays it out
    int baseline = 0;           // y of the baseline
    GlyphIdentity identity;
    std::shared_ptr<const std::vector<std::vector<PlanePoint>>> contours;  // never null
};

using PlacedGlyphs = std::vector<PlacedGlyph>;

// Turns a line of text in an engraving font into its flattened outline (FreeType outlines,
// fontconfig matching). It keeps the faces it opened and the glyphs it flattened, so keep one
// source for the life of a front end: the same text and font give the same outline every time.
class OutlineSource {
  public:
    // Faces are found by fontconfig from the font's name, style and pitch.
    OutlineSource();
    // Every font resolves to this font file (face 0) instead; fontconfig is not used at all.
    explicit OutlineSource(std::string fontFile);
    ~OutlineSource();
    OutlineSource(const OutlineSource&) = delete;
    OutlineSource& operator=(const OutlineSource&) = delete;

    // The outline of UTF-8 text laid out from (0, 0), the top-left corner of the first
    // character cell, left to right. Empty for an empty text or a font with nothing to trace.
    TextOutline GetTextOutline(std::string_view text, const EngravingFont& font);

    // The same text laid out the same way (fonts, fallback, pen positions, baseline), one
    // entry per character and one per underline or strike-out bar (whose contours are in the
    // text's frame, at pen 0 and baseline 0, and whose character is one past the last).
    // Contours are traced once per glyph and kept like the flattened glyphs.
    PlacedGlyphs GetTextGlyphs(std::string_view text, const EngravingFont& font);

    ResolvedFace Resolve(const EngravingFont& font);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace scrivafresa
