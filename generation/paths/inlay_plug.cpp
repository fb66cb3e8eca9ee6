#include "generation/paths/inlay_plug.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "generation/geometry/glyph_region.h"
#include "generation/paths/floor_rings.h"
#include "generation/paths/medial_axis.h"

namespace scrivafresa {

namespace {

// The runs of a path that lie below the surface, each cut from where it goes under to where
// it comes up.
ToolPaths BelowTheSurface(const ToolPath& path) {
    ToolPaths runs;
    std::vector<PathPoint> points = path.points;
    if (path.closed && !points.empty()) points.push_back(points.front());
    ToolPath run;
    run.depth = PathDepth::Varying;
    auto end = [&] {
        if (run.points.size() > 1) runs.push_back(run);
        run.points.clear();
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PathPoint& p = points[i];
        if (i > 0 && (points[i - 1].depth > 0) != (p.depth > 0)) {
            const PathPoint& q = points[i - 1];
            const double t = q.depth / (q.depth - p.depth);
            run.points.push_back({q.x + t * (p.x - q.x), q.y + t * (p.y - q.y), 0});
            if (p.depth <= 0) end();
        }
        if (p.depth > 0) run.points.push_back(p);
    }
    end();
    // A closed path wholly below the surface stays closed.
    if (path.closed && runs.size() == 1 && runs[0].points.size() == points.size()) {
        runs[0].points.pop_back();
        runs[0].closed = true;
    }
    return runs;
}

// The letters as placed, and the area around them that the plug's V-bit carves: the letters'
// union, each boundary reversed, inside the border's outline, so that by the nonzero rule the
// letters become holes and their own holes (an O's middle) are carved around too.
struct PlugShapes {
    GlyphContours letters, area;
};

PlugShapes ShapesOf(const PlacedGlyphs& glyphs, const PathBox& text, double margin, double radius,
                    const PlugCut& cut, double reach) {
    PlugShapes shapes;
    for (const PlacedGlyph& glyph : glyphs)
        for (const auto& contour : *glyph.contours) {
            auto& placed = shapes.letters.emplace_back();
            placed.reserve(contour.size());
            for (const PlanePoint& p : contour)
                placed.push_back({p.x + static_cast<double>(glyph.pen), p.y + glyph.baseline});
        }
    const ToolPath edge =
        BorderPath(text, margin - reach, std::min(radius, margin - reach), cut.tolerance);
    auto& outer = shapes.area.emplace_back();
    for (const PathPoint& p : edge.points) outer.push_back({p.x, p.y});
    double twiceArea = 0;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const PlanePoint& a = outer[i];
        const PlanePoint& b = outer[(i + 1) % outer.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    // The merged region keeps its outer boundaries of positive area.
    if (twiceArea < 0) std::reverse(outer.begin(), outer.end());
    for (auto& boundary : RegionContours(MergeContours(shapes.letters))) {
        std::reverse(boundary.begin(), boundary.end());
        shapes.area.push_back(std::move(boundary));
    }
    return shapes;
}

double Tangent(const PlugCut& cut) {
    return std::tan(cut.bitAngle / 2 * std::numbers::pi / 180);
}

// The floor at the plug's full depth: where the V-bit reaches it, its cut at the start as wide
// as the area, tip included.
RegionPolygons FloorOf(const GlyphContours& area, const PlugCut& cut) {
    return InsetRegion(MergeContours(area), cut.depth * Tangent(cut) + cut.tipWidth / 2,
                       cut.tolerance);
}

// What the end mill clears of the floor: the floor less its corners narrower than the mill.
RegionPolygons MilledOf(const RegionPolygons& floor, const PlugCut& cut) {
    return InsetRegion(InsetRegion(floor, cut.clearTool / 2, cut.tolerance), -cut.clearTool / 2,
                       cut.tolerance);
}

bool Inside(const RegionPolygons& region, const PathPoint& p) {
    const ClipperLib::IntPoint point(std::llround(p.x * kRegionScale),
                                     std::llround(p.y * kRegionScale));
    int winding = 0;
    for (const auto& polygon : region)
        if (ClipperLib::PointInPolygon(point, polygon) == 1)
            winding += ClipperLib::Orientation(polygon) ? 1 : -1;
    return winding > 0;
}

}  // namespace

ToolPaths PlugPaths(const PlacedGlyphs& glyphs, const PathBox& text, double margin, double radius,
                    const PlugCut& cut) {
    const double reach = cut.start * Tangent(cut);
    if (!(margin > reach)) return {};
    const PlugShapes shapes = ShapesOf(glyphs, text, margin, radius, cut, reach);
    // The flat tip: the area's cut is reckoned for a sharp V and raised by the tip's height,
    // which may lift it above the plug's start, never above its surface. Where the area is
    // narrower than the tip (around the letters' inner corners) the tip thus stays off the
    // letters rather than cutting past them at the start.
    const double tangent = Tangent(cut);
    const double tipHeight = cut.tipWidth / 2 / tangent;
    VCarveSettings settings;
    settings.bitAngle = cut.bitAngle;
    settings.maxDepth = cut.depth + tipHeight;
    ToolPaths paths = VCarvePaths(shapes.area, settings);
    if (cut.clearTool > 0) {
        // The floor's first pass shapes the letters' flanks; a later one is left to the end
        // mill wherever it lies in what the mill clears, its tip and all.
        const RegionPolygons floor = FloorOf(shapes.area, cut);
        const RegionPolygons milled =
            InsetRegion(MilledOf(floor, cut), cut.tipWidth / 2, cut.tolerance);
        const RegionPolygons inner = InsetRegion(floor, 2 * cut.tolerance, cut.tolerance);
        std::erase_if(paths, [&](const ToolPath& path) {
            if (path.group == 0) return false;
            const bool flank = std::any_of(path.points.begin(), path.points.end(),
                                           [&](const PathPoint& p) { return !Inside(inner, p); });
            if (flank) return false;
            return std::all_of(path.points.begin(), path.points.end(),
                               [&](const PathPoint& p) { return Inside(milled, p); });
        });
    }
    for (ToolPath& path : paths) {
        path.character = 0;
        for (PathPoint& p : path.points) p.depth = std::max(0.0, p.depth + cut.start - tipHeight);
    }
    if (cut.tipWidth > 0) {
        // A flat tip leaves the pocket's narrow parts flat-bottomed where the plug's letters
        // would end in a sharp ridge: the pocket's own cuts, turned over and set at the start,
        // take the ridge down to the pocket's floor.
        settings.tipWidth = cut.tipWidth;
        settings.maxDepth = cut.depth;
        // The pocket's floor, turned over, lies at the start less the depth: never below the
        // surface unless the plug starts deeper than the pocket goes.
        settings.clearFloor = cut.start > cut.depth;
        for (ToolPath& pocket : VCarvePaths(shapes.letters, settings)) {
            for (PathPoint& p : pocket.points) p.depth = cut.start - p.depth;
            for (ToolPath& ridge : BelowTheSurface(pocket)) paths.push_back(std::move(ridge));
        }
    }
    return paths;
}

ToolPaths PlugFloorPaths(const PlacedGlyphs& glyphs, const PathBox& text, double margin,
                         double radius, const PlugCut& cut) {
    const double reach = cut.start * Tangent(cut);
    if (!(margin > reach) || !(cut.clearTool > 0)) return {};
    const PlugShapes shapes = ShapesOf(glyphs, text, margin, radius, cut, reach);
    // Rings from the floor's edge inwards, each no farther from the last than 0.7 of the
    // mill's width, so that the corners between them are cleared too.
    return InsetRings(FloorOf(shapes.area, cut), cut.clearTool / 2, 0.7 * cut.clearTool,
                      cut.start + cut.depth, cut.tolerance);
}

}  // namespace scrivafresa
