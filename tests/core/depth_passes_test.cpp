// Deep V-carving in passes: every cut of a glyph repeated along the same points, each pass at
// most one step deeper than the one before, the last as the cut was made, a glyph's passes kept
// together.
#include "generation/paths/depth_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "tests/core/glyph_raster.h"

namespace scrivafresa {

using namespace test_support;

namespace {

bool SameAxis(const ToolPath& a, const ToolPath& b) {
    if (a.points.size() != b.points.size() || a.closed != b.closed) return false;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
    return true;
}

double Deepest(const ToolPaths& paths) {
    double deepest = 0;
    for (const ToolPath& path : paths)
        for (const PathPoint& p : path.points) deepest = std::max(deepest, p.depth);
    return deepest;
}

struct PassCase {
    const char* name;
    char32_t first, second;  // two glyphs, characters 0 and 1
    double bitAngle;
    std::optional<double> maxDepth;
    double stepDown;  // pixels, the glyphs' em being kEm
};

class DepthPasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(DepthPasses, StepDownTheSameAxisToTheCutAsMade) {
    const PassCase& c = GetParam();
    VCarveSettings settings;
    settings.bitAngle = c.bitAngle;
    settings.maxDepth = c.maxDepth;
    ToolPaths made;
    for (const char32_t character : {c.first, c.second}) {
        ToolPaths glyph = VCarvePaths(TraceGlyph(kDejaVuSerif, 0, character, kEm), settings);
        ASSERT_FALSE(glyph.empty());
        for (ToolPath& path : glyph) {
            path.character = character == c.first ? 0 : 1;
            // The second glyph to the right of the first.
            for (PathPoint& p : path.points) p.x += static_cast<double>(path.character * kEm);
        }
        made.insert(made.end(), glyph.begin(), glyph.end());
    }
    const ToolPaths passes = InDepthPasses(made, c.stepDown);

    // Each pass traced back to the cut it repeats: the passes of one cut in their order.
    std::vector<std::vector<const ToolPath*>> passesOf(made.size());
    std::set<int> groupsOf[2];
    std::size_t lastCharacter = 0;
    for (const ToolPath& pass : passes) {
        ASSERT_GE(pass.character, lastCharacter) << "a glyph's passes stay together";
        lastCharacter = pass.character;
        groupsOf[pass.character].insert(pass.group);
        std::size_t cut = made.size();
        for (std::size_t i = 0; i < made.size() && cut == made.size(); ++i)
            if (made[i].character == pass.character && SameAxis(made[i], pass)) cut = i;
        ASSERT_LT(cut, made.size()) << "every pass follows the axis of a cut as made";
        passesOf[cut].push_back(&pass);
    }
    for (int character : {0, 1}) {
        EXPECT_EQ(groupsOf[character].size(), 1u) << "one group for all of a glyph's passes";
        EXPECT_GT(*groupsOf[character].begin(), 0);
    }
    EXPECT_NE(*groupsOf[0].begin(), *groupsOf[1].begin());

    std::size_t mostPasses = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE("cut " + std::to_string(i));
        const std::vector<const ToolPath*>& cut = passesOf[i];
        ASSERT_FALSE(cut.empty());
        mostPasses = std::max(mostPasses, cut.size());
        // The last pass is the cut as made, depth for depth.
        EXPECT_EQ(cut.back()->points, made[i].points);
        for (std::size_t p = 0; p < made[i].points.size(); ++p) {
            double before = 0;
            for (const ToolPath* pass : cut) {
                const double depth = pass->points[p].depth;
                ASSERT_LE(depth - before, c.stepDown + 1e-9) << "no pass a step deeper";
                ASSERT_GE(depth, before) << "no pass shallower than the one before";
                before = depth;
            }
        }
        // A pass is only repeated while it has somewhere deeper to go.
        for (std::size_t k = 0; k + 1 < cut.size(); ++k)
            EXPECT_NE(cut[k]->points, cut[k + 1]->points);
    }
    EXPECT_EQ(mostPasses, static_cast<std::size_t>(std::ceil(Deepest(made) / c.stepDown - 1e-9)));
}

INSTANTIATE_TEST_SUITE_P(
    Glyphs, DepthPasses,
    ::testing::Values(PassCase{"SerifsUncapped", U'A', U'g', 90, std::nullopt, 1.5},
                      PassCase{"SteepBitFloorCleared", U'O', U'8', 60, 6, 2},
                      PassCase{"StepOfAThirdOfTheFloor", U'&', U'i', 120, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A step at or below nothing, or as deep as the deepest cut, leaves the cuts as they are.
TEST(DepthPassesOnce, CutsNoDeeperThanAStepAreLeftAlone) {
    VCarveSettings settings;
    settings.maxDepth = 4;
    const ToolPaths made = VCarvePaths(TraceGlyph(kDejaVuSerif, 0, U'W', kEm), settings);
    ASSERT_FALSE(made.empty());
    for (const double step : {4.0, 5.0, 0.0, -1.0}) EXPECT_EQ(InDepthPasses(made, step), made);
}

}  // namespace
}  // namespace scrivafresa
