#include "generation/geometry/glyph_region.h"

#include <algorithm>
#include <cmath>

namespace scrivafresa {

RegionPolygons MergeContours(const GlyphContours& contours) {
    ClipperLib::Paths subject;
    subject.reserve(contours.size());
    for (const auto& contour : contours) {
        ClipperLib::Path path;
        path.reserve(contour.size());
        for (const PlanePoint& p : contour) {
            if (!(std::abs(p.x) <= kRegionLimit && std::abs(p.y) <= kRegionLimit)) return {};
            const ClipperLib::IntPoint point(std::llround(p.x * kRegionScale),
                                             std::llround(p.y * kRegionScale));
            if (path.empty() || path.back() != point) path.push_back(point);
        }
        while (path.size() > 1 && path.back() == path.front()) path.pop_back();
        if (path.size() >= 3) subject.push_back(std::move(path));
    }
    RegionPolygons region;
    if (subject.empty()) return region;
    ClipperLib::Clipper clipper;
    // Boost's Voronoi construction needs boundaries that touch only at shared vertices.
    clipper.StrictlySimple(true);
    try {
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.Execute(ClipperLib::ctUnion, region, ClipperLib::pftNonZero,
                        ClipperLib::pftNonZero);
    } catch (const ClipperLib::clipperException&) {
        region.clear();  // an internal failure on a degenerate shape: nothing to cut
    }
    return region;
}

RegionPolygons InsetRegion(const RegionPolygons& region, double distance, double tolerance) {
    // Corners closer together than the tolerance (curves flattened finely) each leave a loop
    // for the offset to merge, at a cost that grows with their square: they are merged first.
    RegionPolygons cleaned;
    ClipperLib::CleanPolygons(region, cleaned, std::max(1.0, tolerance * kRegionScale / 2));
    ClipperLib::ClipperOffset offset;
    offset.ArcTolerance = std::max(1.0, tolerance * kRegionScale);
    offset.AddPaths(cleaned, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    RegionPolygons inset;
    try {
        offset.Execute(inset, -distance * kRegionScale);
    } catch (const ClipperLib::clipperException&) {
        inset.clear();
    }
    return inset;
}

GlyphContours RegionContours(const RegionPolygons& region) {
    GlyphContours polygons;
    polygons.reserve(region.size());
    for (const auto& path : region) {
        auto& polygon = polygons.emplace_back();
        polygon.reserve(path.size());
        for (const auto& p : path) polygon.push_back({p.X / kRegionScale, p.Y / kRegionScale});
    }
    return polygons;
}

}  // namespace scrivafresa
