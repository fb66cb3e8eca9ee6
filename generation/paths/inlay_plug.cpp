#include "generation/paths/inlay_plug.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "generation/geometry/glyph_region.h"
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

}  // namespace

ToolPaths PlugPaths(const PlacedGlyphs& glyphs, const PathBox& text, double margin, double radius,
                    const PlugCut& cut) {
    const double reach = cut.start * std::tan(cut.bitAngle / 2 * std::numbers::pi / 180);
    if (!(margin > reach)) return {};
    GlyphContours letters;
    for (const PlacedGlyph& glyph : glyphs)
        for (const auto& contour : *glyph.contours) {
            auto& placed = letters.emplace_back();
            placed.reserve(contour.size());
            for (const PlanePoint& p : contour)
                placed.push_back({p.x + static_cast<double>(glyph.pen), p.y + glyph.baseline});
        }
    // The letters' union, each boundary reversed, inside the border's outline: by the nonzero
    // rule the letters become holes and their own holes (an O's middle) are carved around too.
    GlyphContours area;
    const ToolPath edge =
        BorderPath(text, margin - reach, std::min(radius, margin - reach), cut.tolerance);
    auto& outer = area.emplace_back();
    for (const PathPoint& p : edge.points) outer.push_back({p.x, p.y});
    double twiceArea = 0;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const PlanePoint& a = outer[i];
        const PlanePoint& b = outer[(i + 1) % outer.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    // The merged region keeps its outer boundaries of positive area.
    if (twiceArea < 0) std::reverse(outer.begin(), outer.end());
    for (auto& boundary : RegionContours(MergeContours(letters))) {
        std::reverse(boundary.begin(), boundary.end());
        area.push_back(std::move(boundary));
    }
    // The flat tip: the area's cut is reckoned for a sharp V and raised by the tip's height,
    // which may lift it above the plug's start, never above its surface. Where the area is
    // narrower than the tip (around the letters' inner corners) the tip thus stays off the
    // letters rather than cutting past them at the start.
    const double tangent = std::tan(cut.bitAngle / 2 * std::numbers::pi / 180);
    const double tipHeight = cut.tipWidth / 2 / tangent;
    VCarveSettings settings;
    settings.bitAngle = cut.bitAngle;
    settings.maxDepth = cut.depth + tipHeight;
    ToolPaths paths = VCarvePaths(area, settings);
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
        for (ToolPath& pocket : VCarvePaths(letters, settings)) {
            for (PathPoint& p : pocket.points) p.depth = cut.start - p.depth;
            for (ToolPath& ridge : BelowTheSurface(pocket)) paths.push_back(std::move(ridge));
        }
    }
    return paths;
}

}  // namespace scrivafresa
