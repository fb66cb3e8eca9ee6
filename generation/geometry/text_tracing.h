#pragma once

#include <cstddef>
#include <vector>

#include "generation/geometry/glyph_cache.h"
#include "generation/geometry/text_outline.h"
#include "generation/layout/text_layout.h"

namespace scrivafresa {

// The outline of a text, or the limit it would pass.
struct TracedText {
    TextOutline outline;
    std::size_t tooComplexBeyond = 0;  // nonzero: more points than this; the outline is empty
    // The characters (counted from 0) whose glyph FreeType could not load: they have no
    // points, only their advance.
    std::vector<std::size_t> unreadable;
};

// The whole-pixel outline of a laid-out text: each glyph's figures at its pen position, then
// the underline and strike-out. Outline faces give closed figures; a stroke face's strokes and
// bars are open figures, a PT_MOVETO point and PT_LINETO points, never closed back.
TracedText TraceLayout(const TextLayout& layout, GlyphCache& glyphs);

// Attaches each outline face glyph's contours to its place in the layout, flattened to within
// `emFraction` of the glyph's em when above 0, else to the figures' sub-pixel flatness.
void AttachContours(PlacedGlyphs& placed, GlyphCache& glyphs, double emFraction = 0,
                    bool withCurves = false);

}  // namespace scrivafresa
