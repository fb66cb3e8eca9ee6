#pragma once

#include "generation/layout/text_arc.h"
#include "generation/paths/toolpath.h"

namespace scrivafresa {

// Bends every path of a straight text onto its arc, each point with the line of its path's
// character and its depth kept. A cut is split first wherever it turns through so much of the
// circle that its bent pieces would stray more than `tolerance` pixels from the curve. False
// (the paths half bent) when a point would reach the circle's centre.
bool BendPaths(ToolPaths& paths, const TextArc& arc, double tolerance);

}  // namespace scrivafresa
