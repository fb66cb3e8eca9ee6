#pragma once

#include <cstddef>
#include <vector>

#include "generation/geometry/glyph_region.h"

namespace scrivafresa {

// A point of the medial axis in pixels, with its clearance: its distance to the outline.
struct AxisPoint {
    double x = 0;
    double y = 0;
    double clearance = 0;
};

struct AxisNode {
    AxisPoint point;
    // For a convex corner of the outline (clearance 0): how far the outline turns there, in
    // degrees; negative for every other node.
    double cornerTurn = -1;
};

// One edge of the Voronoi diagram inside the region, sampled from node `from` to node `to`
// (both ends included) so that straight pieces between samples stray from the exact curve and
// its clearance by at most the sampling tolerance.
struct AxisEdge {
    int from = 0;
    int to = 0;
    std::size_t first = 0;  // into MedialAxis::samples
    std::size_t count = 0;
};

struct MedialAxis {
    std::vector<AxisNode> nodes;
    std::vector<AxisEdge> edges;
    std::vector<AxisPoint> samples;
};

// The medial axis of a region from the Voronoi diagram of its boundary segments: the primary
// edges inside it. `tolerance` bounds, in pixels, how far the sampled curved edges and their
// clearance may stray.
MedialAxis BuildMedialAxis(const RegionPolygons& region, double tolerance);

}  // namespace scrivafresa
