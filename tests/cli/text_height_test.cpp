// A text sized in program units: --text-height makes the em that tall in either unit,
// whatever the pixel size, at three decimals in mm and four in inches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/crafted_font.h"
#include "tests/support/program_moves.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// A written point of a program: every X and Y of its moves, as far as they are stated.
struct Point {
    double x = 0, y = 0;
};

std::vector<Point> PointsOf(const std::string& program) {
    std::vector<Point> points;
    for (const auto& move : test_support::MovesOf(program))
        if (move.inPlane) points.push_back({move.to.x, move.to.y});
    return points;
}

// The number of decimals of every X, Y and Z word; -1 when they differ.
int DecimalsOf(const std::string& program) {
    int decimals = -2;
    std::istringstream words(program);
    for (std::string word; words >> word;) {
        if (word.size() < 2 || (word[0] != 'X' && word[0] != 'Y' && word[0] != 'Z')) continue;
        const std::size_t point = word.find('.');
        const int these =
            point == std::string::npos ? 0 : static_cast<int>(word.size() - point - 1);
        if (decimals == -2) decimals = these;
        if (decimals != these) return -1;
    }
    return decimals;
}

struct SizeCase {
    std::string name;
    std::string units;
    std::string textHeight;
    std::string pixels;  // --height: the em in pixels, which must not matter
    double height;
    double step;  // one output digit
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class TextHeight : public CommandLineTest, public ::testing::WithParamInterface<SizeCase> {
  protected:
    // "H" is a square exactly one em high and wide, standing on the baseline.
    std::string SquareFont() const {
        CraftedFont font;
        font.characters.push_back({U'H', SquareGlyph(0, 0, 1000, 1000)});
        return WriteFont(font, folder_ / "square.ttf").string();
    }
};

TEST_P(TextHeight, TheEmIsAsTallAsAsked) {
    const SizeCase& c = GetParam();
    for (const std::string strategy : {"outline", "centerline"}) {
        SCOPED_TRACE(strategy);
        const ProcessResult r = Run({"--font-file", SquareFont(), "--feed", "300", "--units",
                                     c.units, "--text-height", c.textHeight, "--height", c.pixels,
                                     "--depth", "-0.01", "--strategy", strategy, "H"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(DecimalsOf(r.out), c.units == "mm" ? 3 : 4) << r.out;
        const std::vector<Point> points = PointsOf(r.out);
        ASSERT_FALSE(points.empty());
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (const Point& p : points) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR(minY, 0, c.step) << "the lowest point is Y 0";
        if (strategy == "outline") {
            EXPECT_NEAR(maxY - minY, c.height, c.step);
            EXPECT_NEAR(maxX - minX, c.height, c.step);
        } else {
            // Centre lines lie inside the square.
            EXPECT_GE(minX, -c.step);
            EXPECT_LE(maxX, c.height + c.step);
            EXPECT_LE(maxY, c.height + c.step);
            EXPECT_GT(maxY, c.height / 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnitsAndSizes, TextHeight,
    ::testing::Values(SizeCase{"mm_small_em", "mm", "7.5", "-12", 7.5, 0.001},
                      SizeCase{"mm_large_em", "mm", "7.5", "-480", 7.5, 0.001},
                      SizeCase{"mm_fraction", "mm", "1.125", "-48", 1.125, 0.001},
                      SizeCase{"mm_large", "mm", "123.456", "-48", 123.456, 0.001},
                      SizeCase{"inch_small_em", "inch", "0.3937", "-12", 0.3937, 0.0001},
                      SizeCase{"inch_large_em", "inch", "0.3937", "-480", 0.3937, 0.0001},
                      SizeCase{"inch_whole", "inch", "2", "-48", 2, 0.0001},
                      SizeCase{"inch_large", "inch", "4.8605", "-48", 4.8605, 0.0001}),
    [](const auto& info) { return info.param.name; });

// The same physical size in both units describes the same letters.
TEST_F(CommandLineTest, InchAndMillimetreProgramsOfOneSizeCutTheSameShape) {
    for (const std::string strategy : {"outline", "centerline", "vcarve"}) {
        SCOPED_TRACE(strategy);
        const std::vector<std::string> engraving = {"--font-file", kDejaVuSans, "--feed", "300",
                                                    "--strategy",  strategy,    "Hé8"};
        // One tolerance in both, which their decimals can write: the defaults (0.01 mm, 0.0004 in)
        // differ.
        std::vector<std::string> mm = {"--text-height", "25.4", "--units", "mm",
                                       "--tolerance",   "0.254"};
        std::vector<std::string> inch = {"--text-height", "1",           "--units",
                                         "inch",          "--tolerance", "0.01"};
        mm.insert(mm.end(), engraving.begin(), engraving.end());
        inch.insert(inch.end(), engraving.begin(), engraving.end());
        const ProcessResult inMillimetres = Run(mm), inInches = Run(inch);
        ASSERT_EQ(inMillimetres.status, 0) << inMillimetres.err;
        ASSERT_EQ(inInches.status, 0) << inInches.err;
        const std::vector<Point> a = PointsOf(inMillimetres.out), b = PointsOf(inInches.out);
        ASSERT_GT(a.size(), 20u);
        ASSERT_EQ(a.size(), b.size());
        // Each rounded to its own last digit, Y twice (the point and the lowest point it is
        // measured from): a thousandth of a mm and a ten-thousandth of an inch at most.
        const double tolerance = 0.001 + 0.0001 * 25.4 + 1e-9;
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            EXPECT_NEAR(a[i].x, b[i].x * 25.4, tolerance);
            EXPECT_NEAR(a[i].y, b[i].y * 25.4, tolerance);
        }
    }
}

// Heights with decimals: their defaults in each unit, as many decimals as the coordinates.
TEST_F(CommandLineTest, HeightsTakeTheDecimalsOfTheUnits) {
    const std::vector<std::string> engraving = {"--font-file", kDejaVuSans, "--feed", "300", "I"};
    auto lines = [&](std::vector<std::string> options) {
        options.insert(options.end(), engraving.begin(), engraving.end());
        const ProcessResult r = Run(options);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::string mm = lines({"--text-height", "10"});
    EXPECT_NE(mm.find("\r\nG0 Z2.000\r\n"), std::string::npos) << mm;
    EXPECT_NE(mm.find("\r\nG1 Z-1.000 F300\r\n"), std::string::npos) << mm;
    const std::string inch = lines({"--units", "inch", "--text-height", "0.5"});
    EXPECT_NE(inch.find("\r\nG0 Z0.1000\r\n"), std::string::npos) << inch;
    EXPECT_NE(inch.find("\r\nG1 Z-0.0100 F300\r\n"), std::string::npos) << inch;
    const std::string set = lines(
        {"--units", "inch", "--text-height", "0.5", "--travel", "0.0625", "--depth", "-0.0125"});
    EXPECT_NE(set.find("\r\nG0 Z0.0625\r\n"), std::string::npos) << set;
    EXPECT_NE(set.find("\r\nG1 Z-0.0125 F300\r\n"), std::string::npos) << set;
}

// One plain line keeps the limit of 5000 pixels from the text's corner; any layout option, or
// lines, lifts it, and the point cap and the work area bound the job instead.
struct PixelLimitCase {
    std::string name;
    std::vector<std::string> options;
    std::string text;
    int status;
    std::size_t plunges;  // cut figures: an "H" is one
    bool leftOut;
};

void PrintTo(const PixelLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class PixelLimit : public CommandLineTest, public ::testing::WithParamInterface<PixelLimitCase> {};

TEST_P(PixelLimit, AppliesOnlyToOnePlainLine) {
    const PixelLimitCase& c = GetParam();
    // At 36 points an "H" is 36 pixels wide and a line 58 pixels tall.
    std::vector<std::string> arguments{"--font-file", kDejaVuSans,     "--feed",
                                       "300",         "--text-height", "10"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(c.text);
    const ProcessResult r = Run(arguments);
    ASSERT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
        EXPECT_NE(r.err.find("--work-area"), std::string::npos) << r.err;
        return;
    }
    std::size_t plunges = 0;
    for (std::size_t at = 0; (at = r.out.find("\nG1 Z-", at)) != std::string::npos; ++at) ++plunges;
    EXPECT_EQ(plunges, c.plunges);
    EXPECT_EQ(r.err.find("left out") != std::string::npos, c.leftOut) << r.err;
}

std::string Lines(int count, const std::string& line) {
    std::string text = line;
    for (int i = 1; i < count; ++i) text += "\n" + line;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, PixelLimit,
    ::testing::Values(
        PixelLimitCase{"plain_line_beyond_the_limit", {}, std::string(200, 'H'), 0, 138, true},
        PixelLimitCase{"aligned", {"--align", "left"}, std::string(200, 'H'), 0, 200, false},
        PixelLimitCase{"unkerned", {"--kerning", "off"}, std::string(200, 'H'), 0, 200, false},
        PixelLimitCase{"lines", {}, Lines(100, "H"), 0, 100, false},
        PixelLimitCase{"bounded_by_the_work_area",
                       {"--align", "left", "--work-area", "1000x20"},
                       std::string(400, 'H'),
                       2,
                       0,
                       false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
