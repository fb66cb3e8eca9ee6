// What the point limit leaves out: never a cut across the work, always told in characters;
// and what a hostile font may cost.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "generation/paths/outline_source.h"
#include "generation/program/engraving_program.h"
#include "tests/core/program_fixtures.h"
#include "tests/support/crafted_font.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

using test_support::kDejaVuSans;
using test_support::kUMing;

using ::testing::ElementsAreArray;

using test_support::kClose;
using test_support::LinesOf;

struct GapCase {
    std::string name;
    TextOutline outline;
    std::vector<std::string> lines;
    std::size_t charactersLeftOut;
};

void PrintTo(const GapCase& c, std::ostream* os) {
    *os << c.name;
}

class SkippedPoints : public ::testing::TestWithParam<GapCase> {};

TEST_P(SkippedPoints, AreBridgedByALiftNeverByACut) {
    const EngravingProgram program = GenerateProgram(GetParam().outline, ProgramSettings{});
    EXPECT_THAT(LinesOf(program), ElementsAreArray(GetParam().lines));
    EXPECT_EQ(program.charactersLeftOut, GetParam().charactersLeftOut);
}

INSTANTIATE_TEST_SUITE_P(
    PointLimit, SkippedPoints,
    ::testing::Values(
        GapCase{"nothing_skipped",
                {{10, 10, PT_MOVETO}, {20, 10, PT_LINETO}, {20, 30, kClose}},
                {"G0 Z2", "G0 X10.00 Y20.00 ", "G1 Z-1", "G1 X20.00 Y20.00 ", "G1 X20.00 Y0.00 ",
                 "G1 X10.00 Y20.00 "},
                0},
        // The limit itself is left out, one pixel below it written.
        GapCase{"middle_points_skipped",
                {{4999, 10, PT_MOVETO},
                 {5000, 10, PT_LINETO},
                 {10, 5000, PT_LINETO},
                 {4999, 4999, PT_LINETO},
                 {10, 10, kClose}},
                {"G0 Z2", "G0 X4999.00 Y4989.00 ", "G1 Z-1", "G0 Z2", "G0 X4999.00 Y0.00 ",
                 "G1 Z-1", "G1 X10.00 Y4989.00 ", "G1 X4999.00 Y4989.00 "},
                1},
        // The figure's start is gone: its next point is reached by travel, and the figure
        // is not closed back to a point that was never cut.
        GapCase{"first_point_skipped",
                {{10, 10, PT_MOVETO, 0},
                 {20, 10, kClose, 0},
                 {6000, 10, PT_MOVETO, 1},
                 {20, 20, PT_LINETO, 1},
                 {20, 30, kClose, 1}},
                {"G0 Z2", "G0 X10.00 Y20.00 ", "G1 Z-1", "G1 X20.00 Y20.00 ", "G1 X10.00 Y20.00 ",
                 "G0 Z2", "G0 X20.00 Y10.00 ", "G1 Z-1", "G1 X20.00 Y0.00 "},
                1},
        GapCase{"last_point_skipped",
                {{10, 10, PT_MOVETO}, {20, 10, PT_LINETO}, {20, 5000, kClose}},
                {"G0 Z2", "G0 X10.00 Y0.00 ", "G1 Z-1", "G1 X20.00 Y0.00 "},
                1},
        // Each character that loses a point counts once, the ones left whole not at all.
        GapCase{"characters_counted_once",
                {{1, 1, PT_MOVETO, 0},
                 {2, 1, kClose, 0},
                 {7000, 1, PT_MOVETO, 1},
                 {7001, 1, kClose, 1},
                 {3, 1, PT_MOVETO, 2},
                 {5000, 1, PT_LINETO, 2},
                 {5000, 2, kClose, 2},
                 {4, 1, PT_MOVETO, 3},
                 {4, 2, kClose, 3}},
                {"G0 Z2", "G0 X1.00 Y1.00 ", "G1 Z-1", "G1 X2.00 Y1.00 ", "G1 X1.00 Y1.00 ",
                 "G0 Z2", "G0 X3.00 Y1.00 ", "G1 Z-1", "G0 Z2", "G0 X4.00 Y1.00 ", "G1 Z-1",
                 "G1 X4.00 Y0.00 ", "G1 X4.00 Y1.00 "},
                2}),
    [](const auto& info) { return info.param.name; });

// Program coordinates of a point, as the bare program at scale 100 writes it.
using Move = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

// Every pair of written points that follow each other in the outline, closing sides included.
std::set<Move> SidesOf(const TextOutline& outline, std::int64_t flip) {
    auto written = [](const OutlinePoint& p) { return p.x < kPointLimit && p.y < kPointLimit; };
    std::set<Move> sides;
    std::size_t first = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (outline[i].type == PT_MOVETO) first = i;
        const bool closes = (outline[i].type & PT_CLOSEFIGURE) != 0;
        const OutlinePoint& a = outline[i];
        const OutlinePoint& b = closes ? outline[first] : outline[i + 1];
        if (written(a) && written(b))
            sides.insert({a.x * 100, flip - a.y * 100, b.x * 100, flip - b.y * 100});
    }
    return sides;
}

