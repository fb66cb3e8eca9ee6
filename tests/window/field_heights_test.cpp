// The travel height and depth fields of a controller-ready run, read as the command line reads
// --travel and --depth, with the reasons in the window's own language.
#include "window/field_heights.h"

#include <gtest/gtest.h>

#include <string>

namespace scrivafresa {
namespace {

struct UnitFieldsCase {
    std::string name;
    const char* travel;
    const char* depth;
    std::int64_t textHeight;  // steps of the units' decimals
    ProgramUnits units;
    bool depthUsed;
    const char* travelProblem;
    const char* depthProblem;
    const char* depthWarning;
};

// Prints only the case name, so a failure shows a readable row instead of raw struct bytes.
void PrintTo(const UnitFieldsCase& c, std::ostream* os) {
    *os << c.name;
}

class UnitFieldsTest : public ::testing::TestWithParam<UnitFieldsCase> {};

// All three messages are compared for every row, so a case that expects none also proves that
// nothing extra was reported.
TEST_P(UnitFieldsTest, RefusesOrWarnsAtTheField) {
    const UnitFieldsCase& c = GetParam();
    const UnitHeights heights =
        ReadUnitHeights(c.travel, c.depth, c.textHeight, c.units, c.depthUsed);
    EXPECT_EQ(heights.travelProblem, QString::fromUtf8(c.travelProblem));
    EXPECT_EQ(heights.depthProblem, QString::fromUtf8(c.depthProblem));
    EXPECT_EQ(heights.depthWarning, QString::fromUtf8(c.depthWarning));
}

constexpr auto mm = ProgramUnits::Millimetres;
constexpr auto inch = ProgramUnits::Inches;

// The depth may reach a quarter of the text height: 10 mm gives a maximum of 2.5, so -2.5 passes
// and -2.501 is refused, and 1.5 in gives 0.375. The travel height is capped at 100 mm or 4 in.
// "-0" is reported as 0. A travel height equal to the depth gets the travel problem and the depth
// warning together. The last argument names each generated test after its row's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitFieldsTest,
    ::testing::Values(
        UnitFieldsCase{"a_quarter_deep", "100", "-2.5", 10'000, mm, true, "", "", ""},
        UnitFieldsCase{"past_a_quarter", "2", "-2.501", 10'000, mm, true, "",
                       "Z 雕刻深度 -2.501 比文字高度 10 的四分之一还深（最深 2.5）", ""},
        UnitFieldsCase{"past_a_quarter_in_inch", "0.1", "-0.5", 15'000, inch, true, "",
                       "Z 雕刻深度 -0.5 比文字高度 1.5 的四分之一还深（最深 0.375）", ""},
        UnitFieldsCase{"travel_above_100_mm", "100.001", "-1", 10'000, mm, true,
                       "Z 位移 100.001 高于最高的抬刀高度 100 毫米", "", ""},
        UnitFieldsCase{"travel_above_4_in", "4.0001", "-0.01", 10'000, inch, true,
                       "Z 位移 4.0001 高于最高的抬刀高度 4 英寸", "", ""},
        UnitFieldsCase{"depth_of_minus_zero", "2", "-0", 10'000, mm, true, "", "",
                       "Z 雕刻深度 0 不低于工件表面（Z 0）：什么也切不到"},
        UnitFieldsCase{"travel_at_the_surface", "0", "-1", 10'000, mm, true,
                       "Z 位移 0 不高于工件表面（Z 0）：快速移动会穿过工件", "", ""},
        UnitFieldsCase{"travel_at_the_depth", "0.25", "0.25", 10'000, mm, true,
                       "Z 位移 0.25 不高于 Z 雕刻深度 0.25：快速移动会穿过工件", "",
                       "Z 雕刻深度 0.25 不低于工件表面（Z 0）：什么也切不到"},
        UnitFieldsCase{"unreadable_depth", "2", "-1mm", 10'000, mm, true, "",
                       "Z 雕刻深度 须为 -10000 至 10000 之间的数（毫米最多三位小数），不能是“-1mm”",
                       ""},
        // Under V-carve without strokes the depth is not read at all; the travel still is.
        UnitFieldsCase{"unused_deep_depth", "2", "-1", 500, mm, false, "", "", ""},
        UnitFieldsCase{"unused_unreadable_depth_at_the_travel", "2", "x", 500, mm, false, "", "",
                       ""},
        UnitFieldsCase{"unused_depth_above_the_travel", "0.5", "3", 500, mm, false, "", "", ""},
        UnitFieldsCase{"unused_depth_and_a_high_travel", "101", "0", 500, mm, false,
                       "Z 位移 101 高于最高的抬刀高度 100 毫米", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(WholeFieldsTest, ReadWholeNumbersAndJudgeOnlyTheDepthThatIsUsed) {
    // The whole-number reader takes no units or text height. Called with two arguments, it still
    // judges the depth, so a depth of 0 draws the warning.
    const FieldHeights zero = ReadFieldHeights("2", "0");
    EXPECT_EQ(zero.travelProblem, QString());
    EXPECT_EQ(zero.depthProblem, QString());
    EXPECT_EQ(zero.depthWarning,
              QStringLiteral("Z 雕刻深度 0 不低于工件表面（Z 0）：什么也切不到"));

    // A decimal travel height is refused with the full 32-bit integer range quoted.
    const FieldHeights decimals = ReadFieldHeights("1.5", "-1");
    EXPECT_EQ(decimals.travelProblem,
              QStringLiteral("控制器程序的 Z 位移 须为 -2147483648 至 2147483647 之间的整数，"
                             "不能是“1.5”"));

    // A travel height of 1 below a depth of 3 is refused at the travel field.
    const FieldHeights below = ReadFieldHeights("1", "3");
    EXPECT_EQ(below.travelProblem,
              QStringLiteral("Z 位移 1 不高于 Z 雕刻深度 3：快速移动会穿过工件"));

    // Unused, the depth is neither read nor weighed against the travel height.
    for (const char* depth : {"3", "", "0"}) {
        // With the depth marked unused, even an empty depth or a depth of 3 above the travel
        // height of 1 raises nothing.
        const FieldHeights unused = ReadFieldHeights("1", depth, false);
        EXPECT_EQ(unused.travelProblem, QString());
        EXPECT_EQ(unused.depthProblem, QString());
        EXPECT_EQ(unused.depthWarning, QString());
    }
}

}  // namespace
}  // namespace scrivafresa
