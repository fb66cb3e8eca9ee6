#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/fonts/font_resolution.h"
#include "generation/geometry/text_outline.h"
#include "generation/geometry/text_tracing.h"
#include "generation/layout/text_layout.h"
#include "generation/paths/toolpath.h"

namespace scrivafresa {

// The strokes of a text in a stroke face, with sub-pixel precision, for the strategies that cut
// paths: each stroke an open path at the engraving depth, in the outline's frame (pixels, (0, 0)
// at the top-left corner of the first character cell, y down), laid out as the outline is.
struct TextStrokes {
    ToolPaths paths;  // underline and strike-out last, with `character` one past the text
    // Per character of the text: true when the stroke face draws it, false when a fallback
    // outline face does (its figures are in the outline, closed, to treat as any glyph's).
    std::vector<bool> drawnByStrokes;
};

// Turns a line of text in an engraving font into its flattened outline, its glyphs' contours
// or its strokes, all laid out the same way. It keeps the faces it opened and the glyphs it
// traced, so keep one source for the life of a front end: the same text and font give the same
// outline every time.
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
    TextStrokes GetTextStrokes(std::string_view text, const EngravingFont& font,
                               const LayoutSettings& layout = {});

    // The same text laid out the same way (fonts, fallback, pen positions, baseline), one
    // entry per character with its contours and one per underline or strike-out bar (whose
    // contours are in the text's frame, at pen 0 and baseline 0, and whose character is one
    // past the last). In a stroke face only the characters that an outline face draws in its
    // place. Contours are traced once per glyph and kept like the flattened glyphs; with
    // `emFraction` above 0, curves are flattened to within that fraction of the em, and with
    // `withCurves` each glyph also says which points each curve was flattened to.
    PlacedGlyphs GetTextGlyphs(std::string_view text, const EngravingFont& font,
                               const LayoutSettings& layout = {}, double emFraction = 0,
                               bool withCurves = false);

    FaceInUse Resolve(const EngravingFont& font);

    // Where every glyph of the text goes, without its contours.
    TextLayout LayOut(std::string_view text, const EngravingFont& font,
                      const LayoutSettings& layout);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace scrivafresa
