// The flattened curve against the true one: how far the straight segments stray, where they
// start and end, and what bounds their number.
#include "generation/geometry/curve_flattening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace scrivafresa {
namespace {

// The glyph outlines are flattened to this many pixels.
constexpr double kGlyphTolerance = 0.2;
// However large a curve, it is cut into no more segments than this.
constexpr std::size_t kSegmentCap = 1024;
// Samples of the true curve; fine enough that the largest miss between two samples is far
// below any tolerance here.
constexpr int kCurveSamples = 20000;

// Points compared and printed as pairs: the plane point itself has neither.
using XY = std::pair<double, double>;

XY AsXY(PlanePoint p) {
    return {p.x, p.y};
}

std::vector<std::vector<XY>> AsXY(const std::vector<std::vector<PlanePoint>>& contours) {
    std::vector<std::vector<XY>> out;
    for (const auto& contour : contours) {
        out.emplace_back();
        for (PlanePoint p : contour) out.back().push_back(AsXY(p));
    }
    return out;
}

// A conic has three control points, a cubic four; the first is where it starts.
struct CurveCase {
    std::string name;
    std::vector<PlanePoint> controls;
    double tolerance = kGlyphTolerance;
    std::size_t mostSegments = kSegmentCap;
};

void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

PlanePoint PointAt(const std::vector<PlanePoint>& controls, double t) {
    std::vector<PlanePoint> p = controls;
    for (std::size_t level = p.size() - 1; level > 0; --level)
        for (std::size_t i = 0; i < level; ++i)
            p[i] = {p[i].x + t * (p[i + 1].x - p[i].x), p[i].y + t * (p[i + 1].y - p[i].y)};
    return p[0];
}

double Distance(PlanePoint a, PlanePoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

double DistanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0) return Distance(p, a);
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    return Distance(p, {a.x + t * dx, a.y + t * dy});
}

double DistanceToPolyline(PlanePoint p, const std::vector<PlanePoint>& polyline) {
    double nearest = Distance(p, polyline.front());
    for (std::size_t i = 1; i < polyline.size(); ++i)
        nearest = std::min(nearest, DistanceToSegment(p, polyline[i - 1], polyline[i]));
    return nearest;
}

// The nearest sample, then refined between its neighbours, where the distance has one minimum.
double DistanceToCurve(PlanePoint p, const std::vector<PlanePoint>& controls,
                       const std::vector<PlanePoint>& samples) {
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (Distance(p, samples[i]) < Distance(p, samples[nearest])) nearest = i;
    const double step = 1.0 / (samples.size() - 1);
    double lo = std::max(0.0, (nearest - 1.0) * step), hi = std::min(1.0, (nearest + 1.0) * step);
    for (int round = 0; round < 100; ++round) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (Distance(p, PointAt(controls, a)) < Distance(p, PointAt(controls, b)))
            hi = b;
        else
            lo = a;
    }
    return std::min(Distance(p, samples[nearest]), Distance(p, PointAt(controls, (lo + hi) / 2)));
}

std::vector<PlanePoint> Flatten(const std::vector<PlanePoint>& controls, double tolerance) {
    ContourFlattener flattener(tolerance);
    flattener.MoveTo(controls.front());
    if (controls.size() == 3)
        flattener.ConicTo(controls[1], controls[2]);
    else
        flattener.CubicTo(controls[1], controls[2], controls[3]);
    EXPECT_EQ(flattener.Contours().size(), 1u);
    EXPECT_FALSE(flattener.Overflowed());
    return flattener.Contours().empty() ? std::vector<PlanePoint>{} : flattener.Contours().front();
}

class FlattenedCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(FlattenedCurve, StraysNoFurtherThanTheTolerance) {
    const CurveCase& c = GetParam();
    const std::vector<PlanePoint> polyline = Flatten(c.controls, c.tolerance);
    ASSERT_GE(polyline.size(), 2u);

    std::vector<PlanePoint> samples;
    for (int i = 0; i <= kCurveSamples; ++i)
        samples.push_back(PointAt(c.controls, double(i) / kCurveSamples));

