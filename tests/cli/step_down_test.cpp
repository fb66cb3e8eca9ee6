// V-carving in passes: --step-down cuts each point of the letters in passes no more than a
// step deeper than the one before, down to the depth the program without it cuts there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/program_moves.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// The depths each point of the plane is cut at, in thousandths below the surface, in the
// program's order.
using DepthsAt = std::map<std::pair<long, long>, std::vector<long>>;

long Thousandths(double number) {
    return std::lround(number * 1000);
}

// Every cutting move's end, with the Z it is cut at (a plunge is cut at its point too).
DepthsAt DepthsOf(const std::string& program) {
    DepthsAt depths;
    for (const auto& move : test_support::MovesOf(program))
        if (move.kind == test_support::MoveKind::Line)
            depths[{Thousandths(move.to.x), Thousandths(move.to.y)}].push_back(
                -Thousandths(move.to.z));
    return depths;
}

long Deepest(const std::vector<long>& depths) {
    return *std::max_element(depths.begin(), depths.end());
}

struct StepCase {
    std::string name;
    std::vector<std::string> options;
    std::string step;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class StepDown : public CommandLineTest, public ::testing::WithParamInterface<StepCase> {};

// The same points are cut, each down to the same deepest Z as without passes; on its way
// there a point is never cut more than one step below its last cut (nor the surface).
TEST_P(StepDown, ReachesTheSameDepthsOneStepAtATime) {
    const StepCase& c = GetParam();
    std::vector<std::string> arguments = {"--font-file",   kDejaVuSerif, "--feed",     "300",
                                          "--text-height", "20",         "--strategy", "vcarve"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("Ag");
    const ProcessResult once = Run(arguments);
    ASSERT_EQ(once.status, 0) << once.err;
    arguments.insert(arguments.end() - 1, {"--step-down", c.step});
    const long step = Thousandths(std::stod(c.step));
    const ProcessResult inPasses = Run(arguments);
    ASSERT_EQ(inPasses.status, 0) << inPasses.err;

    const DepthsAt before = DepthsOf(once.out), after = DepthsOf(inPasses.out);
    ASSERT_EQ(before.size(), after.size()) << "the same points cut";
    long deepest = 0;
    std::size_t stepped = 0;
    for (const auto& [at, depths] : after) {
        const auto found = before.find(at);
        ASSERT_NE(found, before.end()) << at.first << " " << at.second;
        ASSERT_EQ(Deepest(depths), Deepest(found->second)) << at.first << " " << at.second;
        deepest = std::max(deepest, Deepest(depths));
        // Each Z rounded to its last digit: a thousandth either way.
        long cut = 0;
        for (const long depth : depths) {
            ASSERT_LE(depth - cut, step + 1) << at.first << " " << at.second;
            cut = std::max(cut, depth);
        }
        stepped += depths.size() > found->second.size();
    }
    EXPECT_GT(deepest, 2 * step) << "deep enough to need passes";
    EXPECT_GT(stepped, before.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Bits, StepDown,
    ::testing::Values(StepCase{"Uncapped", {}, "0.5"},
                      StepCase{"FloorCleared", {"--max-depth", "2.2", "--bit-angle", "60"}, "0.7"},
                      StepCase{"ShortOrder", {"--order", "short", "--max-depth", "1.5"}, "0.4"}),
    [](const auto& info) { return info.param.name; });

struct RefusedCase {
    std::string name;
    std::vector<std::string> options;
    std::string problem;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class StepDownRefused : public CommandLineTest,
                        public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(StepDownRefused, NamesTheOption) {
    std::vector<std::string> arguments = {"--font-file", kDejaVuSerif, "--feed", "300"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.push_back("Ag");
    const ProcessResult r = Run(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "scrivafresa-cli: " + GetParam().problem + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Options, StepDownRefused,
    ::testing::Values(RefusedCase{"WithoutVCarve",
                                  {"--text-height", "10", "--step-down", "0.5"},
                                  "--step-down needs --strategy vcarve"},
                      RefusedCase{"WithoutTextHeight",
                                  {"--strategy", "vcarve", "--step-down", "0.5"},
                                  "--step-down needs --text-height"},
                      RefusedCase{
                          "NoStep",
                          {"--text-height", "10", "--strategy", "vcarve", "--step-down", "0"},
                          "--step-down needs a number from 0.001 to 1000 with at most three "
                          "decimals, not \"0\""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
