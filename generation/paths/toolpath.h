#pragma once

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
    bool operator==(const ToolPath&) const = default;
};

using ToolPaths = std::vector<ToolPath>;

}  // namespace scrivafresa
