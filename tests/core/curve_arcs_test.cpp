// Moves fitted to curves themselves: they join the curve's written ends, every point of them
// keeps within the tolerance of the true curve, the controllers take every arc, and a curve
// that is a circle, or a line, takes one move.
#include "generation/program/curve_arcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace scrivafresa {
namespace {

using Point = StepCurve::Point;

Point At(const StepCurve& curve, double t) {
    std::vector<Point> p(curve.controls.begin(), curve.controls.begin() + curve.degree + 1);
    for (std::size_t level = p.size() - 1; level > 0; --level)
        for (std::size_t i = 0; i < level; ++i)
            p[i] = {p[i].x + t * (p[i + 1].x - p[i].x), p[i].y + t * (p[i + 1].y - p[i].y)};
    return p[0];
}

ArcPoint Written(Point p) {
    return {std::llround(p.x), std::llround(p.y), 0};
}

// A quarter of a circle about (cx, cy) from angle `from`, as the cubic that fonts draw it with.
StepCurve Quarter(double cx, double cy, double radius, double from, bool clockwise = false) {
    const double turn = (clockwise ? -1 : 1) * std::numbers::pi / 2;
    const double k = 4.0 / 3 * std::tan(std::abs(turn) / 4) * radius;
    const double a = from, b = from + turn, s = clockwise ? -1 : 1;
    return {{{{cx + radius * std::cos(a), cy + radius * std::sin(a)},
              {cx + radius * std::cos(a) - s * k * std::sin(a),
               cy + radius * std::sin(a) + s * k * std::cos(a)},
              {cx + radius * std::cos(b) + s * k * std::sin(b),
               cy + radius * std::sin(b) - s * k * std::cos(b)},
              {cx + radius * std::cos(b), cy + radius * std::sin(b)}}},
            3};
}

// Points along the moves from `start`, a step apart or closer; arcs about the written centre
// at the radius from their start, as a controller cuts them.
std::vector<Point> Cut(ArcPoint start, const std::vector<CurveMove>& moves) {
    std::vector<Point> points;
    Point at{double(start.x), double(start.y)};
    for (const CurveMove& move : moves) {
        const Point to{double(move.end.x), double(move.end.y)};
        if (move.arc) {
            const Point c{at.x + double(move.i), at.y + double(move.j)};
            const double radius = std::hypot(double(move.i), double(move.j));
            const double a = std::atan2(at.y - c.y, at.x - c.x);
            double sweep = std::atan2(to.y - c.y, to.x - c.x) - a;
            if (move.clockwise && sweep >= 0) sweep -= 2 * std::numbers::pi;
            if (!move.clockwise && sweep <= 0) sweep += 2 * std::numbers::pi;
            const int n = 1 + static_cast<int>(std::abs(sweep) * radius);
            for (int k = 0; k <= n; ++k)
                points.push_back({c.x + radius * std::cos(a + sweep * k / n),
                                  c.y + radius * std::sin(a + sweep * k / n)});
        } else {
            const int n = 1 + static_cast<int>(std::hypot(to.x - at.x, to.y - at.y));
            for (int k = 0; k <= n; ++k)
                points.push_back({at.x + (to.x - at.x) * k / n, at.y + (to.y - at.y) * k / n});
        }
        at = to;
    }
    return points;
}

// The farthest point of the cut from the curves, sampled a quarter of a step apart or closer
// (an eighth of a step is added for what the samples miss).
double Farthest(const std::vector<Point>& cut, const std::vector<StepCurve>& curves) {
    std::vector<Point> samples;
    for (const StepCurve& curve : curves) {
        double length = 0;
        for (int k = 1; k <= curve.degree; ++k)
            length += std::hypot(curve.controls[k].x - curve.controls[k - 1].x,
                                 curve.controls[k].y - curve.controls[k - 1].y);
        const int n = 1 + static_cast<int>(length * 4);
        for (int k = 0; k <= n; ++k) samples.push_back(At(curve, double(k) / n));
    }
    double farthest = 0;
    for (const Point& p : cut) {
        double nearest = INFINITY;
        for (const Point& q : samples)
            nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
        farthest = std::max(farthest, nearest);
    }
    return farthest - 0.125;
}

struct CurveCase {
    std::string name;
    std::vector<StepCurve> curves;
    double tolerance;
    std::size_t mostMoves;  // what a good fit takes at most
    bool arcs;              // whether it takes any arc
};

void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

class CurveArcs : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveArcs, JoinTheEndsWithinTheToleranceInFewMoves) {
    const CurveCase& c = GetParam();
    const ArcRules rules{c.tolerance, 0.001};
    const ArcPoint start = Written(c.curves.front().controls[0]);
    const ArcPoint end = Written(c.curves.back().controls[c.curves.back().degree]);
    const std::vector<CurveMove> moves = FitCurveArcs(start, end, c.curves, rules);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().end.x, end.x);
    EXPECT_EQ(moves.back().end.y, end.y);
    EXPECT_LE(moves.size(), c.mostMoves);
    ArcPoint at = start;
    bool anyArc = false;
    for (const CurveMove& move : moves) {
        if (move.arc) {
            EXPECT_TRUE(ControllersTakeArc(at, move.end, move.i, move.j, 0.001));
        }
        anyArc = anyArc || move.arc;
        at = move.end;
    }
    EXPECT_EQ(anyArc, c.arcs);
    // Written numbers are whole steps: half a step each way.
    EXPECT_LE(Farthest(Cut(start, moves), c.curves), c.tolerance + 0.5 * std::numbers::sqrt2);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurveArcs,
    ::testing::Values(
        CurveCase{"QuarterCircle", {Quarter(2000, 1500, 800, 0.3)}, 10, 1, true},
        CurveCase{"QuarterCircleClockwise", {Quarter(2000, 1500, 800, 0.3, true)}, 10, 1, true},
        // Half a circle drawn as two quarters: one arc across where they join.
        CurveCase{"HalfCircleOfTwoCurves",
                  {Quarter(0, 0, 700, 0), Quarter(0, 0, 700, std::numbers::pi / 2)},
                  10,
                  1,
                  true},
        // A parabola strays from any one circle: a few arcs, each within the tolerance.
        CurveCase{"Parabola", {{{{{0, 0}, {600, 1200}, {1200, 0}}}, 2}}, 10, 8, true},
        CurveCase{"CoarseParabola", {{{{{0, 0}, {600, 1200}, {1200, 0}}}, 2}}, 100, 3, true},
        // An S bends both ways: never one arc across its turn.
        CurveCase{"SCurve", {{{{{0, 0}, {900, 900}, {0, 900}, {900, 1800}}}, 3}}, 10, 12, true},
        // A curve flatter than the tolerance is a line.
        CurveCase{"NearlyStraight", {{{{{0, 0}, {1000, 8}, {2000, 0}}}, 2}}, 10, 1, false},
        // A tiny curve, narrower than the arcs' least radius, is cut as lines.
        CurveCase{"Tiny", {Quarter(0, 0, 12, 0)}, 10, 2, false}),
    [](const auto& info) { return info.param.name; });

// A circle drawn as four quarters and closed on itself: begun anywhere, it takes two arcs
// (an arc is always less than a full turn), starting and ending at the start it chose.
TEST(CurveArcs, CutAClosedLoopInTheFewestArcsFromAStartOnIt) {
    std::vector<StepCurve> circle;
    for (int q = 0; q < 4; ++q)
        circle.push_back(Quarter(0, 0, 600, 0.2 + q * std::numbers::pi / 2));
    const ArcPoint start = Written(circle.front().controls[0]);
    const ClosedCurveMoves loop = FitClosedCurveArcs(start, circle, {10, 0.001});
    ASSERT_EQ(loop.moves.size(), 2u);
    EXPECT_TRUE(loop.moves[0].arc && loop.moves[1].arc);
    EXPECT_EQ(loop.moves.back().end.x, loop.start.x);
    EXPECT_EQ(loop.moves.back().end.y, loop.start.y);
    EXPECT_NEAR(std::hypot(double(loop.start.x), double(loop.start.y)), 600, 1);
    EXPECT_LE(Farthest(Cut(loop.start, loop.moves), circle), 10 + 0.5 * std::numbers::sqrt2);
}

}  // namespace
}  // namespace scrivafresa
