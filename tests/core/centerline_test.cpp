// Centre lines of real glyphs: inside the glyph, as few paths as the strokes, and close
// enough to every edge that the discs of their clearance fill the glyph but for its corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "generation/paths/medial_axis.h"
#include "tests/core/glyph_raster.h"

namespace scrivafresa {

using namespace test_support;

namespace {

struct StrokeCase {
    const char* name;
    const std::string* file;
    char32_t character;
    int paths;   // -1: not counted
    int closed;  // -1: not counted
};

const StrokeCase kStrokes[] = {
    {"Sansl", &kDejaVuSans, U'l', 1, 0},     {"SansI", &kDejaVuSans, U'I', 1, 0},
    {"SansL", &kDejaVuSans, U'L', 1, 0},     {"SansS", &kDejaVuSans, U'S', 1, 0},
    {"SansO", &kDejaVuSans, U'O', 1, 1},     {"Senso", &kDejaVuSans, U'o', 1, 1},
    {"SansT", &kDejaVuSans, U'T', 2, 0},     {"Sansi", &kDejaVuSans, U'i', 2, 0},
    {"SansA", &kDejaVuSans, U'A', -1, 0},    {"Sansg", &kDejaVuSans, U'g', -1, -1},
    {"Sans8", &kDejaVuSans, U'8', -1, -1},   {"SansAmpersand", &kDejaVuSans, U'&', -1, -1},
    {"SerifA", &kDejaVuSerif, U'A', -1, -1}, {"Serifg", &kDejaVuSerif, U'g', -1, -1},
    {"MingDiao", &kUMing, U'雕', -1, -1},    {"MingKe", &kUMing, U'刻', -1, -1},
    {"ZenHeiDiao", &kZenHei, U'雕', -1, -1}, {"LiberationRing", &kLiberationSans, U'Å', -1, -1},
};

class CenterlineShape : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(CenterlineShape, LiesInsideAndReachesEveryEdgeButTheCorners) {
    const StrokeCase& glyph = GetParam();
    const GlyphContours contours = TraceGlyph(*glyph.file, 0, glyph.character, kEm);
    ASSERT_FALSE(contours.empty());
    const ToolPaths paths = CenterlinePaths(contours, {});
    ASSERT_FALSE(paths.empty());

    Raster region(BoundsOf(contours, 3), 0.1);
    region.FillContours(contours);
    Raster reach(BoundsOf(contours, 3), 0.1);
    int closed = 0;
    for (const ToolPath& path : paths) {
        EXPECT_EQ(path.depth, PathDepth::Engraving);
        EXPECT_GE(path.points.size(), 2u);
        closed += path.closed;
        for (const PathPoint& p : path.points) {
            EXPECT_TRUE(InsideContours(contours, {p.x, p.y}) ||
                        DistanceToOutline(contours, {p.x, p.y}) < 0.01)
                << "(" << p.x << ", " << p.y << ") lies outside";
        }
        reach.FillPath(path, [&](const PathPoint& p) {
            return DistanceToOutline(contours, {p.x, p.y});
        });
    }
    const ShapeMatch match = Compare(region, reach);
    std::printf(
        "[ figures  ] %s paths %zu closed %d reached %.4f outside %.4f worst missed "
        "%.2f px\n",
        glyph.name, paths.size(), closed, match.covered, match.outside, match.worstMissed);
    if (glyph.paths >= 0) {
        EXPECT_EQ(static_cast<int>(paths.size()), glyph.paths);
    }
    if (glyph.closed >= 0) {
        EXPECT_EQ(closed, glyph.closed);
    }
    // What the discs miss is the corners the pruned spurs ran into: a square stroke end of
    // half-width w loses (2 - pi / 2) w^2, a few per cent of a glyph (most in a short one like
    // "i"), never farther from the discs than half a stroke's width.
    EXPECT_GE(match.covered, 0.93);
    EXPECT_LE(match.outside, 0.001);
    EXPECT_LE(match.worstMissed, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, CenterlineShape, ::testing::ValuesIn(kStrokes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scrivafresa
