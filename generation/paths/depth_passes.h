#pragma once

#include "generation/paths/toolpath.h"

namespace scrivafresa {

// Deep V-carving in passes: each glyph's cuts (a run of paths of one character) repeated along
// the same points at depths min(depth, k * stepDown) for k = 1, 2, ... until every point is at
// its own depth, so that no pass goes more than `stepDown` pixels deeper than the one before.
// A path is repeated only while it has a point deeper than the pass before; its last pass is
// the path as given. The passes of a glyph share a group of their own, so that no reordering
// splits them or cuts a deeper pass first; a path at the engraving depth is cut once, in the
// last pass. Paths already no deeper than `stepDown` come back as they are.
ToolPaths InDepthPasses(const ToolPaths& paths, double stepDown);

}  // namespace scrivafresa
