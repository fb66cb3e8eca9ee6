#pragma once

#include <vector>

#include "generation/fonts/plane_point.h"

namespace scrivafresa {

// The contours of one glyph as sub-pixel polylines in pixels (y downward), each implicitly
// closed. They are filled by the nonzero rule: overlapping contours form one region, whatever
// their orientation.
using GlyphContours = std::vector<std::vector<PlanePoint>>;

}  // namespace scrivafresa
