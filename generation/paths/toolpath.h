#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace scrivafresa {

// A point of a toolpath in the outline's frame: pixels with sub-pixel precision, (0, 0) at the
// top-left corner of the first character cell, y downward.
struct PathPoint {
    double x = 0;
    double y = 0;
    // How far below the work surface the tool's tip is, in pixels (0: at the surface). Read only
    // for a path whose depth varies; the others are cut at the engraving depth.
    double depth = 0;
    bool operator==(const PathPoint&) const = default;
};

// A stretch of a path that follows one of the font's curves: points[first] to points[last]
// were flattened from the quadratic (three controls) or cubic (four) Bézier curve whose
// controls these are, in the path's frame, in the path's direction. On a closed path `last`
// may be one past the last point: the path's first point, where it closes.
struct PathCurve {
    std::size_t first = 0;
    std::size_t last = 0;
    std::array<PathPoint, 4> controls{};
    int degree = 2;
    bool operator==(const PathCurve&) const = default;
};

enum class PathDepth {
    Engraving,  // every point at the engraving depth
    Varying,    // each point at its own depth
};

// One path of the tool: plunged at its first point, cut through every further point, lifted
// after its last. A closed path is also cut from its last point back to its first, which is
// not repeated at its end.
struct ToolPath {
    std::vector<PathPoint> points;
    bool closed = false;
    PathDepth depth = PathDepth::Engraving;
    // The passes that clear one region share a group above 0 and are cut in the order given;
    // 0 is a path on its own.
    int group = 0;
    // Which character of the text the path belongs to, counted from 0.
    std::size_t character = 0;
    // The font's curves its points were flattened from, where known (an outline with arcs);
    // whatever moves or turns the points moves or turns these too, or drops them.
    std::vector<PathCurve> curves = {};
    bool operator==(const ToolPath&) const = default;
};

using ToolPaths = std::vector<ToolPath>;

}  // namespace scrivafresa