    // From the curve to the segments.
    double worst = 0, worstAt = 0;
    for (int i = 0; i <= kCurveSamples; ++i) {
        const double d = DistanceToPolyline(samples[i], polyline);
        if (d > worst) worst = d, worstAt = double(i) / kCurveSamples;
    }
    std::ostringstream far;
    far << "the curve at t = " << worstAt << " is " << worst << " from its " << polyline.size() - 1
        << " segments; the tolerance is " << c.tolerance;
    EXPECT_LE(worst, c.tolerance) << far.str();

    // From the segments to the curve: each vertex, and each segment's middle, since a vertex
    // on the curve may still start a segment that cuts far across it.
    double worstBack = 0;
    std::string worstPlace;
    for (std::size_t i = 0; i < polyline.size(); ++i) {
        const PlanePoint middle = i == 0 ? polyline[0]
                                         : PlanePoint{(polyline[i - 1].x + polyline[i].x) / 2,
                                                      (polyline[i - 1].y + polyline[i].y) / 2};
        for (const auto& [point, place] :
             {std::pair(polyline[i], "vertex "), std::pair(middle, "middle of segment ")}) {
            const double d = DistanceToCurve(point, c.controls, samples);
            if (d > worstBack) worstBack = d, worstPlace = place + std::to_string(i);
        }
    }
    std::ostringstream back;
    back << worstPlace << " of " << polyline.size() - 1 << " segments is " << worstBack
         << " from the curve; the tolerance is " << c.tolerance;
    EXPECT_LE(worstBack, c.tolerance) << back.str();
}

TEST_P(FlattenedCurve, EndsExactlyWhereTheCurveDoes) {
    const CurveCase& c = GetParam();
    const std::vector<PlanePoint> polyline = Flatten(c.controls, c.tolerance);
    ASSERT_GE(polyline.size(), 2u);
    EXPECT_EQ(AsXY(polyline.front()), AsXY(c.controls.front()));
    EXPECT_EQ(AsXY(polyline.back()), AsXY(c.controls.back()));
}

TEST_P(FlattenedCurve, KeepsWithinItsSegmentCount) {
    const CurveCase& c = GetParam();
    const std::vector<PlanePoint> polyline = Flatten(c.controls, c.tolerance);
    ASSERT_GE(polyline.size(), 2u);
    EXPECT_LE(polyline.size() - 1, c.mostSegments);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, FlattenedCurve,
    ::testing::Values(
        CurveCase{"Conic", {{0, 0}, {50, -100}, {100, 0}}},
        CurveCase{"ConicAtAFineTolerance", {{0, 0}, {50, -100}, {100, 0}}, 0.01},
        CurveCase{"Cubic", {{0, 0}, {30, -80}, {70, 80}, {100, 0}}},
        CurveCase{"StraightConic", {{0, 0}, {50, 50}, {100, 100}}, kGlyphTolerance, 1},
        CurveCase{"StraightCubic", {{0, 0}, {10, 5}, {20, 10}, {30, 15}}, kGlyphTolerance, 1},
        // On one line, but running out past its end point and back before reaching it.
        CurveCase{"StraightCubicThatDoublesBack", {{0, 0}, {200, 0}, {-100, 0}, {100, 0}}},
        CurveCase{"NearlyStraightConic", {{0, 0}, {50, 0.1}, {100, 0}}, kGlyphTolerance, 1},
        CurveCase{"NearlyStraightCubic", {{0, 0}, {33, 0.2}, {67, -0.2}, {100, 0}}},
        // Its speed falls to nothing at t = 1/2, where it turns back on itself.
        CurveCase{"CuspCubic", {{0, 0}, {100, -100}, {0, -100}, {100, 0}}},
        CurveCase{"LoopingCubic", {{0, 0}, {150, -100}, {-50, -100}, {100, 0}}},
        CurveCase{"TinyConic", {{10, 10}, {10.05, 9.9}, {10.1, 10}}, kGlyphTolerance, 1},
        CurveCase{"TinyCubic", {{10, 10}, {10, 9.9}, {10.1, 9.9}, {10.1, 10}}, kGlyphTolerance, 1},
        // As large as a glyph's curve at the largest em size.
        CurveCase{"HugeConic", {{0, 0}, {10000, -20000}, {20000, 0}}},
        CurveCase{"HugeCubic", {{0, 0}, {0, -20000}, {20000, -20000}, {20000, 0}}}),
    [](const auto& info) { return info.param.name; });

