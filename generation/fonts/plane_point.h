#pragma once

namespace scrivafresa {

// A point of a plane: where a glyph's curves are drawn and where the tool moves between paths
// (pixels with sub-pixel precision, or any one unit for x and y).
struct PlanePoint {
    double x = 0;
    double y = 0;
    bool operator==(const PlanePoint&) const = default;
};

}  // namespace scrivafresa