struct TextCase {
    std::string name;
    std::string fontFile;
    std::string text;
    int height;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class LongTexts : public ::testing::TestWithParam<TextCase> {};

// The texts that once dragged the cutter down across the work.
TEST_P(LongTexts, CutOnlyAlongTheOutline) {
    OutlineSource source{GetParam().fontFile};
    EngravingFont font;
    font.Height = GetParam().height;
    const TextOutline outline = source.GetTextOutline(GetParam().text, font);
    const EngravingProgram program = GenerateProgram(outline, ProgramSettings{});
    ASSERT_GT(program.charactersLeftOut, 0u) << "the case no longer reaches the limit";

    const std::set<Move> sides = SidesOf(outline, program.box.maxY);
    for (std::size_t i = 1; i < program.strokes.size(); ++i) {
        const PreviewStroke& from = program.strokes[i - 1];
        const PreviewStroke& to = program.strokes[i];
        if (to.kind != StrokeKind::Cut) continue;
        EXPECT_TRUE(sides.contains({from.programX, from.programY, to.programX, to.programY}))
            << "line " << to.line << " cuts from (" << from.programX << ", " << from.programY
            << ") to (" << to.programX << ", " << to.programY << ") across the work";
    }
}

std::string Repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    PointLimit, LongTexts,
    ::testing::Values(TextCase{"o_at_60_points", kDejaVuSans, std::string(255, 'O'), -80},
                      TextCase{"words_at_the_defaults", kDejaVuSans, Repeated("Scrivafresa ", 21),
                               -48},
                      TextCase{"o_holes_cut_off", kDejaVuSans, std::string(7, 'O'), -970},
                      TextCase{"a_in_a_cjk_face", kUMing, std::string(255, 'A'), -48}),
    [](const auto& info) { return info.param.name; });

std::size_t LeftOut(OutlineSource& source, const std::string& text, int height,
                    FontStyle style = {}) {
    EngravingFont font;
    font.Height = height;
    font.Style = style;
    return GenerateProgram(source.GetTextOutline(text, font), ProgramSettings{}).charactersLeftOut;
}

TEST(CharactersLeftOut, CountEveryCharacterThatLosesAPoint) {
    OutlineSource source{kDejaVuSans};
    EXPECT_EQ(LeftOut(source, "Hello", -48), 0u);
    EXPECT_EQ(LeftOut(source, "Hello", -2667), 1u);  // 2000 points: the "o" lies past x 5000
    EXPECT_EQ(LeftOut(source, "Hello", -4000), 4u);  // the "e" in part, "llo" wholly
    EXPECT_EQ(LeftOut(source, "AB", -20000), 2u);    // nothing at all is written
    // A space has nothing to cut and so loses nothing; "é" is one character of two bytes.
    EXPECT_EQ(LeftOut(source, "é B", -20000), 2u);
    // An underline past the limit loses the text's last character in part.
    EXPECT_EQ(LeftOut(source, "i      ", -3000, FontStyle{false, false, true, false}), 1u);
}

class CraftedFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("scrivafresa-point-limit-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const test_support::CraftedFont& font) {
        return test_support::WriteFont(font, folder_ / (font.family + ".ttf")).string();
    }

    std::filesystem::path folder_;
};

// 255 letters of 14 million pixels each pass 32 bits: the pen must not wrap to negative x.
TEST_F(CraftedFontTest, HugeAdvancesNeverWrapTheLayout) {
    OutlineSource source{Write(test_support::HugeAdvanceFont())};
    EngravingFont font;
    font.Height = -20000;
    const std::string text(255, 'A');
    const TextOutline outline = source.GetTextOutline(text, font);
    ASSERT_EQ(outline.size(), 255u * 4);
    for (std::size_t i = 4; i < outline.size(); ++i)
        ASSERT_GE(outline[i].x, kPointLimit) << "point " << i;
    // Past 32 bits a point is pinned far beyond the limit.
    EXPECT_EQ(outline.back().x, std::numeric_limits<std::int32_t>::max());

    const EngravingProgram program = GenerateProgram(outline, ProgramSettings{});
    EXPECT_EQ(program.charactersLeftOut, 254u);
    EXPECT_EQ(program.strokes.size(), 5u);  // the first letter's square, closed
    EXPECT_EQ(program.box.minX, 0);

    // The underline lies far below the limit at this size: the first letter loses it too.
    font.Style.underline = true;
    EXPECT_EQ(LeftOut(source, text, -20000, font.Style), 255u);
}

TEST_F(CraftedFontTest, AGlyphOfTooManyPointsIsRefusedNotTraced) {
    OutlineSource source{Write(test_support::ManyConicsFont())};
    const TracedText traced = source.TraceText("BAB", EngravingFont{});
    EXPECT_EQ(traced.tooComplexBeyond, kMaxGlyphPoints);
    EXPECT_TRUE(traced.outline.empty());
    EXPECT_TRUE(source.GetTextOutline("A", EngravingFont{}).empty());
    EXPECT_EQ(source.TraceText("BB", EngravingFont{}).tooComplexBeyond, 0u);
}

TEST_F(CraftedFontTest, ATextOfTooManyPointsIsRefusedNotTraced) {
    // Each letter stays under the glyph limit; 255 of them would take 200 million points.
    OutlineSource source{Write(test_support::ManyConicsFont(1500))};
    const TracedText one = source.TraceText("A", EngravingFont{});
    ASSERT_EQ(one.tooComplexBeyond, 0u);
    ASSERT_GT(one.outline.size(), kMaxTextPoints / 255);
    const TracedText all = source.TraceText(std::string(255, 'A'), EngravingFont{});
    EXPECT_EQ(all.tooComplexBeyond, kMaxTextPoints);
    EXPECT_TRUE(all.outline.empty());
}

// The largest real text: 255 distinct CJK characters at the largest em.
TEST(OutlineLimits, RealFontsStayFarInside) {
    OutlineSource source{kUMing};
    std::string text;
    for (char32_t c = 0x9F00; c < 0x9F00 + 255; ++c) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    EngravingFont font;
    font.Height = -20000;
    const TracedText traced = source.TraceText(text, font);
    EXPECT_EQ(traced.tooComplexBeyond, 0u);
    EXPECT_LT(traced.outline.size(), kMaxTextPoints / 10);
}

}  // namespace
}  // namespace scrivafresa
