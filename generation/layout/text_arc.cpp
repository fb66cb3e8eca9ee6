#include "generation/layout/text_arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scrivafresa {
ArcFit FitArc(const TextLayout& layout, const LayoutSettings& settings) {
    ArcFit fit;
    TextArc& arc = fit.arc;
    arc.radius = settings.arcRadius * layout.emPixels;
    arc.turn = settings.arcAngle * std::numbers::pi / 180;
    arc.middle = layout.width / 2;
    arc.lines = layout.lines;
    arc.firstBaseline = arc.lines.empty() ? layout.metrics.baseline : arc.lines.front().baseline;
    arc.centre = {arc.middle, arc.firstBaseline + arc.radius};
    for (std::size_t i = 0; i < arc.lines.size(); ++i) {
        const double radius = LineRadius(arc, i);
        const std::string line = "line " + std::to_string(i + 1);
        if (radius <= 0) {
            fit.problem = line + " would lie on a circle of no radius";
            return fit;
        }
        if (arc.lines[i].width > 2 * std::numbers::pi * radius) {
            fit.problem = line + " is longer than its circle";
            return fit;
        }
    }
    return fit;
}

std::size_t LineOf(const TextArc& arc, std::size_t character, double y) {
    const std::vector<LaidOutLine>& lines = arc.lines;
    if (lines.empty()) return 0;
    if (character < lines.back().firstCharacter + lines.back().characters) {
        const auto after = std::upper_bound(
            lines.begin(), lines.end(), character,
            [](std::size_t c, const LaidOutLine& line) { return c < line.firstCharacter; });
        return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - lines.begin() - 1));
    }
    // A bar lies just below or across its line's baseline.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (std::abs(lines[i].baseline - y) < std::abs(lines[nearest].baseline - y)) nearest = i;
    return nearest;
}

double LineRadius(const TextArc& arc, std::size_t line) {
    return BentRadius(arc, arc.lines[line].baseline);
}

double BentRadius(const TextArc& arc, double y) {
    return arc.radius > 0 ? arc.radius - (y - arc.firstBaseline)
                          : -arc.radius + (y - arc.firstBaseline);
}

PlanePoint BendPoint(const TextArc& arc, std::size_t line, double x, double y) {
    const double along = (x - arc.middle) / LineRadius(arc, line);
    const double r = BentRadius(arc, y);
    // Outside, the text runs clockwise from the top; inside, counterclockwise from the bottom.
    const double angle = arc.radius > 0 ? std::numbers::pi / 2 - along + arc.turn
                                        : -std::numbers::pi / 2 + along + arc.turn;
    return {arc.centre.x + r * std::cos(angle), arc.centre.y - r * std::sin(angle)};
}

}  // namespace scrivafresa
