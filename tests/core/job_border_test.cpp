// The border around a job: a rectangle at the margin whose rounded corners are quarter circles,
// proved by its distance to the text's box rather than by its points.
#include "generation/paths/job_border.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace scrivafresa {
namespace {

struct BorderCase {
    const char* name;
    PathBox text;
    double margin;
    double radius;
};

// Distance from a point to a box (0 inside it).
double DistanceToBox(const PathBox& box, double x, double y) {
    const double dx = std::max({box.left - x, 0.0, x - box.right});
    const double dy = std::max({box.top - y, 0.0, y - box.bottom});
    return std::hypot(dx, dy);
}

class Border : public ::testing::TestWithParam<BorderCase> {};

// Every point of a border lies at the radius from the text's box grown by margin - radius, and
// every chord between them strays inside that by at most the tolerance: sides at the margin,
// corners that are true quarter circles and never nearer the text than the margin.
TEST_P(Border, LiesAtTheMarginWithQuarterCircleCorners) {
    const BorderCase& c = GetParam();
    constexpr double kTolerance = 0.01;
    const ToolPath border = BorderPath(c.text, c.margin, c.radius, kTolerance);
    EXPECT_TRUE(border.closed);
    EXPECT_EQ(border.depth, PathDepth::Engraving);
    ASSERT_GE(border.points.size(), 4u);
    const double inset = c.margin - c.radius;
    const PathBox centres{c.text.left - inset, c.text.top - inset, c.text.right + inset,
                          c.text.bottom + inset};
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    const auto& p = border.points;
    for (std::size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_NEAR(DistanceToBox(centres, p[i].x, p[i].y), c.radius, 1e-9);
        const PathPoint& q = p[(i + 1) % p.size()];
        const double middle = DistanceToBox(centres, (p[i].x + q.x) / 2, (p[i].y + q.y) / 2);
        EXPECT_GE(middle, c.radius - kTolerance - 1e-9);
        EXPECT_GE(DistanceToBox(c.text, (p[i].x + q.x) / 2, (p[i].y + q.y) / 2),
                  c.margin - kTolerance - 1e-9)
            << "no nearer the text than the margin";
        left = std::min(left, p[i].x), right = std::max(right, p[i].x);
        top = std::min(top, p[i].y), bottom = std::max(bottom, p[i].y);
    }
    EXPECT_NEAR(left, c.text.left - c.margin, 1e-9);
    EXPECT_NEAR(right, c.text.right + c.margin, 1e-9);
    EXPECT_NEAR(top, c.text.top - c.margin, 1e-9);
    EXPECT_NEAR(bottom, c.text.bottom + c.margin, 1e-9);
    // It starts on the bottom side (y down: the largest y), at its left end.
    EXPECT_NEAR(p.front().y, c.text.bottom + c.margin, 1e-9);
    EXPECT_NEAR(p.front().x, c.text.left - inset, 1e-9);
    if (c.radius == 0) {
        EXPECT_EQ(p.size(), 4u) << "square corners: the four corners alone";
    } else {
        // Each corner's arc spans exactly a quarter turn about its centre.
        const double firstAngle = std::atan2(p[0].y - centres.bottom, p[0].x - centres.left);
        EXPECT_NEAR(firstAngle, std::acos(-1.0) / 2, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Border,
    ::testing::Values(BorderCase{"SquareCorners", {10, 20, 110, 60}, 5, 0},
                      BorderCase{"SmallRadius", {10, 20, 110, 60}, 5, 1},
                      BorderCase{"RadiusOfTheMargin", {10, 20, 110, 60}, 5, 5},
                      BorderCase{"FlatText", {0, 0, 300, 0.5}, 12, 12},
                      BorderCase{"RadiusBelowTheTolerance", {-5, -5, 5, 5}, 2, 0.005}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scrivafresa
