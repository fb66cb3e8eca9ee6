// A floor cleared in rings: every ring lies as far inside the region's edges as its pass says,
// outer rings first, all closed at the floor's depth in one group, and the passes stop where
// nothing is left or at kMaxClearingPasses.
#include "generation/paths/floor_rings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "generation/paths/medial_axis.h"

namespace scrivafresa {
namespace {

std::vector<PlanePoint> Square(double left, double top, double side, bool reversed = false) {
    std::vector<PlanePoint> square = {
        {left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}};
    if (reversed) std::reverse(square.begin(), square.end());
    return square;
}

double SegmentDistance(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double EdgeDistance(const GlyphContours& contours, const PathPoint& p) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto& contour : contours)
        for (std::size_t i = 0; i < contour.size(); ++i)
            nearest = std::min(nearest, SegmentDistance({p.x, p.y}, contour[i],
                                                        contour[(i + 1) % contour.size()]));
    return nearest;
}

struct RingCase {
    const char* name;
    GlyphContours contours;
    double first, step;
    // How far inside the edges each ring lies, outer first.
    std::vector<double> insets;
};

class FloorRingsTest : public testing::TestWithParam<RingCase> {};

TEST_P(FloorRingsTest, RingsLieTheirPassesInsideTheEdges) {
    const RingCase& c = GetParam();
    const double depth = 3.25, tolerance = 0.01;
    const ToolPaths rings =
        InsetRings(MergeContours(c.contours), c.first, c.step, depth, tolerance);
    ASSERT_EQ(rings.size(), c.insets.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const ToolPath& ring = rings[i];
        EXPECT_TRUE(ring.closed);
        EXPECT_EQ(ring.depth, PathDepth::Varying);
        EXPECT_EQ(ring.group, 1);
        ASSERT_GE(ring.points.size(), 3u);
        for (const PathPoint& p : ring.points) {
            EXPECT_EQ(p.depth, depth);
            EXPECT_NEAR(EdgeDistance(c.contours, p), c.insets[i], 2 * tolerance)
                << "ring " << i << " at " << p.x << ", " << p.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Regions, FloorRingsTest,
    testing::Values(
        // Insets of 1, 2.5 and 4 fit in a square 5 from its middle to its edges; 5.5 does not.
        RingCase{"Square", {Square(0, 0, 10)}, 1, 1.5, {1, 2.5, 4}},
        // A band 4 wide around a hole: each ring goes round the outer edge and the hole's.
        RingCase{
            "SquareAroundAHole", {Square(0, 0, 20), Square(8, 8, 4, true)}, 1, 2, {1, 1, 3, 3}},
        RingCase{"NarrowerThanTheFirstInset", {{{0, 0}, {10, 0}, {10, 1.5}, {0, 1.5}}}, 1, 1, {}},
        RingCase{"NoArea", {}, 1, 1, {}}),
    [](const testing::TestParamInfo<RingCase>& info) { return info.param.name; });

TEST(FloorRingsLimitTest, AStepThatNeverEmptiesTheRegionStopsAtTheLimit) {
    const ToolPaths rings = InsetRings(MergeContours({Square(0, 0, 10)}), 1, 0, 2, 0.01);
    EXPECT_EQ(rings.size(), static_cast<std::size_t>(kMaxClearingPasses));
}

}  // namespace
}  // namespace scrivafresa
