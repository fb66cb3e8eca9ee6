#pragma once

#include <vector>

namespace scrivafresa {

// A point of a plane: where a glyph's curves are drawn and where the tool moves between paths
// (pixels with sub-pixel precision, or any one unit for x and y).
struct PlanePoint {
    double x = 0;
    double y = 0;
    bool operator==(const PlanePoint&) const = default;
};

// The contours of one glyph as sub-pixel polylines in pixels (y downward), each implicitly
// closed. They are filled by the nonzero rule: overlapping contours form one region, whatever
// their orientation.
using GlyphContours = std::vector<std::vector<PlanePoint>>;

}  // namespace scrivafresa
