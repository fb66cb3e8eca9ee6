#include "generation/program/job_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "generation/program/engraving_program.h"
#include "tests/core/program_fixtures.h"

namespace scrivafresa {
namespace {

using test_support::kClose;

// A 20 x 20 square, then a triangle with sides 20, 25 and 15; the lowest point is at y 40, so
// program Y is 40 - y.
const TextOutline kFixture = {{10, 20, PT_MOVETO}, {30, 20, PT_LINETO}, {30, 40, PT_LINETO},
                              {10, 40, kClose},    {40, 40, PT_MOVETO}, {40, 20, PT_LINETO},
                              {55, 40, kClose}};

// Rapids: from X0 Y0 to X10 Y20, then lift 3 and X10 Y20 to X40 Y0.
const double kRapid = std::sqrt(500.0) + 3 + std::sqrt(1300.0);
// Cuts: two plunges of 3, the square's 80, the triangle's 60.
constexpr double kPlunges = 6;
constexpr double kCuts = 140;

TEST(JobFiguresTest, MeasuresTheBareProgramFromX0Y0AtTheTravelHeight) {
    const EngravingProgram program = GenerateProgram(kFixture, ProgramSettings{100, 2, -1});
    const JobFigures figures = MeasureProgram(program.text, 2);
    EXPECT_NEAR(figures.rapidLength, kRapid, 1e-9);
    EXPECT_NEAR(figures.cutLength, kPlunges + kCuts, 1e-9);
    EXPECT_FALSE(figures.fed) << "a bare program states no feed";
    EXPECT_EQ(DescribeJob(figures), "cut 146.0, rapid 61.4 (program units)");

    // Started lower than the travel height, the first lift is a rapid of its own.
    EXPECT_NEAR(MeasureProgram(program.text, -1).rapidLength, kRapid + 3, 1e-9);
}

// A machine's own start or end code may hold comments that name coordinates: a controller
// skips them, and so do the figures.
TEST(JobFiguresTest, SkipsCommentsAsAControllerDoes) {
    const EngravingProgram program = GenerateProgram(kFixture, ProgramSettings{100, 2, -1});
    const JobFigures bare = MeasureProgram(program.text, 2);
    for (const char* comments : {"(park at X100 Y100 Z50)\r\n", "; X100 Y100\r\n",
                                 "G90 (not X100) ; nor Y100\r\n", "(X100 unclosed\r\n"}) {
        const JobFigures figures = MeasureProgram(comments + program.text + comments, 2);
        EXPECT_NEAR(figures.rapidLength, bare.rapidLength, 1e-9) << comments;
        EXPECT_NEAR(figures.cutLength, bare.cutLength, 1e-9) << comments;
    }
}

TEST(JobFiguresTest, TimesPlungesCutsAndRapidsAtTheirOwnRates) {
    const ControllerWords controller{300'000, 100'000, ProgramUnits::Millimetres, 10'000'000};
    const EngravingProgram program =
        GenerateProgram(kFixture, ProgramSettings{100, 2, -1}, controller);
    const JobFigures figures = MeasureProgram(program.text, 2);
    // The end lifts the tool out of the work once more.
    EXPECT_NEAR(figures.rapidLength, kRapid + 3, 1e-9);
    EXPECT_NEAR(figures.cutLength, kPlunges + kCuts, 1e-9);
    ASSERT_TRUE(figures.fed);
    EXPECT_NEAR(figures.feedMinutes, kPlunges / 100 + kCuts / 300, 1e-12);
    // The spindle's start waits two seconds.
    EXPECT_NEAR(figures.dwellMinutes, 2.0 / 60, 1e-12);
    const double minutes = kPlunges / 100 + kCuts / 300 + 2.0 / 60 + (kRapid + 3) / 1000;
    EXPECT_NEAR(JobMinutes(figures, DefaultRapidRate(ProgramUnits::Millimetres)), minutes, 1e-12);
    // 0.6244 minutes: 37.5 seconds.
    EXPECT_EQ(DescribeJob(figures, controller, minutes),
              "cut 146.0 mm, rapid 64.4 mm, about 37 s at F300/F100");
    // The job line's time is the machine's: the planner's on GRBL's settings, slower than
    // the lengths at the feeds, and slower still with the rapids capped below the axes' rates.
    const ProgramJob job = MeasureProgramJob(program, ProgramSettings{100, 2, -1}, controller, 0);
    EXPECT_DOUBLE_EQ(job.machineMinutes, MachineMinutes(program.text, {}, 2));
    EXPECT_GT(job.machineMinutes, minutes);
    EXPECT_GT(
        MeasureProgramJob(program, ProgramSettings{100, 2, -1}, controller, 100'000).machineMinutes,
        job.machineMinutes);
}

TEST(JobFiguresTest, ReadsModalMovesAndFeedsAsAControllerDoes) {
    // A move without a G word keeps the last one; an F word stays in force; a cut may go down
    // as it goes along.
    const JobFigures figures = MeasureProgram(
        "G90\r\nG0 Z5\r\nG0 X3 Y4 \r\nG1 Z0 F50\r\nX6 Y8\r\nX6 Y4 Z-3\r\nG0 Z5\r\nX0 Y0\r\nM2\r\n",
        5);
    EXPECT_DOUBLE_EQ(figures.rapidLength, 5 + 8 + std::sqrt(52.0));
    EXPECT_DOUBLE_EQ(figures.cutLength, 5 + 5 + 5);
    EXPECT_DOUBLE_EQ(figures.feedMinutes, 15.0 / 50);
    EXPECT_TRUE(figures.fed);
    EXPECT_EQ(MeasureProgram("", 2), JobFigures{});
}

// Arcs count along the arc, a helix along its slope, whichever way they turn; a move's G2 or
// G3 stays in force like G1.
TEST(JobFiguresTest, MeasuresArcsAlongTheirLength) {
    const JobFigures figures = MeasureProgram(
        "G0 X10 Y0 \r\nG1 Z-1 F60\r\nG3 X-10 Y0 I-10 J0 \r\nG2 X10 Y0 I10 J0 \r\n"
        "X-10 Y0 Z-2 I-10 J0 \r\nG1 X-10 Y5 \r\n",
        0);
    const double half = std::numbers::pi * 10;
    EXPECT_NEAR(figures.cutLength, 1 + half + half + std::hypot(half, 1.0) + 5, 1e-9);
    EXPECT_NEAR(figures.feedMinutes, figures.cutLength / 60, 1e-12);
}

struct DescribeCase {
    std::string name;
    JobFigures figures;
    ControllerWords controller;
    double minutes;
    std::string line;
};

void PrintTo(const DescribeCase& c, std::ostream* os) {
    *os << c.name;
}

class Describe : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(Describe, SaysTheLengthsAndTheTime) {
    const DescribeCase& c = GetParam();
    EXPECT_EQ(DescribeJob(c.figures, c.controller, c.minutes), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    JobFigures, Describe,
    ::testing::Values(DescribeCase{"minutes_and_seconds",
                                   {1234.54, 456.66, 12.0, true},
                                   {300'000, 100'000},
                                   12.45666,  // 12 min 27.4 s
                                   "cut 1234.5 mm, rapid 456.7 mm, about 12 min 27 s at F300/F100"},
                      DescribeCase{"plunge_at_the_cutting_feed_names_one_feed",
                                   {10, 0, 0.5, true},
                                   {12'500, 12'500},
                                   0.5,
                                   "cut 10.0 mm, rapid 0.0 mm, about 30 s at F12.5"},
                      DescribeCase{"hours_in_inches",
                                   {100, 80, 60.5, true},
                                   {2'000, 0, ProgramUnits::Inches},
                                   62.5,
                                   "cut 100.0 in, rapid 80.0 in, about 1 h 2 min at F2"},
                      DescribeCase{"a_feed_move_without_a_feed_gives_no_time",
                                   {10, 5, 0, false},
                                   {300'000, 0},
                                   1,
                                   "cut 10.0 mm, rapid 5.0 mm"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
