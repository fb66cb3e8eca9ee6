#include "generation/program/curve_arcs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <utility>

namespace scrivafresa {
namespace {

using Point = StepCurve::Point;

// The curves are followed through points this fraction of the tolerance from their chords: the
// rest of it is what a move may stray from them.
constexpr double kSampling = 0.03;
constexpr int kMostPieces = 1024;
// Moves end at every this many samples: the curves are followed finely, the ends need not be.
constexpr std::size_t kEndEvery = 3;
// Ends short of the furthest a move reaches that are tried for the next move to reach further.
constexpr std::size_t kLookBack = 8;
// As for arcs fitted to points: less than a full turn, and wide arcs are as good as straight.
constexpr double kMostSweep = 1.8 * std::numbers::pi;
constexpr double kWidestRadius = 1e7;
// Starts a closed loop of curves is tried from, besides its own.
constexpr std::size_t kLoopStarts = 4;

double Length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// The curves as points on them, and how far the curve may stray from each chord between two.
struct Samples {
    std::vector<Point> points;
    std::vector<double> strays;  // per chord: points[k] to points[k + 1]
};

Point At(const StepCurve& curve, double t) {
    const double u = 1 - t;
    const auto& c = curve.controls;
    if (curve.degree == 3) {
        const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        return {a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x,
                a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y};
    }
    return {u * u * c[0].x + 2 * u * t * c[1].x + t * t * c[2].x,
            u * u * c[0].y + 2 * u * t * c[1].y + t * t * c[2].y};
}

// A curve with second derivative bounded by D strays from the chords of n equal parameter
// steps by at most D / (8 n^2).
Samples Sample(const std::vector<StepCurve>& curves, double tolerance) {
    Samples samples;
    for (const StepCurve& curve : curves) {
        const auto& c = curve.controls;
        auto second = [](Point a, Point b, Point d) {
            return Length(a.x - 2 * b.x + d.x, a.y - 2 * b.y + d.y);
        };
        const double bound = curve.degree == 3
                                 ? 6 * std::max(second(c[0], c[1], c[2]), second(c[1], c[2], c[3]))
                                 : 2 * second(c[0], c[1], c[2]);
        const double n = std::ceil(std::sqrt(bound / 8 / (kSampling * tolerance)));
        const int pieces = n >= 1 ? static_cast<int>(std::min(n, double{kMostPieces})) : 1;
        const double strays = bound / (8.0 * pieces * pieces);
        if (samples.points.empty()) samples.points.push_back(c[0]);
        for (int i = 1; i <= pieces; ++i) {
            samples.points.push_back(i == pieces ? c[curve.degree] : At(curve, double(i) / pieces));
            samples.strays.push_back(strays);
        }
    }
    return samples;
}

class CurveFit {
  public:
    CurveFit(ArcPoint start, ArcPoint end, Samples samples, const ArcRules& rules)
        : start_(start),
          end_(end),
          samples_(std::move(samples)),
          rules_(rules),
          last_(samples_.points.size() - 1) {
        for (std::size_t k = 0; k < last_; k += kEndEvery) ends_.push_back(k);
        ends_.push_back(last_);
    }

