#pragma once

#include "generation/paths/toolpath.h"

namespace scrivafresa {

// A box in the paths' frame (pixels, y down).
struct PathBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The rectangle `margin` pixels outside `text` on every side, cut as one closed path at the
// engraving depth, starting at its bottom-left. With a radius (at most the margin), each corner
// is a quarter circle of that radius, sampled so that no chord strays more than `tolerance`
// pixels inside the arc: the rounded corner then comes no nearer the text than the margin.
ToolPath BorderPath(const PathBox& text, double margin, double radius, double tolerance);

}  // namespace scrivafresa
