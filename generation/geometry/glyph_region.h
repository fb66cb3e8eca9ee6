#pragma once

#include <clipper.hpp>

#include "generation/geometry/glyph_contours.h"

namespace scrivafresa {

// Sub-pixel coordinates are scaled by this to the integers that Clipper and Boost's Voronoi
// construction need: a step of 1/1024 px keeps every rounding under 0.001 px. Boost takes 32-bit
// coordinates; a glyph at the largest em size (20,000 px) reaches a few em from its pen
// position, about 2^26 units, far inside 2^31. Points farther than kRegionLimit px out are
// refused rather than wrapped.
constexpr double kRegionScale = 1024.0;
constexpr double kRegionLimit = 1.0e6;

// A glyph's region in scaled integer units: polygons that neither cross nor overlap, the
// region always on the left of each edge (outer boundaries of positive area, holes negative).
using RegionPolygons = ClipperLib::Paths;

// The nonzero union of the contours; empty when they enclose no area or a point is not finite
// or lies beyond kRegionLimit.
RegionPolygons MergeContours(const GlyphContours& contours);

// The region shrunk by `distance` pixels (rounded joins, within `tolerance` pixels), in the
// same form.
RegionPolygons InsetRegion(const RegionPolygons& region, double distance, double tolerance);

// The polygons in pixels.
GlyphContours RegionContours(const RegionPolygons& region);

}  // namespace scrivafresa