    // Few moves: from the start, each move to the end, of the furthest it reaches and a few
    // short of it, from which the next move reaches furthest. With `begins`, the sample each
    // move begins at.
    std::vector<CurveMove> Moves(std::vector<std::size_t>* begins = nullptr) {
        const std::size_t lastEnd = ends_.size() - 1;
        std::vector<std::size_t> reach(lastEnd, 0);  // 0: not yet known
        std::vector<CurveMove> longest(lastEnd);
        auto reachOf = [&](std::size_t from, std::size_t guess) {
            if (reach[from] == 0) reach[from] = Reach(from, guess, longest[from]);
            return reach[from];
        };
        std::vector<CurveMove> moves;
        for (std::size_t from = 0; from < lastEnd;) {
            std::size_t to = reachOf(from, from + 1);
            if (to < lastEnd) {
                std::size_t furthest = reachOf(to, to + 1);
                const std::size_t shortest = std::max(from + 1, to - std::min(to, kLookBack));
                std::size_t guess = furthest;
                for (std::size_t k = to; k-- > shortest;) {
                    guess = reachOf(k, guess);
                    if (guess > furthest) furthest = guess, to = k;
                }
            }
            std::optional<CurveMove> move;
            if (to == reach[from])
                move = longest[from];
            else if (LineFits(ends_[from], ends_[to]))
                move = CurveMove{Written(ends_[to])};
            else
                move = ArcFits(ends_[from], ends_[to]);
            if (!move) move = longest[from], to = reach[from];
            if (begins) begins->push_back(ends_[from]);
            if (move->arc || LineFits(ends_[from], ends_[to])) {
                moves.push_back(*move);
            } else {
                // Not even the next end is in reach of a line: a line to every sample.
                for (std::size_t k = ends_[from] + 1; k <= ends_[to]; ++k)
                    moves.push_back(CurveMove{Written(k)});
            }
            from = to;
        }
        return moves;
    }

  private:
    ArcPoint Written(std::size_t k) const {
        if (k == 0) return start_;
        if (k == last_) return end_;
        const Point& p = samples_.points[k];
        return {std::llround(p.x), std::llround(p.y), start_.depth};
    }

    // The furthest end one move reaches from end `from` (at least the next), and that move;
    // the search starts at end `guess`, where the move before reached.
    std::size_t Reach(std::size_t from, std::size_t guess, CurveMove& move) const {
        const std::size_t start = ends_[from];
        move = CurveMove{Written(ends_[from + 1])};
        const std::size_t lineTo = Furthest(from, guess, move, [&](std::size_t to) {
            return LineFits(start, to) ? std::optional<CurveMove>(CurveMove{Written(to)})
                                       : std::nullopt;
        });
        CurveMove arc;
        const std::size_t arcTo =
            Furthest(from, ends_[from + 1] < start + 2 ? std::max(guess, from + 2) : guess, arc,
                     [&](std::size_t to) { return ArcFits(start, to); });
        if (arcTo > lineTo && arc.arc) {
            move = arc;
            return arcTo;
        }
        return std::max(lineTo, from + 1);
    }

    // The furthest end from end `from` whose sample `fits` reaches: the guess tried first,
    // then lengths doubled while they fit, then halved between the last that fitted and the
    // first that did not; `from` when none.
    template <typename Fits>
    std::size_t Furthest(std::size_t from, std::size_t guess, CurveMove& move,
                         const Fits& fits) const {
        const std::size_t lastEnd = ends_.size() - 1;
        std::size_t good = from, bad = lastEnd + 1;
        std::size_t to = std::clamp(guess, from + 1, lastEnd);
        for (;;) {
            if (std::optional<CurveMove> fitted = fits(ends_[to])) {
                good = to, move = *fitted;
                if (to == lastEnd) return good;
            } else {
                bad = to;
                break;
            }
            to = std::min(from + 2 * (to - from), lastEnd);
        }
        while (bad - good > 1) {
            const std::size_t middle = good + (bad - good) / 2;
            if (std::optional<CurveMove> fitted = fits(ends_[middle]))
                good = middle, move = *fitted;
            else
                bad = middle;
        }
        return good;
    }

    // Whether a line from the written `from` to the written `to` keeps within the tolerance of
    // the curves between: each chord of the samples lies within the farther of its ends'
    // distances from the line, and the curve within its own straying from the chord. The
    // samples must advance along the line, so that every point of it has the curve beside it.
    bool LineFits(std::size_t from, std::size_t to) const {
        const ArcPoint a = Written(from), b = Written(to);
        const double dx = double(b.x - a.x), dy = double(b.y - a.y);
        const double squared = dx * dx + dy * dy;
        double before = -INFINITY, previous = 0;
        for (std::size_t k = from; k <= to; ++k) {
            const Point& p = samples_.points[k];
            const double px = p.x - double(a.x), py = p.y - double(a.y);
            double along = squared > 0 ? (px * dx + py * dy) / squared : 0;
            if (k > from && k < to && along < before) return false;
            before = along;
            along = std::clamp(along, 0.0, 1.0);
            const double distance = Length(px - along * dx, py - along * dy);
            if (k > from &&
                std::max(previous, distance) + samples_.strays[k - 1] > rules_.tolerance)
                return false;
            previous = distance;
        }
        return true;
    }

