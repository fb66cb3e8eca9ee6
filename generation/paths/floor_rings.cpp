#include "generation/paths/floor_rings.h"

#include <utility>

#include "generation/paths/medial_axis.h"

namespace scrivafresa {

ToolPaths InsetRings(const RegionPolygons& region, double first, double step, double depth,
                     double tolerance) {
    ToolPaths rings;
    // Shrinking by a and then by b is shrinking by a + b, and each ring shrinks a smoother
    // polygon than the region's own.
    RegionPolygons inset = InsetRegion(region, first, tolerance);
    for (int pass = 0; pass < kMaxClearingPasses && !inset.empty(); ++pass) {
        for (auto& polygon : RegionContours(inset)) {
            if (polygon.size() < 2) continue;
            ToolPath path;
            path.closed = true;
            path.depth = PathDepth::Varying;
            path.group = 1;
            path.points.reserve(polygon.size());
            for (const PlanePoint& p : polygon) path.points.push_back({p.x, p.y, depth});
            rings.push_back(std::move(path));
        }
        inset = InsetRegion(inset, step, tolerance);
    }
    return rings;
}

}  // namespace scrivafresa
