#include "tests/cli/carved_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace scrivafresa::test_support {

std::vector<FeedMove> FeedMovesOf(const std::string& program) {
    std::vector<FeedMove> moves;
    for (const ProgramMove& move : MovesOf(program))
        if (move.kind == MoveKind::Line) moves.push_back({move.from, move.to});
    return moves;
}

CarvedSurface::CarvedSurface(double halfWidth, double halfHeight, double cell)
    : cell_(cell),
      columns_(2 * static_cast<int>(std::ceil(halfWidth / cell))),
      rows_(2 * static_cast<int>(std::ceil(halfHeight / cell))),
      depth_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0.0) {}

void CarvedSurface::Cut(const std::vector<FeedMove>& moves, const VBit& bit) {
    // Depth per distance from the cone's axis; an end mill's side is upright.
    const double slope = bit.angle >= 180 ? std::numeric_limits<double>::infinity()
                                          : 1 / std::tan(bit.angle / 2 * std::numbers::pi / 180);
    for (const FeedMove& move : moves) {
        // Long moves in short pieces, so that each piece's box holds few cells it cannot reach.
        const double length = std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
        const int pieces = 1 + static_cast<int>(length / 0.5);
        for (int i = 0; i < pieces; ++i) {
            auto along = [&](double t) {
                return ToolPosition{move.from.x + t * (move.to.x - move.from.x),
                                    move.from.y + t * (move.to.y - move.from.y),
                                    move.from.z + t * (move.to.z - move.from.z)};
            };
            CutStraight(along(static_cast<double>(i) / pieces),
                        along(static_cast<double>(i + 1) / pieces), slope, bit.tipWidth / 2);
        }
    }
}

void CarvedSurface::CutStraight(const ToolPosition& a, const ToolPosition& b, double slope,
                                double halfTip) {
    const double d0 = -a.z, d1 = -b.z;
    if (d0 <= 0 && d1 <= 0) return;
    const double reach = std::max(d0, d1) / slope + halfTip;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double ux = length > 0 ? (b.x - a.x) / length : 1;
    const double uy = length > 0 ? (b.y - a.y) / length : 0;
    const double rise = length > 0 ? (d1 - d0) / length : 0;  // depth per length along the move
    const double m = rise / slope;
    auto column = [&](double x) { return static_cast<int>(std::floor(x / cell_)) + columns_ / 2; };
    auto row = [&](double y) { return static_cast<int>(std::floor(y / cell_)) + rows_ / 2; };
    const int c0 = std::max(0, column(std::min(a.x, b.x) - reach));
    const int c1 = std::min(columns_ - 1, column(std::max(a.x, b.x) + reach));
    const int r0 = std::max(0, row(std::min(a.y, b.y) - reach));
    const int r1 = std::min(rows_ - 1, row(std::max(a.y, b.y) + reach));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const double px = X(c) - a.x, py = Y(r) - a.y;
            const double s = px * ux + py * uy;            // along the move
            const double u = std::abs(px * uy - py * ux);  // across it
            // The depth at the cell with the tip's axis at t along the move. Concave in t: its
            // highest value is at an end, where the flank's slope matches the depth's, or
            // where the cell leaves the flat tip.
            auto depthWith = [&](double t) {
                t = std::clamp(t, 0.0, length);
                const double apart = std::hypot(t - s, u);
                return apart <= halfTip ? d0 + rise * t : d0 + rise * t - (apart - halfTip) * slope;
            };
            double deepest = std::max(depthWith(0), depthWith(length));
            if (std::abs(m) < 1)
                deepest = std::max(deepest, depthWith(s + m * u / std::sqrt(1 - m * m)));
            if (u <= halfTip) {
                const double inside = std::sqrt(halfTip * halfTip - u * u);
                deepest = std::max({deepest, depthWith(s - inside), depthWith(s + inside)});
            }
            double& cell = depth_[Index(c, r)];
            cell = std::max(cell, deepest);
        }
}

CarvedSurface CarvedSurface::Mirrored() const {
    CarvedSurface mirrored = *this;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            mirrored.depth_[Index(c, r)] = depth_[Index(columns_ - 1 - c, r)];
    return mirrored;
}

}  // namespace scrivafresa::test_support