    // How far the curves between samples `from` and `to` stray from the circle of `radius`
    // about (cx, cy), turning its way: the farther of each chord's ends from the circle, plus
    // how far the circle bulges from the chord, plus how far the curve strays from it. Infinite
    // when the samples do not turn steadily one way round the centre. With `sweep`, the angle
    // they turn through: each step turns less than half a turn, so the whole turns are the
    // times they pass the ray through the first sample.
    double Straying(std::size_t from, std::size_t to, double cx, double cy, double radius,
                    double sense, double* sweep = nullptr) const {
        double worst = 0;
        const Point& a = samples_.points[from];
        const double sx = a.x - cx, sy = a.y - cy;
        double qx = sx, qy = sy;
        double previous = std::abs(Length(qx, qy) - radius);
        int turns = 0;
        for (std::size_t k = from + 1; k <= to; ++k) {
            const Point& p = samples_.points[k];
            const double px = p.x - cx, py = p.y - cy;
            const double cross = sense * (qx * py - qy * px);
            if (!(cross > 0)) return INFINITY;
            const double off = std::abs(Length(px, py) - radius);
            const double half = Length(px - qx, py - qy) / 2;
            if (half >= radius) return INFINITY;
            const double bulge = radius - std::sqrt(radius * radius - half * half);
            worst = std::max(worst, std::max(previous, off) + bulge + samples_.strays[k - 1]);
            if (sense * (sx * qy - sy * qx) < 0 && sense * (sx * py - sy * px) >= 0 &&
                sx * px + sy * py > 0)
                ++turns;
            previous = off, qx = px, qy = py;
        }
        if (sweep) {
            double last = std::atan2(sense * (sx * qy - sy * qx), sx * qx + sy * qy);
            if (last < 0) last += 2 * std::numbers::pi;
            *sweep = last + 2 * std::numbers::pi * turns;
        }
        return worst;
    }

