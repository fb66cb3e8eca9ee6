#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "generation/fonts/font_resolution.h"

namespace scrivafresa {

// One glyph the shaper gave: which face draws it, its position in pixels (x from the line's
// start, y upward from the baseline, the shaper's offsets included), and the character its
// cluster starts at.
struct ShapedGlyph {
    GlyphSource source;
    unsigned glyph = 0;
    std::size_t character = 0;
    double x = 0;
    double y = 0;    // y down, relative to the baseline
    double pen = 0;  // x of the pen before the glyph, its offset left out
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;  // in visual order, left to right
    double width = 0;                 // the sum of the advances
};

// Shapes one line with HarfBuzz, in FriBiDi's visual order, through libraqm. `drawnBy` gives
// the face of each character; runs of one face are shaped together, so a fallback face draws
// its characters inside a shaped run. Synthetic bold widens each advance as it widens glyphs.
ShapedLine ShapeLine(const std::u32string& characters, const std::vector<GlyphSource>& drawnBy,
                     int emPixels);

// The same set top to bottom (HarfBuzz's vertical direction: the font's vertical metrics and
// its vertical alternates), each glyph's pen given where its horizontal origin lies: x across
// from the column's centre line, y down from the column's top. `width` is the column's length.
ShapedLine ShapeColumn(const std::u32string& characters, const std::vector<GlyphSource>& drawnBy,
                       int emPixels);

}  // namespace scrivafresa
