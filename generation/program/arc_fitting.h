#pragma once

// Runs of a path's written points that lie on one circle, to be cut as one G2/G3 move. Fitted to
// the points as they are written (whole steps), and each arc's centre offset rounded the same
// way, so that what the controller reads is what was checked.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scrivafresa {

// A written point in steps, Y upward as the program has it, and its depth below the surface.
struct ArcPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t depth = 0;
};

// One arc from points[first] to points[last]: the centre lies at (first.x + i, first.y + j).
struct FittedArc {
    std::size_t first = 0;
    std::size_t last = 0;
    bool clockwise = false;  // G2; else G3
    std::int64_t i = 0;
    std::int64_t j = 0;
};

struct ArcRules {
    double tolerance = 10;     // steps the arc may stray from any point it replaces
    double mmPerStep = 0.001;  // for the controllers' radius checks, made in mm
    // Ends short of an arc's longest tried, by up to this many points, for the next arc to
    // reach further: fewer moves for several times the work.
    std::size_t lookBack = 0;
};

// Whether a controller takes an arc from `start` with centre offset (i, j) to `end`, all in
// steps: the distances from the centre to the start and to the end may differ by no more than
// GRBL allows (0.005 mm, or up to 0.5 mm within 0.1% of the radius) nor than LinuxCNC does,
// which is tighter for small radii (0.001 mm, or 0.1% of the radius when that is more).
bool ControllersTakeArc(ArcPoint start, ArcPoint end, std::int64_t i, std::int64_t j,
                        double mmPerStep);

// The arcs of a path of consecutive written points, in order, none overlapping another but at
// its ends; the points between arcs are cut as lines. A run becomes an arc when every point
// in it lies within the tolerance of the arc as written, the arc turns one way through less
// than a full turn, and its depth (a helix) changes evenly with the angle within the
// tolerance; the controllers must take it.
std::vector<FittedArc> FitArcs(const std::vector<ArcPoint>& points, const ArcRules& rules);

}  // namespace scrivafresa
