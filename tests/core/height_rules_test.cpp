#include "generation/program/height_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/paths/outline_source.h"

namespace scrivafresa {
namespace {

ProgramSettings InUnits(int decimals, std::int64_t em, std::int64_t travel, std::int64_t depth) {
    ProgramSettings settings;
    settings.unitSize = UnitSize{decimals, em, travel, depth};
    return settings;
}

struct HeightsCase {
    std::string name;
    ProgramSettings settings;
    ProgramUnits units;
    bool depthUsed;
    HeightCheck travel;
    HeightCheck depth;
};

void PrintTo(const HeightsCase& c, std::ostream* os) {
    *os << c.name;
}

ProgramSettings Whole(std::int32_t travel, std::int32_t depth) {
    ProgramSettings settings;
    settings.travelHeight = travel;
    settings.engravingDepth = depth;
    return settings;
}

class HeightRulesTest : public ::testing::TestWithParam<HeightsCase> {};

TEST_P(HeightRulesTest, JudgesEachHeightWithItsNumbers) {
    const HeightsCase& c = GetParam();
    const HeightChecks checks = CheckHeights(c.settings, c.units, c.depthUsed);
    for (auto [got, expected] : {std::pair{checks.travel, c.travel}, {checks.depth, c.depth}}) {
        EXPECT_EQ(got.fault, expected.fault);
        EXPECT_EQ(got.height, expected.height);
        EXPECT_EQ(got.limit, expected.limit);
        EXPECT_EQ(got.textHeight, expected.textHeight);
        EXPECT_EQ(got.decimals, expected.decimals);
        EXPECT_EQ(got.Refuses(), expected.Refuses());
    }
}

constexpr auto mm = ProgramUnits::Millimetres;
constexpr auto inch = ProgramUnits::Inches;
using enum HeightFault;

INSTANTIATE_TEST_SUITE_P(
    Cases, HeightRulesTest,
    ::testing::Values(
        // A 10 mm text: 2.5 mm deep at most, travel up to 100 mm.
        HeightsCase{"quarter_deep",
                    InUnits(3, 10'000, 2'000, -2'500),
                    mm,
                    true,
                    {None, 2'000, 0, 0, 3},
                    {None, -2'500, 0, 0, 3}},
        HeightsCase{"past_the_quarter",
                    InUnits(3, 10'000, 2'000, -2'501),
                    mm,
                    true,
                    {None, 2'000, 0, 0, 3},
                    {DepthPastQuarter, -2'501, 2'500, 10'000, 3}},
        // A quarter that the steps cannot write: the deepest depth they can.
        HeightsCase{"odd_text_height",
                    InUnits(3, 10'001, 2'000, -2'501),
                    mm,
                    true,
                    {None, 2'000, 0, 0, 3},
                    {DepthPastQuarter, -2'501, 2'500, 10'001, 3}},
        HeightsCase{"travel_at_100_mm",
                    InUnits(3, 10'000, 100'000, -1'000),
                    mm,
                    true,
                    {None, 100'000, 0, 0, 3},
                    {None, -1'000, 0, 0, 3}},
        HeightsCase{"travel_above_100_mm",
                    InUnits(3, 10'000, 100'001, -1'000),
                    mm,
                    true,
                    {TravelTooHigh, 100'001, 100'000, 0, 3},
                    {None, -1'000, 0, 0, 3}},
        HeightsCase{"travel_above_4_in",
                    InUnits(4, 10'000, 40'001, -100),
                    inch,
                    true,
                    {TravelTooHigh, 40'001, 40'000, 0, 4},
                    {None, -100, 0, 0, 4}},
        HeightsCase{"depth_at_the_surface",
                    InUnits(3, 10'000, 2'000, 0),
                    mm,
                    true,
                    {None, 2'000, 0, 0, 3},
                    {DepthCutsNothing, 0, 0, 0, 3}},
        HeightsCase{"depth_above_the_surface",
                    InUnits(3, 10'000, 2'000, 500),
                    mm,
                    true,
                    {None, 2'000, 0, 0, 3},
                    {DepthCutsNothing, 500, 0, 0, 3}},
        // A depth the run does not cut at is not judged; the travel height still is.
        HeightsCase{"unused_depth",
                    InUnits(3, 500, 100'001, -5'000),
                    mm,
                    false,
                    {TravelTooHigh, 100'001, 100'000, 0, 3},
                    {None, -5'000, 0, 0, 3}},
        HeightsCase{"unused_zero_depth",
                    InUnits(3, 500, 2'000, 0),
                    mm,
                    false,
                    {None, 2'000, 0, 0, 3},
                    {None, 0, 0, 0, 3}},
        // Whole heights of the pixel scale: no text height, so only the depth at the surface.
        HeightsCase{"whole_zero_depth",
                    Whole(500, 0),
                    mm,
                    true,
                    {None, 500, 0, 0, 0},
                    {DepthCutsNothing, 0, 0, 0, 0}},
        HeightsCase{"whole_deep_depth",
                    Whole(500, -400),
                    mm,
                    true,
                    {None, 500, 0, 0, 0},
                    {None, -400, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

EngravingFont Font(std::string name, FontStyle style = {}) {
    EngravingFont font;
    font.Name = std::move(name);
    font.Style = style;
    return font;
}

const StrategySettings kVCarve{Strategy::VCarve, 90, std::nullopt};

struct DepthUseCase {
    std::string name;
    StrategySettings strategy;
    std::string text;
    EngravingFont font;
    bool cutsAtDepth;
};

void PrintTo(const DepthUseCase& c, std::ostream* os) {
    *os << c.name;
}

class DepthUseTest : public ::testing::TestWithParam<DepthUseCase> {};

// The answer from the names alone is the one the run gives: under V-carve the depth is used
// exactly when the text has strokes.
TEST_P(DepthUseTest, AgreesWithTheStrokesOfTheRun) {
    const DepthUseCase& c = GetParam();
    EXPECT_EQ(CutsAtEngravingDepth(c.strategy, c.text, c.font), c.cutsAtDepth);
    if (c.strategy.strategy != Strategy::VCarve) return;
    OutlineSource source;
    EXPECT_EQ(!source.GetTextStrokes(c.text, c.font).paths.empty(), c.cutsAtDepth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthUseTest,
    ::testing::Values(
        DepthUseCase{"outline", {}, "Hi", Font("DejaVu Sans"), true},
        DepthUseCase{"centerline",
                     {Strategy::Centerline, 90, std::nullopt},
                     "Hi",
                     Font("DejaVu Sans"),
                     true},
        DepthUseCase{"vcarve_outline_face", kVCarve, "Hi", Font("DejaVu Sans"), false},
        DepthUseCase{"vcarve_outline_face_underlined", kVCarve, "Hi",
                     Font("DejaVu Sans", {false, false, true, false}), false},
        DepthUseCase{"vcarve_stroke_face", kVCarve, "Hi", Font("Hershey Roman Simplex"), true},
        DepthUseCase{"vcarve_stroke_face_letter_case", kVCarve, "~", Font("hershey roman simplex"),
                     true},
        DepthUseCase{"vcarve_stroke_face_space", kVCarve, " ", Font("Hershey Roman Simplex"),
                     false},
        DepthUseCase{"vcarve_stroke_face_cjk", kVCarve, "中文", Font("Hershey Roman Simplex"),
                     false},
        DepthUseCase{"vcarve_stroke_face_one_stroke_character", kVCarve, "中x文",
                     Font("Hershey Roman Simplex"), true},
        DepthUseCase{"vcarve_stroke_face_underlined_cjk", kVCarve, "中",
                     Font("Hershey Roman Simplex", {false, false, true, false}), true},
        DepthUseCase{"vcarve_stroke_face_empty", kVCarve, "", Font("Hershey Roman Simplex"),
                     false}),
    [](const auto& info) { return info.param.name; });

TEST(DepthUseTest, AStrokeFontFileDrawsEveryCharacterButTheSpace) {
    const std::optional<std::string> strokes = "/usr/share/hershey-fonts/rowmans.jhf";
    EXPECT_TRUE(CutsAtEngravingDepth(kVCarve, "中", Font("any"), strokes));
    EXPECT_FALSE(CutsAtEngravingDepth(kVCarve, "  ", Font("any"), strokes));
    EXPECT_FALSE(CutsAtEngravingDepth(kVCarve, "x", Font("Hershey Roman Simplex"),
                                      std::string("/usr/share/fonts/truetype/x.ttf")));
    OutlineSource source(*strokes);
    EXPECT_FALSE(source.GetTextStrokes("中", Font("any")).paths.empty());
}

// The travel height both front ends refuse (for a controller) or warn about.
struct TravelCase {
    std::string name;
    ProgramSettings settings;
    bool depthUsed;
    HeightCheck expected;
};

void PrintTo(const TravelCase& c, std::ostream* os) {
    *os << c.name;
}

class TravelRuleTest : public ::testing::TestWithParam<TravelCase> {};

TEST_P(TravelRuleTest, JudgesTheTravelAgainstSurfaceAndDepth) {
    const TravelCase& c = GetParam();
    const HeightCheck got = CheckTravel(c.settings, c.depthUsed);
    EXPECT_EQ(got.fault, c.expected.fault);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(got.limit, c.expected.limit);
    EXPECT_EQ(got.decimals, c.expected.decimals);
    EXPECT_FALSE(got.Refuses());  // the front end decides: refused for a controller only
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TravelRuleTest,
    ::testing::Values(
        TravelCase{"above_both", Whole(2, -1), true, {None, 2, 0, 0, 0}},
        TravelCase{"at_the_surface", Whole(0, -1), true, {TravelAtSurface, 0, 0, 0, 0}},
        TravelCase{"below_the_surface", Whole(-3, -5), false, {TravelAtSurface, -3, 0, 0, 0}},
        TravelCase{"at_the_depth", Whole(3, 3), true, {TravelNotAboveDepth, 3, 3, 0, 0}},
        // A depth the run does not cut at does not count.
        TravelCase{"unused_depth_above", Whole(3, 5), false, {None, 3, 0, 0, 0}},
        TravelCase{"in_units",
                   InUnits(3, 10'000, 500, 1'500),
                   true,
                   {TravelNotAboveDepth, 500, 1'500, 0, 3}}),
    [](const auto& info) { return info.param.name; });

TEST(UnitHeightsTest, DefaultsAndReadingFollowTheUnits) {
    EXPECT_EQ(DefaultUnitSize(mm, 7'000), (UnitSize{3, 7'000, 2'000, -1'000}));
    EXPECT_EQ(DefaultUnitSize(inch, 5'000), (UnitSize{4, 5'000, 1'000, -100}));
    EXPECT_EQ(ReadUnitHeight("-1.25", mm), -1'250);
    EXPECT_EQ(ReadUnitHeight("0.0125", inch), 125);
    EXPECT_EQ(ReadUnitHeight("0.0125", mm), std::nullopt);  // a fourth decimal in mm
    EXPECT_EQ(ReadUnitHeight("-10000", mm), -10'000'000);
    EXPECT_EQ(ReadUnitHeight("10000.001", mm), std::nullopt);
    EXPECT_EQ(ReadTextHeight("0.001", mm), 1);
    EXPECT_EQ(ReadTextHeight("0", mm), std::nullopt);
    EXPECT_EQ(ReadTextHeight("10000", inch), 100'000'000);
    EXPECT_EQ(ReadTextHeight("10001", inch), std::nullopt);
}

// Both front ends read the heights by this one decision; an inch program at the pixel scale
// would be hundreds of inches wide.
TEST(UnitHeightsTest, WhatSizesTheRunDecidesHowHeightsAreRead) {
    using enum HeightScale;
    EXPECT_EQ(ScaleOfHeights(true, true, inch), Units);
    EXPECT_EQ(ScaleOfHeights(true, true, mm), Units);
    EXPECT_EQ(ScaleOfHeights(true, false, mm), ControllerPixels);
    EXPECT_EQ(ScaleOfHeights(true, false, inch), InchesNeedTextHeight);
    EXPECT_EQ(ScaleOfHeights(false, false, mm), BarePixels);
}

}  // namespace
}  // namespace scrivafresa
