#pragma once

#include "generation/geometry/glyph_region.h"
#include "generation/paths/toolpath.h"

namespace scrivafresa {

// The closed passes that clear a region's floor flat at `depth` pixels, outer first: the
// region's edges inset by `first` pixels, then each ring `step` pixels farther in than the last,
// until nothing is left or kMaxClearingPasses rings are made. The passes share group 1 and are
// PathDepth::Varying, every point at `depth`. Insets round their joins within `tolerance`.
ToolPaths InsetRings(const RegionPolygons& region, double first, double step, double depth,
                     double tolerance);

}  // namespace scrivafresa
