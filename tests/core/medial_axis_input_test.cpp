// Contours that enclose little or nothing, or that no font would hold, give empty or sound
// paths in bounded time, never a crash.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "generation/paths/medial_axis.h"
#include "tests/core/glyph_raster.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {

using namespace test_support;

namespace {

GlyphContours Rectangle(double x, double y, double width, double height) {
    return {{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}};
}

// A wavy ring of `points` corners: every corner a site of its own.
GlyphContours Flower(int points) {
    std::vector<PlanePoint> contour;
    for (int k = 0; k < points; ++k) {
        const double angle = 2 * std::numbers::pi * k / points;
        const double radius = 200 + 20 * std::sin(angle * 37);
        contour.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return {contour};
}

struct InputCase {
    const char* name;
    GlyphContours contours;
    bool cuts;  // whether the contours enclose anything to cut
};

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

const InputCase kInputs[] = {
    {"NoContours", {}, false},
    {"EmptyContour", {{}}, false},
    {"OnePoint", {{{1, 1}}}, false},
    {"TwoPoints", {{{1, 1}, {5, 3}}}, false},
    {"OnePointRepeated", {{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}, false},
    {"ThreePointsInALine", {{{0, 0}, {5, 5}, {10, 10}}}, false},
    {"SquareBackOverItself",
     {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
     false},
    {"NotANumber", {{{0, 0}, {10, 0}, {kNan, 10}}}, false},
    {"Infinite", {{{0, 0}, {kInfinity, 0}, {5, 10}}}, false},
    {"FarBeyondAnyGlyph", {{{0, 0}, {1e12, 0}, {5, 10}}}, false},
    {"ThinnerThanAPixel", Rectangle(3, 4, 0.3, 20), true},
    {"SmallerThanAPixel", Rectangle(3, 4, 0.2, 0.2), true},
    {"Clockwise", {{{0, 0}, {0, 10}, {30, 10}, {30, 0}}}, true},
    {"CrossingItself", {{{0, 0}, {20, 20}, {20, 0}, {0, 20}}}, true},
    {"TwoOverlapping", {Rectangle(0, 0, 20, 8)[0], Rectangle(6, -6, 8, 20)[0]}, true},
    {"Touching", {Rectangle(0, 0, 10, 10)[0], Rectangle(10, 10, 10, 10)[0]}, true},
    {"LargestEm", Rectangle(-20000, -30000, 40000, 3000), true},
    {"TenThousandCorners", Flower(10000), true},
};

class AxisInput : public ::testing::TestWithParam<InputCase> {};

void ExpectSound(const ToolPaths& paths, const GlyphContours& contours) {
    for (const ToolPath& path : paths) {
        EXPECT_FALSE(path.points.empty());
        for (const PathPoint& p : path.points) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.depth));
            EXPECT_GE(p.depth, 0);
            EXPECT_TRUE(InsideContours(contours, {p.x, p.y}) ||
                        DistanceToOutline(contours, {p.x, p.y}) < 0.01)
                << "(" << p.x << ", " << p.y << ") lies outside";
        }
    }
}

TEST_P(AxisInput, GivesSoundPathsOrNone) {
    const InputCase& input = GetParam();
    const auto start = std::chrono::steady_clock::now();
    const ToolPaths centre = CenterlinePaths(input.contours, {});
    const ToolPaths carve = VCarvePaths(input.contours, {});
    VCarveSettings capped;
    capped.maxDepth = 0.5;
    const ToolPaths flat = VCarvePaths(input.contours, capped);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ figures  ] %s: %zu centre-line, %zu V-carve, %zu capped paths in %.3f s\n",
                input.name, centre.size(), carve.size(), flat.size(), seconds);
    EXPECT_EQ(!centre.empty(), input.cuts);
    EXPECT_EQ(!carve.empty(), input.cuts);
    EXPECT_EQ(!flat.empty(), input.cuts);
    std::size_t corners = 0;
    for (const auto& contour : input.contours) corners += contour.size();
    if (corners < 100) {  // the outline test costs the product of the sizes
        ExpectSound(centre, input.contours);
        ExpectSound(carve, input.contours);
    }
}

INSTANTIATE_TEST_SUITE_P(Contours, AxisInput, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Bits from the narrowest to the widest and caps from the absurdly shallow to none give cuts
// no deeper than the cap, in bounded time.
TEST(VCarveBits, ExtremeAnglesAndCapsStaySound) {
    const GlyphContours bar = Rectangle(0, 0, 30, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double angle : {10.0, 170.0, 0.0, 180.0, nan}) {
        for (std::optional<double> cap : std::initializer_list<std::optional<double>>{
                 std::nullopt, 1e-4, 1e6, kInfinity, nan, -1.0}) {
            VCarveSettings settings;
            settings.bitAngle = angle;
            settings.maxDepth = cap;
            const ToolPaths paths = VCarvePaths(bar, settings);
            EXPECT_FALSE(paths.empty());
            ExpectSound(paths, bar);
            for (const ToolPath& path : paths) {
                for (const PathPoint& p : path.points) {
                    if (cap && *cap > 0) {
                        ASSERT_LE(p.depth, *cap);
                    }
                }
            }
        }
    }
}

// The cut of an "i" without its dot must fail the comparison: the worst distance catches what
// an area fraction alone would let pass.
TEST(ShapeComparison, CatchesAMissingDot) {
    const GlyphContours contours = TraceGlyph(kDejaVuSans, 0, U'i', 100);
    ASSERT_EQ(contours.size(), 2u);
    const ToolPaths paths = VCarvePaths(contours, {});
    Raster region(BoundsOf(contours, 3), 0.1);
    region.FillContours(contours);
    Raster cut(BoundsOf(contours, 3), 0.1);
    const double dotBottom =
        std::max_element(contours[1].begin(), contours[1].end(), [](auto a, auto b) {
            return a.y < b.y;
        })->y;
    const double stemTop =
        std::min_element(contours[0].begin(), contours[0].end(), [](auto a, auto b) {
            return a.y < b.y;
        })->y;
    const double between = (std::min(dotBottom, stemTop) + std::max(dotBottom, stemTop)) / 2;
    const bool dotFirst = dotBottom < stemTop;
    for (const ToolPath& path : paths) {
        if ((path.points.front().y < between) == dotFirst) continue;  // leave the dot out
        cut.FillPath(path, [](const PathPoint& p) { return p.depth; });
    }
    const ShapeMatch match = Compare(region, cut);
    EXPECT_GT(match.covered, 0.8);
    EXPECT_GT(match.worstMissed, 3.0);
}

}  // namespace
}  // namespace scrivafresa
