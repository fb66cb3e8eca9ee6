#include "generation/paths/inlay_plug.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "generation/geometry/glyph_region.h"
#include "generation/paths/medial_axis.h"

namespace scrivafresa {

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
    VCarveSettings settings;
    settings.bitAngle = cut.bitAngle;
    settings.tipWidth = cut.tipWidth;
    settings.maxDepth = cut.depth;
    ToolPaths paths = VCarvePaths(area, settings);
    for (ToolPath& path : paths) {
        path.character = 0;
        for (PathPoint& p : path.points) p.depth += cut.start;
    }
    return paths;
}

}  // namespace scrivafresa
