// The short order joins a V-carve's paths and leaves out the branches that cut no further than
// the tolerance beyond the cut they join: the surface it carves must lie within the tolerance
// of the text order's, and nowhere deeper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/carved_surface.h"
#include "tests/cli/cli_process.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {

using namespace test_support;

namespace {

constexpr double kCell = 0.02;  // mm
// Each end of a written move may be half a thousandth off the point it rounds.
constexpr double kRounding = 0.001;

struct SurfaceCase {
    std::string name;
    const std::string* font;
    std::string text;
    std::vector<std::string> options;
    double tolerance;  // mm
    VBit bit;
    bool trims;  // some branch is left out
};

void PrintTo(const SurfaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortOrderSurfaceTest : public CommandLineTest,
                              public ::testing::WithParamInterface<SurfaceCase> {
  protected:
    std::string Program(const SurfaceCase& c, const std::string& order) const {
        std::vector<std::string> arguments = {"--font-file",   *c.font, "--feed",     "300",
                                              "--text-height", "12",    "--strategy", "vcarve",
                                              "--order",       order,   "--origin",   "center"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.text);
        const ProcessResult r = Run(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

TEST_P(ShortOrderSurfaceTest, CarvesTheTextOrdersSurfaceWithinTheTolerance) {
    const SurfaceCase& c = GetParam();
    const std::vector<FeedMove> asIs = FeedMovesOf(Program(c, "as-is"));
    const std::vector<FeedMove> linked = FeedMovesOf(Program(c, "short"));
    ASSERT_FALSE(asIs.empty());
    double halfWidth = 0, halfHeight = 0;
    for (const FeedMove& m : asIs) {
        halfWidth = std::max(halfWidth, std::abs(m.to.x) + 1);
        halfHeight = std::max(halfHeight, std::abs(m.to.y) + 1);
    }
    CarvedSurface given(halfWidth, halfHeight, kCell), joined(halfWidth, halfHeight, kCell);
    given.Cut(asIs, c.bit);
    joined.Cut(linked, c.bit);
    // A flank's slope turns the tolerance across into as much again in depth for a bit of
    // 90° or wider; a narrower bit's flank is steeper.
    const double slope = std::tan(c.bit.angle / 2 * std::acos(-1.0) / 180);
    const double deeper = c.tolerance / std::min(slope, 1.0) + kRounding;
    double mostLeft = 0, mostDeeper = 0;
    for (int r = 0; r < given.Rows(); ++r)
        for (int col = 0; col < given.Columns(); ++col) {
            const double left = given.Depth(col, r) - joined.Depth(col, r);
            mostLeft = std::max(mostLeft, left);
            mostDeeper = std::max(mostDeeper, -left);
        }
    EXPECT_LE(mostDeeper, kRounding) << "the short order cuts deeper";
    EXPECT_LE(mostLeft, deeper) << "the short order leaves more than the tolerance";
    if (c.trims) {
        EXPECT_GT(mostLeft, kRounding) << "no branch was left out";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShortOrderSurfaceTest,
    ::testing::Values(
        SurfaceCase{"BrushEnds", &kUMing, "宇永", {}, 0.01, {}, true},
        SurfaceCase{"RoundEnds", &kDejaVuSans, "eS", {}, 0.01, {}, false},
        SurfaceCase{"NarrowBit", &kUMing, "永", {"--bit-angle", "60"}, 0.01, {60, 0}, false},
        SurfaceCase{"FlatTip", &kUMing, "永", {"--tip-width", "0.2"}, 0.01, {90, 0.2}, false},
        SurfaceCase{"CoarseTolerance", &kUMing, "永", {"--tolerance", "0.05"}, 0.05, {}, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
