// A border around a real-size job: where it lies on the work, how deep each strategy cuts it,
// and the options it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/crafted_font.h"
#include "tests/support/program_moves.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// A cutting move's end and the Z it cuts at.
struct Cut {
    double x = 0, y = 0, z = 0;
};

std::vector<Cut> CutsOf(const std::string& program) {
    std::vector<Cut> cuts;
    for (const auto& move : test_support::MovesOf(program))
        if (move.kind == test_support::MoveKind::Line && move.inPlane)
            cuts.push_back({move.to.x, move.to.y, move.to.z});
    return cuts;
}

double DistanceToBox(double left, double bottom, double right, double top, double x, double y) {
    const double dx = std::max({left - x, 0.0, x - right});
    const double dy = std::max({bottom - y, 0.0, y - top});
    return std::hypot(dx, dy);
}

class BorderTest : public CommandLineTest {
  protected:
    // "H" is a square one em high and wide, standing on the baseline at the pen.
    std::string SquareFont() const {
        CraftedFont font;
        font.characters.push_back({U'H', SquareGlyph(0, 0, 1000, 1000)});
        return WriteFont(font, folder_ / "square.ttf").string();
    }
};

struct PlacedCase {
    std::string name;
    std::vector<std::string> options;
    double radius;
    double left, bottom;  // where the border's corner lies once placed
    double borderZ;       // the depth the border is cut at
};

void PrintTo(const PlacedCase& c, std::ostream* os) {
    *os << c.name;
}

class BorderPlaced : public BorderTest, public ::testing::WithParamInterface<PlacedCase> {};

// A 10 mm square letter with a 2 mm border: the border spans 14 x 14 from its corner, every
// point of it at the radius from the square grown by the margin less the radius (straight
// sides at the margin, rounded corners true circles), cut at its strategy's depth; the letter
// sits 2 mm in from the border's sides.
TEST_P(BorderPlaced, SurroundsTheTextAtTheMargin) {
    const PlacedCase& c = GetParam();
    std::vector<std::string> arguments = {"--font-file",   SquareFont(), "--feed",  "300",
                                          "--text-height", "10",         "--depth", "-1",
                                          "--border",      "2"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("H");
    const ProcessResult r = Run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Cut> cuts = CutsOf(r.out);
    const double step = 0.001, inset = 2 - c.radius;
    // The text's square, in the program's frame.
    const double left = c.left + 2, bottom = c.bottom + 2, right = left + 10, top = bottom + 10;
    std::size_t onBorder = 0;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Cut& cut : cuts) {
        minX = std::min(minX, cut.x), maxX = std::max(maxX, cut.x);
        minY = std::min(minY, cut.y), maxY = std::max(maxY, cut.y);
        const double fromText = DistanceToBox(left, bottom, right, top, cut.x, cut.y);
        if (fromText < 1) {
            EXPECT_LE(fromText, 1.5 * step) << "only the border lies outside the letter";
            continue;
        }
        ++onBorder;
        EXPECT_NEAR(
            DistanceToBox(left - inset, bottom - inset, right + inset, top + inset, cut.x, cut.y),
            c.radius, 1.5 * step)
            << cut.x << " " << cut.y;
        EXPECT_NEAR(cut.z, c.borderZ, step / 2) << cut.x << " " << cut.y;
    }
    EXPECT_GE(onBorder, 4u);
    EXPECT_NEAR(minX, c.left, step);
    EXPECT_NEAR(minY, c.bottom, step);
    EXPECT_NEAR(maxX, c.left + 14, step);
    EXPECT_NEAR(maxY, c.bottom + 14, step);
}

// A text far longer than the 5000 pixels one plain line is cut to: the border, a layout
// option, bounds all of it, not the part short of that limit.
TEST_F(BorderTest, SurroundsATextBeyondThePixelLimit) {
    const std::string text(300, 'H');
    const ProcessResult r = Run({"--font-file", SquareFont(), "--feed", "300", "--text-height",
                                 "10", "--border", "2", text});
    ASSERT_EQ(r.status, 0) << r.err;
    double maxX = 0;
    for (const Cut& cut : CutsOf(r.out)) maxX = std::max(maxX, cut.x);
    EXPECT_NEAR(maxX, 300 * 10 + 4, 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Strategies, BorderPlaced,
    ::testing::Values(
        PlacedCase{"Outline", {}, 0, 0, 0, -1},
        PlacedCase{"OutlineRounded", {"--border-radius", "1.5"}, 1.5, 0, 0, -1},
        PlacedCase{"Centerline", {"--strategy", "centerline", "--border-radius", "2"}, 2, 0, 0, -1},
        PlacedCase{"VCarveAtTheDepth",
                   {"--strategy", "vcarve", "--max-depth", "3", "--border-radius", "0.5"},
                   0.5,
                   0,
                   0,
                   -1},
        PlacedCase{"VCarveCappedByTheMaxDepth",
                   {"--strategy", "vcarve", "--max-depth", "0.75"},
                   0,
                   0,
                   0,
                   -0.75},
        PlacedCase{"CentredOrigin", {"--origin", "center", "--border-radius", "1"}, 1, -7, -7, -1},
        PlacedCase{"Mirrored", {"--mirror"}, 0, 0, 0, -1}),
    [](const auto& info) { return info.param.name; });

struct RefusedCase {
    std::string name;
    std::vector<std::string> options;
    std::string problem;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class BorderRefused : public BorderTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BorderRefused, NamesTheOption) {
    std::vector<std::string> arguments = {"--font-file", SquareFont(), "--feed", "300"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.push_back("H");
    const ProcessResult r = Run(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "scrivafresa-cli: " + GetParam().problem + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Options, BorderRefused,
    ::testing::Values(
        RefusedCase{"WithoutTextHeight", {"--border", "2"}, "--border needs --text-height"},
        RefusedCase{"NoMargin",
                    {"--text-height", "10", "--border", "0"},
                    "--border needs a number from 0.001 to 1000 with at most three decimals, "
                    "not \"0\""},
        RefusedCase{"RadiusWithoutBorder",
                    {"--text-height", "10", "--border-radius", "1"},
                    "--border-radius needs --border"},
        RefusedCase{"RadiusBeyondTheMargin",
                    {"--text-height", "10", "--border", "2", "--border-radius", "2.001"},
                    "--border-radius 2.001 is more than the margin of --border 2: a rounder "
                    "corner would come nearer the text than the margin"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
