#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/fonts/font_faces.h"
#include "generation/geometry/curve_flattening.h"
#include "generation/geometry/text_outline.h"
#include "generation/paths/toolpath.h"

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

// Points that one glyph and one whole text may flatten to. Real fonts stay far inside: 255
// distinct CJK characters of AR PL UMing at an em of 20000 pixels take about half a million,
// none of them more than 6000. A crafted font past them is refused instead of taking minutes
// and gigabytes.
inline constexpr std::size_t kMaxGlyphPoints = 1'000'000;
inline constexpr std::size_t kMaxTextPoints = 10'000'000;

// The outline of a text, or the limit it would pass.
struct TracedText {
    TextOutline outline;
    std::size_t tooComplexBeyond = 0;  // nonzero: more points than this; the outline is empty
    // The characters (counted from 0) whose glyph FreeType could not load: they have no
    // points, only their advance.
    std::vector<std::size_t> unreadable;
};

// The strokes of a text in a stroke face, with sub-pixel precision, for the strategies that cut
// paths: each stroke an open path at the engraving depth, in the outline's frame (pixels, (0, 0)
// at the top-left corner of the first character cell, y down), laid out as the outline is.
struct TextStrokes {
    ToolPaths paths;  // underline and strike-out last, with `character` one past the text
    // Per character of the text: true when the stroke face draws it, false when a fallback
    // outline face does (its figures are in the outline, closed, to treat as any glyph's).
    std::vector<bool> drawnByStrokes;
};

// Which glyph, at which size and with which synthesis (all of it, not only the slant): two
// characters with the same identity have the same contours. Identities from different outline
// sources never compare equal.
struct GlyphIdentity {
    std::uint64_t source = 0;  // 0: a bar of the text (underline, strike-out), not a glyph
    const void* face = nullptr;
    unsigned glyph = 0;
    int emPixels = 0;
    Synthesis synthesis;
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
    std::int64_t pen = 0;       // x of the pen position, whole pixels as the outline lays it out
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
    // The same, saying when the text was too complex to trace rather than giving nothing.
    TracedText TraceText(std::string_view text, const EngravingFont& font);

    // The strokes of the text when the font is a stroke face; nothing for an outline face.
    TextStrokes GetTextStrokes(std::string_view text, const EngravingFont& font);

    // The same text laid out the same way (fonts, fallback, pen positions, baseline), one
    // entry per character and one per underline or strike-out bar (whose contours are in the
    // text's frame, at pen 0 and baseline 0, and whose character is one past the last). In a
    // stroke face only the characters that an outline face draws in its place.
    // Contours are traced once per glyph and kept like the flattened glyphs.
    PlacedGlyphs GetTextGlyphs(std::string_view text, const EngravingFont& font);

    FaceInUse Resolve(const EngravingFont& font);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace scrivafresa