    // The arc from the written `from` to the written `to` that strays least from the curves
    // between, as written, when it keeps within the tolerance and the controllers take it.
    std::optional<CurveMove> ArcFits(std::size_t from, std::size_t to) const {
        if (to < from + 2) return std::nullopt;
        const ArcPoint a = Written(from), c = Written(to);
        const Point& b = samples_.points[(from + to) / 2];
        const double ax = double(a.x), ay = double(a.y);
        const double chord = Length(double(c.x) - ax, double(c.y) - ay);
        if (chord == 0) return std::nullopt;
        // The chord's middle and its unit normal; the middle sample says which way it bulges.
        const double mx = (ax + double(c.x)) / 2, my = (ay + double(c.y)) / 2;
        const double nx = -(double(c.y) - ay) / chord, ny = (double(c.x) - ax) / chord;
        const double half = chord / 2;
        const double height = (b.x - mx) * nx + (b.y - my) * ny;
        if (std::abs(height) < 1e-9 * chord) return std::nullopt;
        const double side = height > 0 ? 1 : -1;
        // Turning left of the chord's direction is counterclockwise when it bulges right.
        const double sense = -side;
        // Of the circles through both ends, whose centres lie on the chord's perpendicular,
        // the one nearest the samples between in least squares: the power of each sample
        // about the circle is linear in the centre's offset, so one pass finds it.
        double sumAB = 0, sumBB = 0;
        for (std::size_t k = from + 1; k < to; ++k) {
            const double px = samples_.points[k].x - mx, py = samples_.points[k].y - my;
            const double along = px * px + py * py - half * half;
            const double across = 2 * (px * nx + py * ny);
            sumAB += along * across, sumBB += across * across;
        }
        if (!(sumBB > 0)) return std::nullopt;
        const double offset = sumAB / sumBB;
        const Point centre{mx + nx * offset, my + ny * offset};
        const double radius = Length(half, offset);
        if (radius < 2 * rules_.tolerance || radius > kWidestRadius) return std::nullopt;

        // The offsets as written: of the whole steps around the centre, the one whose
        // distances to the start and the end differ least.
        CurveMove move{c, true, sense < 0};
        const std::int64_t i0 = std::llround(centre.x - ax), j0 = std::llround(centre.y - ay);
        double leastDifference = INFINITY;
        for (std::int64_t di = -1; di <= 1; ++di)
            for (std::int64_t dj = -1; dj <= 1; ++dj) {
                const double i = double(i0 + di), j = double(j0 + dj);
                const double difference =
                    std::abs(Length(i, j) - Length(double(c.x - a.x) - i, double(c.y - a.y) - j));
                if (difference < leastDifference)
                    leastDifference = difference, move.i = i0 + di, move.j = j0 + dj;
            }
        if (!ControllersTakeArc(a, c, move.i, move.j, rules_.mmPerStep)) return std::nullopt;

        // Checked again about the centre as written, from the radius at the start; the
        // controller may drift to the radius at the end.
        const double wx = ax + double(move.i), wy = ay + double(move.j);
        const double fromStart = Length(double(move.i), double(move.j));
        double sweep = 0;
        if (!(Straying(from, to, wx, wy, fromStart, sense, &sweep) + leastDifference <=
              rules_.tolerance) ||
            !(std::abs(sweep) < kMostSweep))
            return std::nullopt;
        // The controller goes from the written start to the written end the arc's way round:
        // that must be the way the curve went, not round the other side of a rounding.
        const double sx = ax - wx, sy = ay - wy, ex = double(c.x) - wx, ey = double(c.y) - wy;
        double written = std::atan2(sense * (sx * ey - sy * ex), sx * ex + sy * ey);
        if (written < 0) written += 2 * std::numbers::pi;
        if (std::abs(written - std::abs(sweep)) > 0.25) return std::nullopt;
        return move;
    }

    ArcPoint start_, end_;
    Samples samples_;
    ArcRules rules_;
    std::size_t last_;
    std::vector<std::size_t> ends_;  // the samples a move may end at
};

}  // namespace

std::vector<CurveMove> FitCurveArcs(ArcPoint start, ArcPoint end,
                                    const std::vector<StepCurve>& curves, const ArcRules& rules) {
    if (curves.empty()) return {CurveMove{end}};
    return CurveFit(start, end, Sample(curves, rules.tolerance), rules).Moves();
}

ClosedCurveMoves FitClosedCurveArcs(ArcPoint start, const std::vector<StepCurve>& curves,
                                    const ArcRules& rules) {
    if (curves.empty()) return {start, {CurveMove{start}}};
    const Samples samples = Sample(curves, rules.tolerance);
    const std::size_t count = samples.points.size() - 1;  // the last is the first again
    std::vector<std::size_t> begins;
    ClosedCurveMoves best{start, CurveFit(start, start, samples, rules).Moves(&begins)};
    // Begun where one of its moves begins, the loop may take fewer; the last moves' starts
    // first, since the first move was cut short by where the loop happened to begin.
    std::vector<std::size_t> starts;
    for (auto begin = begins.rbegin(); begin != begins.rend() && starts.size() < kLoopStarts;
         ++begin)
        if (*begin > 0 && *begin < count) starts.push_back(*begin);
    for (const std::size_t from : starts) {
        Samples turned;
        turned.points.reserve(samples.points.size());
        for (std::size_t k = 0; k <= count; ++k) {
            turned.points.push_back(samples.points[(from + k) % count]);
            if (k < count) turned.strays.push_back(samples.strays[(from + k) % count]);
        }
        const Point& p = turned.points.front();
        const ArcPoint begin{std::llround(p.x), std::llround(p.y), start.depth};
        std::vector<CurveMove> moves = CurveFit(begin, begin, std::move(turned), rules).Moves();
        if (moves.size() < best.moves.size()) best = {begin, std::move(moves)};
    }
    return best;
}

}  // namespace scrivafresa
