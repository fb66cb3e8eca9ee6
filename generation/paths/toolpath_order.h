#pragma once

#include "generation/geometry/text_outline.h"
#include "generation/paths/point_limit.h"
#include "generation/paths/toolpath.h"

namespace scrivafresa {

// In which order the paths are cut: as the strategy made them, or reordered for short rapids.
enum class PathOrder { AsIs, Short };

// The figures of an outline in an order with short rapid moves between them, for the outline
// program, which starts at its X0 Y0. A closed figure may start at any of its points (its points
// are rotated) and an open one, without PT_CLOSEFIGURE on its last point, may run backwards;
// a figure with a point the program leaves out runs as given. Every figure cuts the same
// segments as before. Figures with no written point go last; an outline with points before
// its first PT_MOVETO comes back as given.
TextOutline OrderFiguresForShortRapids(const TextOutline& outline);

// The paths in an order with short rapid moves between them, starting from `origin`, the point
// of the outline's frame where the program's X0 Y0 lies. A closed path may start at any of its
// points and an open one may run backwards; the paths of one group keep their order, each as
// made, and move as one. Paths without points, and those the program leaves out (a point at or
// beyond the point limit), go last, as made.
ToolPaths OrderToolPathsForShortRapids(const ToolPaths& paths, PathPoint origin,
                                       double pointLimit = kPointLimit);

}  // namespace scrivafresa
