// The V-bit's cuts against the glyph: the surface its cone opens, swept along every cut, must
// be the glyph's region, drawn on a 0.1 px grid.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "generation/paths/medial_axis.h"
#include "tests/core/glyph_raster.h"

namespace scrivafresa {

using namespace test_support;

namespace {

constexpr double kGrid = 0.1;

Synthesis Bold() {
    Synthesis s;
    s.embolden = true;
    return s;
}

Synthesis Italic() {
    Synthesis s;
    s.slant = true;
    s.xy = 0x3333;  // a shear of 0.2, as a renderer slants a face without an italic
    return s;
}

struct GlyphCase {
    const char* name;
    const std::string* file;
    char32_t character;
    Synthesis synthesis;
};

const GlyphCase kGlyphs[] = {
    {"SansA", &kDejaVuSans, U'A', {}},
    {"Sansg", &kDejaVuSans, U'g', {}},
    {"Sans8", &kDejaVuSans, U'8', {}},
    {"SansPercent", &kDejaVuSans, U'%', {}},
    {"SansAmpersand", &kDejaVuSans, U'&', {}},
    {"SansO", &kDejaVuSans, U'O', {}},
    {"Sansi", &kDejaVuSans, U'i', {}},
    {"SerifA", &kDejaVuSerif, U'A', {}},
    {"Serifg", &kDejaVuSerif, U'g', {}},
    {"Serif8", &kDejaVuSerif, U'8', {}},
    {"SerifPercent", &kDejaVuSerif, U'%', {}},
    {"SerifAmpersand", &kDejaVuSerif, U'&', {}},
    {"SerifCedilla", &kDejaVuSerif, U'Ç', {}},
    {"MingDiao", &kUMing, U'雕', {}},
    {"MingKe", &kUMing, U'刻', {}},
    {"ZenHeiDiao", &kZenHei, U'雕', {}},
    {"LiberationRing", &kLiberationSans, U'Å', {}},
    {"LiberationCedilla", &kLiberationSans, U'Ç', {}},
    {"ItalicSansg", &kDejaVuSans, U'g', Italic()},
    {"BoldSerifAmpersand", &kDejaVuSerif, U'&', Bold()},
    {"BoldItalicMingKe", &kUMing, U'刻',
     [] {
         Synthesis s = Italic();
         s.embolden = true;
         return s;
     }()},
};

struct BitCase {
    const char* name;
    double angle;
    std::optional<double> maxDepth;
    double tipWidth = 0;  // a flat tip: the cone's surface circle is that much wider
};

const BitCase kBits[] = {
    {"Bit90", 90, std::nullopt},          {"Bit60Capped", 60, 1.5},
    {"Bit120Capped", 120, 0.6},           {"Bit90FlatTip", 90, std::nullopt, 0.6},
    {"Bit60CappedFlatTip", 60, 1.5, 0.4},
};

class VCarveShape : public ::testing::TestWithParam<std::tuple<GlyphCase, BitCase>> {};

TEST_P(VCarveShape, ConesCutTheGlyphRegion) {
    const auto& [glyph, bit] = GetParam();
    const GlyphContours contours =
        TraceGlyph(*glyph.file, 0, glyph.character, kEm, glyph.synthesis);
    ASSERT_FALSE(contours.empty());
    VCarveSettings settings;
    settings.bitAngle = bit.angle;
    settings.maxDepth = bit.maxDepth;
    settings.tipWidth = bit.tipWidth;
    const ToolPaths paths = VCarvePaths(contours, settings);
    ASSERT_FALSE(paths.empty());

    const double tangent = std::tan(bit.angle / 2 * std::numbers::pi / 180);
    Raster region(BoundsOf(contours, 3), kGrid);
    region.FillContours(contours);
    Raster cut(BoundsOf(contours, 3), kGrid);
    bool flat = false;
    for (const ToolPath& path : paths) {
        EXPECT_EQ(path.depth, PathDepth::Varying);
        EXPECT_GE(path.points.size(), 2u);
        flat = flat || path.group > 0;
        for (const PathPoint& p : path.points) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.depth));
            ASSERT_GE(p.depth, 0);
            if (bit.maxDepth) {
                ASSERT_LE(p.depth, *bit.maxDepth + 1e-9);
            }
        }
        // A flat tip cuts its own width too, once it is below the surface.
        cut.FillPath(path, [&](const PathPoint& p) {
            return p.depth > 0 ? p.depth * tangent + bit.tipWidth / 2 : 0;
        });
    }
    EXPECT_EQ(flat, bit.maxDepth.has_value()) << "flat passes exactly when the depth is capped";

    const ShapeMatch match = Compare(region, cut);
    RecordProperty("covered", std::to_string(match.covered));
    RecordProperty("outside", std::to_string(match.outside));
    std::printf(
        "[ figures  ] %s/%s paths %zu covered %.4f outside %.4f worst missed %.2f px "
        "worst outside %.2f px\n",
        glyph.name, bit.name, paths.size(), match.covered, match.outside, match.worstMissed,
        match.worstOutside);
    EXPECT_GE(match.covered, 0.995);
    EXPECT_LE(match.outside, 0.005);
    EXPECT_LE(match.worstMissed, 1.0);
    EXPECT_LE(match.worstOutside, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, VCarveShape,
                         ::testing::Combine(::testing::ValuesIn(kGlyphs),
                                            ::testing::ValuesIn(kBits)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

// The cuts follow the medial axis in as few paths as it allows: one loop for an "O" (the spurs
// of its flattened curves pruned), one path per pair of ends elsewhere (an "l" has four corners
// and two junctions: three paths).
struct ChainCase {
    const char* name;
    char32_t character;
    std::size_t paths;
    std::size_t closed;
};

class VCarveChains : public ::testing::TestWithParam<ChainCase> {};

TEST_P(VCarveChains, AsFewPathsAsTheAxisAllows) {
    const ChainCase& glyph = GetParam();
    const ToolPaths paths =
        VCarvePaths(TraceGlyph(kDejaVuSans, 0, glyph.character, kEm), VCarveSettings{});
    std::size_t closed = 0;
    for (const ToolPath& path : paths) closed += path.closed;
    EXPECT_EQ(paths.size(), glyph.paths);
    EXPECT_EQ(closed, glyph.closed);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, VCarveChains,
                         ::testing::Values(ChainCase{"O", U'O', 1, 1}, ChainCase{"o", U'o', 1, 1},
                                           ChainCase{"l", U'l', 3, 0}, ChainCase{"I", U'I', 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A capped cut without its floor is the capped cut's own paths along the axis, exactly, and
// nothing flat.
TEST(VCarveFloor, LeftOutAloneWhenNotCleared) {
    const GlyphContours contours = TraceGlyph(kDejaVuSans, 0, U'O', kEm);
    VCarveSettings settings;
    settings.maxDepth = 0.5;
    const ToolPaths cleared = VCarvePaths(contours, settings);
    settings.clearFloor = false;
    const ToolPaths uncleared = VCarvePaths(contours, settings);
    ASSERT_FALSE(uncleared.empty());
    ASSERT_LT(uncleared.size(), cleared.size());
    for (std::size_t i = 0; i < cleared.size(); ++i) {
        if (i >= uncleared.size()) {
            EXPECT_EQ(cleared[i].group, 1) << "path " << i;
            continue;
        }
        EXPECT_EQ(uncleared[i].group, 0) << "path " << i;
        ASSERT_EQ(uncleared[i].points.size(), cleared[i].points.size()) << "path " << i;
        for (std::size_t k = 0; k < cleared[i].points.size(); ++k) {
            EXPECT_EQ(uncleared[i].points[k].x, cleared[i].points[k].x);
            EXPECT_EQ(uncleared[i].points[k].y, cleared[i].points[k].y);
            EXPECT_EQ(uncleared[i].points[k].depth, cleared[i].points[k].depth);
        }
    }
}

}  // namespace
}  // namespace scrivafresa
