// The fill's scan lines, proved on glyph regions: every line lies inside its region, lines
// SPACING apart reach every part of it, each runs the other way from the one before, and all
// run at the angle asked for.
#include "generation/paths/fill_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "tests/core/glyph_raster.h"

namespace scrivafresa {
namespace {

using namespace test_support;

struct FillCase {
    std::string name;
    char32_t character;  // of DejaVu Sans at an em of 100 px; 0: two overlapping squares
    double angle;        // degrees, counterclockwise with Y up
    double spacing;      // pixels
    double pen = 0;      // where the glyph stands in the text
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

GlyphContours CaseContours(const FillCase& c) {
    if (c.character != 0) return TraceGlyph(kDejaVuSans, 0, c.character, kEm);
    // Two squares overlapping in one corner, one of them wound the other way: one region.
    return {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{20, 20}, {20, 60}, {60, 60}, {60, 20}}};
}

class Fill : public ::testing::TestWithParam<FillCase> {
  protected:
    void SetUp() override {
        const FillCase& c = GetParam();
        contours_ = CaseContours(c);
        ASSERT_FALSE(contours_.empty());
        PlacedGlyph glyph;
        glyph.character = 3;
        glyph.pen = c.pen;
        glyph.baseline = 80;
        glyph.contours = std::make_shared<const GlyphContours>(contours_);
        paths_ = HatchPaths({glyph}, {c.spacing, c.angle});
        // The region where the glyph stands.
        for (auto& contour : contours_)
            for (PlanePoint& p : contour) p.x += c.pen, p.y += 80;
        ASSERT_GT(paths_.size(), 3u);
    }

    GlyphContours contours_;
    ToolPaths paths_;
};

TEST_P(Fill, EveryLineLiesInsideTheRegion) {
    for (const ToolPath& path : paths_) {
        ASSERT_EQ(path.points.size(), 2u);
        EXPECT_FALSE(path.closed);
        EXPECT_EQ(path.character, 3u);
        EXPECT_EQ(path.depth, PathDepth::Engraving);
        const PathPoint a = path.points[0], b = path.points[1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        for (double t = 0; t <= length; t += 0.05) {
            const PlanePoint p{a.x + (b.x - a.x) * t / length, a.y + (b.y - a.y) * t / length};
            if (DistanceToOutline(contours_, p) < 0.01) continue;  // on the boundary
            ASSERT_TRUE(InsideContours(contours_, p)) << p.x << ", " << p.y;
        }
    }
}

// Each line cuts as wide as the spacing: together they cover the region but for slivers at
// its edges thinner than the spacing.
TEST_P(Fill, LinesSpacingApartCoverTheRegion) {
    const double spacing = GetParam().spacing;
    const RasterBounds bounds = BoundsOf(contours_, 2 * spacing);
    Raster region(bounds, 0.25), cut(bounds, 0.25);
    region.FillContours(contours_);
    for (const ToolPath& path : paths_)
        cut.FillPath(path, [&](const PathPoint&) { return spacing / 2 + 0.05; });
    const ShapeMatch match = Compare(region, cut);
    EXPECT_GT(match.covered, 0.95);
    EXPECT_LT(match.worstMissed, spacing);
    EXPECT_LT(match.worstOutside, spacing / 2 + 0.5);
}

TEST_P(Fill, LinesRunBackAndForthAtTheAngle) {
    const FillCase& c = GetParam();
    // In the text's frame y runs down: the angle turns clockwise there.
    const double a = c.angle * std::numbers::pi / 180;
    const double alongX = std::cos(a), alongY = -std::sin(a);
    double lastAcross = -1e9;
    int lastDirection = 0, lines = 0;
    for (const ToolPath& path : paths_) {
        const PathPoint p = path.points[0], q = path.points[1];
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        const double cosine = ((q.x - p.x) * alongX + (q.y - p.y) * alongY) / length;
        EXPECT_NEAR(std::abs(cosine), 1, 1e-6) << "along the angle";
        const int direction = cosine > 0 ? 1 : -1;
        // Which line: whole spacings from the text's origin, across the lines.
        const double across = (p.x * -alongY + p.y * alongX) / c.spacing;
        EXPECT_NEAR(across, std::round(across), 1e-3) << "at a whole number of spacings";
        if (std::abs(across - lastAcross) > 0.5) {
            EXPECT_GT(across, lastAcross) << "lines follow one another across the glyph";
            if (lastDirection != 0) {
                EXPECT_EQ(direction, -lastDirection) << "back and forth";
            }
            lastAcross = across;
            lastDirection = direction;
            ++lines;
        } else {
            EXPECT_EQ(direction, lastDirection) << "the pieces of one line run one way";
        }
    }
    EXPECT_GT(lines, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, Fill,
    ::testing::Values(FillCase{"O_level", U'O', 0, 2}, FillCase{"e_at_30_degrees", U'e', 30, 1.5},
                      FillCase{"W_upright", U'W', 90, 3},
                      FillCase{"B_at_minus_45_degrees_placed", U'B', -45, 2.5, 137.25},
                      FillCase{"squares_overlapping", 0, 135, 2}),
    [](const auto& info) { return info.param.name; });

// The count of lines bounds what is made, and a spacing not above 0 makes nothing.
TEST(FillLines, CountBoundsTheLinesAndNothingComesOfNoSpacing) {
    PlacedGlyph glyph;
    glyph.contours =
        std::make_shared<const GlyphContours>(GlyphContours{{{0, 0}, {30, 0}, {30, 10}, {0, 10}}});
    EXPECT_EQ(HatchLineCount({glyph}, {1, 0}), 11u);  // y 0 to 10, both edges included
    EXPECT_EQ(HatchLineCount({glyph, glyph}, {1, 90}), 62u);
    EXPECT_LE(HatchPaths({glyph}, {1, 0}).size(), 11u);
    for (double spacing : {0.0, -1.0, std::nan("")}) {
        EXPECT_TRUE(HatchPaths({glyph}, {spacing, 0}).empty());
        EXPECT_EQ(HatchLineCount({glyph}, {spacing, 0}), 0u);
    }
    // Lines closer together than the region's own integer steps stay apart, each once.
    const ToolPaths fine = HatchPaths({glyph}, {0.0004, 0});
    ASSERT_GE(fine.size(), 24'999u);
    std::size_t apart = 0;
    for (std::size_t i = 1; i < fine.size(); ++i)
        apart += std::abs(fine[i].points[0].y - fine[i - 1].points[0].y - 0.0004) < 1e-6;
    EXPECT_EQ(apart, fine.size() - 1);
    // A line a billion times finer than the glyph saturates rather than overflows.
    EXPECT_GT(HatchLineCount({glyph}, {1e-9, 0}), kMaxHatchLines);
}

}  // namespace
}  // namespace scrivafresa
