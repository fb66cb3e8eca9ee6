#include "generation/paths/job_border.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scrivafresa {

ToolPath BorderPath(const PathBox& text, double margin, double radius, double tolerance) {
    radius = std::clamp(radius, 0.0, margin);
    // The corners' centres lie on the text's box grown by margin - radius.
    const double inset = margin - radius;
    const double left = text.left - inset, right = text.right + inset;
    const double top = text.top - inset, bottom = text.bottom + inset;
    ToolPath path;
    path.closed = true;
    // A chord of angle a strays r (1 - cos(a / 2)) inside its arc.
    int steps = 1;
    if (radius > 0 && tolerance > 0 && tolerance < radius) {
        const double most = 2 * std::acos(1 - tolerance / radius);
        steps = std::max(1, static_cast<int>(std::ceil(std::numbers::pi / 2 / most)));
    }
    // Clockwise on the machine (y up), starting where the bottom side meets the left corner.
    struct Corner {
        double x, y, from;  // centre, and the angle (y down) the arc starts at
    };
    const Corner corners[] = {{left, bottom, std::numbers::pi / 2},
                              {left, top, std::numbers::pi},
                              {right, top, 3 * std::numbers::pi / 2},
                              {right, bottom, 0}};
    for (const Corner& c : corners) {
        if (radius <= 0) {
            path.points.push_back({c.x, c.y, 0});
            continue;
        }
        for (int i = 0; i <= steps; ++i) {
            const double a = c.from + std::numbers::pi / 2 * i / steps;
            path.points.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a), 0});
        }
    }
    return path;
}

}  // namespace scrivafresa
