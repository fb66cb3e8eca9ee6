#pragma once

// Filling a glyph's region with parallel scan lines, as a laser engraves a solid letter or a
// flat end mill clears it: the lines are clipped by the region and cut back and forth.

#include <cstddef>

#include "generation/layout/text_layout.h"
#include "generation/paths/toolpath.h"

namespace scrivafresa {

struct HatchSettings {
    double spacing = 0;  // between scan lines, in pixels; above 0
    double angle = 0;    // degrees counterclockwise from +X with Y up, as the program's axes run
};

// The most scan lines a text may take: a finer hatch is refused before anything is computed.
inline constexpr std::size_t kMaxHatchLines = 200'000;

// How many scan lines the glyphs' hatch would hold, judged from each glyph's extent across the
// lines (an upper bound of what HatchPaths makes).
std::size_t HatchLineCount(const PlacedGlyphs& glyphs, const HatchSettings& hatch);

// Each glyph's region (the nonzero fill of its contours) crossed by scan lines `spacing`
// apart, at the same places for every glyph (whole multiples of the spacing from the text's
// origin), clipped by the region: every piece of a line inside the region is one open path at
// the engraving depth. A glyph's lines follow one another across it, each run in the opposite
// direction of the one before (the pieces of one line in the order of its direction). Glyphs
// in the text's order; nothing for a spacing not above 0.
ToolPaths HatchPaths(const PlacedGlyphs& glyphs, const HatchSettings& hatch);

}  // namespace scrivafresa