// So large for its tolerance that the cap, not the tolerance, decides how finely it is cut.
TEST(CurveFlattening, CutsACurveTooLargeForItsToleranceIntoNoMoreThanTheCap) {
    const std::vector<PlanePoint> conic{{0, 0}, {5e5, -1e6}, {1e6, 0}};
    const std::vector<PlanePoint> polyline = Flatten(conic, kGlyphTolerance);
    EXPECT_EQ(polyline.size() - 1, kSegmentCap);
    EXPECT_EQ(AsXY(polyline.front()), AsXY(conic.front()));
    EXPECT_EQ(AsXY(polyline.back()), AsXY(conic.back()));
}

// FreeType starts every contour with a move; a curve without one has no start to bend from, so
// it starts a contour at its end, as a line would.
TEST(CurveFlattening, ACurveBeforeAnyMoveStartsAContourAtItsEnd) {
    ContourFlattener conic(kGlyphTolerance);
    conic.ConicTo({50, -100}, {100, 0});
    conic.LineTo({100, 50});
    EXPECT_EQ(AsXY(conic.Contours()), (std::vector<std::vector<XY>>{{{100, 0}, {100, 50}}}));

    ContourFlattener cubic(kGlyphTolerance);
    cubic.CubicTo({30, -80}, {70, 80}, {100, 0});
    cubic.CubicTo({130, -80}, {170, 80}, {200, 0});
    ASSERT_EQ(cubic.Contours().size(), 1u);
    EXPECT_EQ(AsXY(cubic.Contours()[0].front()), XY(100, 0));
    EXPECT_GT(cubic.Contours()[0].size(), 2u) << "the second cubic has a start to bend from";
    EXPECT_EQ(AsXY(cubic.Contours()[0].back()), XY(200, 0));
    EXPECT_FALSE(cubic.Overflowed());
}

// A curve bends away from the point the contour reached last, not from the contour's start.
TEST(CurveFlattening, ACurveAfterALineStartsWhereTheLineEnds) {
    ContourFlattener flattener(kGlyphTolerance);
    flattener.MoveTo({0, 0});
    flattener.LineTo({0, -50});
    flattener.ConicTo({50, -150}, {100, -50});
    ASSERT_EQ(flattener.Contours().size(), 1u);
    const std::vector<PlanePoint>& contour = flattener.Contours()[0];
    ASSERT_GT(contour.size(), 3u);
    const std::vector<PlanePoint> curve{{0, -50}, {50, -150}, {100, -50}};
    std::vector<PlanePoint> samples;
    for (int i = 0; i <= 1000; ++i) samples.push_back(PointAt(curve, i / 1000.0));
    for (std::size_t i = 1; i < contour.size(); ++i)
        EXPECT_LE(DistanceToCurve(contour[i], curve, samples), 1e-9) << "point " << i;
}

// The point budget bounds a whole glyph: a curve that does not fit adds nothing, and nothing
// after it is added either.
TEST(CurveFlattening, StopsTakingPointsOnceTheBudgetIsSpent) {
    const std::vector<PlanePoint> conic{{0, 0}, {50, -100}, {100, 0}};
    const std::size_t segments = Flatten(conic, kGlyphTolerance).size() - 1;
    ASSERT_GT(segments, 2u);

    ContourFlattener fits(kGlyphTolerance, 1 + segments);
    fits.MoveTo(conic[0]);
    fits.ConicTo(conic[1], conic[2]);
    EXPECT_FALSE(fits.Overflowed());
    ASSERT_EQ(fits.Contours().size(), 1u);
    EXPECT_EQ(fits.Contours()[0].size(), 1 + segments);

    ContourFlattener shortOfOne(kGlyphTolerance, segments);
    shortOfOne.MoveTo(conic[0]);
    shortOfOne.ConicTo(conic[1], conic[2]);
    shortOfOne.LineTo({0, 0});
    shortOfOne.MoveTo({200, 0});
    EXPECT_TRUE(shortOfOne.Overflowed());
    EXPECT_EQ(AsXY(shortOfOne.Contours()), (std::vector<std::vector<XY>>{{{0, 0}}}));
}

}  // namespace
}  // namespace scrivafresa
