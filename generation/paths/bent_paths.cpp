#include "generation/paths/bent_paths.h"

#include <algorithm>
#include <cmath>

namespace scrivafresa {
namespace {

// No cut is split into more pieces than this, however long.
constexpr int kMostPieces = 4096;

// The pieces a cut from `a` to `b` on a line of circle `lineRadius` is split into: a piece at
// radius r turning through angle t strays r (1 - cos(t / 2)), about r t² / 8, from its arc.
int PiecesOf(const PathPoint& a, const PathPoint& b, const TextArc& arc, double lineRadius,
             double tolerance) {
    const double outer = std::max(BentRadius(arc, a.y), BentRadius(arc, b.y));
    const double turn = std::abs(b.x - a.x) / lineRadius;
    const double mostTurn = std::sqrt(8 * tolerance / outer);
    return std::clamp(static_cast<int>(std::ceil(turn / mostTurn)), 1, kMostPieces);
}

}  // namespace

bool BendPaths(ToolPaths& paths, const TextArc& arc, double tolerance) {
    std::vector<PathPoint> bent;
    for (ToolPath& path : paths) {
        if (path.points.empty()) continue;
        const std::size_t line = LineOf(arc, path.character, path.points.front().y);
        const double lineRadius = LineRadius(arc, line);
        bent.clear();
        auto add = [&](const PathPoint& p) {
            const PlanePoint q = BendPoint(arc, line, p.x, p.y);
            bent.push_back({q.x, q.y, p.depth});
        };
        const std::size_t count = path.points.size();
        for (std::size_t i = 0; i < count; ++i) {
            const PathPoint& a = path.points[i];
            if (BentRadius(arc, a.y) <= 0) return false;
            add(a);
            if (i + 1 == count && !path.closed) break;
            const PathPoint& b = path.points[(i + 1) % count];
            const int pieces = PiecesOf(a, b, arc, lineRadius, tolerance);
            for (int k = 1; k < pieces; ++k) {
                const double t = static_cast<double>(k) / pieces;
                add({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                     a.depth + (b.depth - a.depth) * t});
            }
        }
        path.points.swap(bent);
        path.curves.clear();  // bent, they are the font's no more
    }
    return true;
}

}  // namespace scrivafresa
