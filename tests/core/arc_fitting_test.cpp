// Which runs of written points become arcs, and which arcs the controllers take.
#include "generation/program/arc_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace scrivafresa {
namespace {

// Points on a circle about (cx, cy), from angle `from` turning `sweep` radians in `n` steps,
// rounded to whole steps as they are written, deepening by `rise` in all.
std::vector<ArcPoint> OnCircle(double cx, double cy, double radius, double from, double sweep,
                               int n, double rise = 0) {
    std::vector<ArcPoint> points;
    for (int k = 0; k <= n; ++k) {
        const double a = from + sweep * k / n;
        points.push_back({std::llround(cx + radius * std::cos(a)),
                          std::llround(cy + radius * std::sin(a)), std::llround(rise * k / n)});
    }
    return points;
}

TEST(ArcFitting, AQuarterTurnIsOneArcAboutItsCentre) {
    for (const bool clockwise : {false, true}) {
        const double sweep = (clockwise ? -1 : 1) * std::numbers::pi / 2;
        const std::vector<ArcPoint> points = OnCircle(5000, 3000, 2000, 0.3, sweep, 40);
        const std::vector<FittedArc> arcs = FitArcs(points, {});
        ASSERT_EQ(arcs.size(), 1u) << "clockwise " << clockwise;
        EXPECT_EQ(arcs[0].first, 0u);
        EXPECT_EQ(arcs[0].last, 40u);
        EXPECT_EQ(arcs[0].clockwise, clockwise);
        EXPECT_NEAR(double(points[0].x + arcs[0].i), 5000, 1.5);
        EXPECT_NEAR(double(points[0].y + arcs[0].j), 3000, 1.5);
    }
}

// Two quarter turns about different centres meet in a corner: never one arc across it.
TEST(ArcFitting, EndsAnArcWhereTheCurveChanges) {
    std::vector<ArcPoint> points = OnCircle(0, 0, 2000, 0, std::numbers::pi / 2, 30);
    const std::vector<ArcPoint> second =
        OnCircle(0, 3000, 1000, -std::numbers::pi / 2, -std::numbers::pi / 2, 20);
    points.insert(points.end(), second.begin() + 1, second.end());
    const std::vector<FittedArc> arcs = FitArcs(points, {});
    // The circles touch where they meet: the first arc may take a point of the second.
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NEAR(double(arcs[0].last), 30, 1);
    EXPECT_FALSE(arcs[0].clockwise);
    EXPECT_EQ(arcs[1].first, arcs[0].last);
    EXPECT_EQ(arcs[1].last, points.size() - 1);
    EXPECT_TRUE(arcs[1].clockwise);
}

// Just short of the most an arc may turn, at one depth and as a helix, in steps long enough
// that the sum of their chords' slopes passes the limit: still one arc end to end.
TEST(ArcFitting, AnArcTurnsNearlyTheMostInLongSteps) {
    for (const double rise : {0.0, 700.0}) {
        const std::vector<ArcPoint> points =
            OnCircle(0, 0, 1500, 0, 1.79 * std::numbers::pi, 35, rise);
        const std::vector<FittedArc> arcs = FitArcs(points, {});
        ASSERT_EQ(arcs.size(), 1u) << "rise " << rise;
        EXPECT_EQ(arcs[0].first, 0u);
        EXPECT_EQ(arcs[0].last, 35u) << "rise " << rise;
    }
}

struct RunCase {
    std::string name;
    std::vector<ArcPoint> points;
    std::size_t arcs;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class ArcRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(ArcRuns, BecomeAsManyArcs) {
    EXPECT_EQ(FitArcs(GetParam().points, {}).size(), GetParam().arcs);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ArcRuns,
    ::testing::Values(
        RunCase{"Straight", {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}}, 0},
        // A zig-zag stays within no circle.
        RunCase{"ZigZag", {{0, 0}, {100, 80}, {200, 0}, {300, 80}, {400, 0}}, 0},
        // Evenly deepening: a helix.
        RunCase{"Helix", OnCircle(0, 0, 3000, 0, 2, 30, 500), 1},
        // Up and down at every point: lines.
        RunCase{"DepthNotEven",
                [] {
                    std::vector<ArcPoint> p = OnCircle(0, 0, 3000, 0, 2, 30);
                    for (std::size_t k = 0; k < p.size(); ++k)
                        p[k].depth = std::int64_t(k % 2) * 100;
                    return p;
                }(),
                0},
        // A whole turn back to its start: the centre and end could not say which arc.
        RunCase{"FullTurnSplit", OnCircle(0, 0, 3000, 0, 2 * std::numbers::pi, 60), 2},
        // Past the most an arc may turn, at one depth and as a helix.
        RunCase{"PastTheMostTurn", OnCircle(0, 0, 3000, 0, 1.85 * std::numbers::pi, 60), 2},
        RunCase{"HelixPastTheMostTurn", OnCircle(0, 0, 3000, 0, 1.85 * std::numbers::pi, 60, 700),
                2},
        // One point of a helix out of its even descent: no arc spans it.
        RunCase{"HelixWithABump",
                [] {
                    std::vector<ArcPoint> p = OnCircle(0, 0, 3000, 0, 2, 30, 600);
                    p[15].depth += 40;
                    return p;
                }(),
                2},
        // So tight that no written centre is within the controllers' rule.
        RunCase{"TinyRadius", OnCircle(0, 0, 2, 0, 3, 3), 0}),
    [](const auto& info) { return info.param.name; });

struct ControllerCase {
    std::string name;
    ArcPoint end;
    std::int64_t i, j;
    double mmPerStep;
    bool taken;
};

void PrintTo(const ControllerCase& c, std::ostream* os) {
    *os << c.name;
}

class ControllersArc : public ::testing::TestWithParam<ControllerCase> {};

TEST_P(ControllersArc, TakeOnlyWhatBothAllow) {
    const ControllerCase& c = GetParam();
    EXPECT_EQ(ControllersTakeArc({0, 0}, c.end, c.i, c.j, c.mmPerStep), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Radii, ControllersArc,
    ::testing::Values(ControllerCase{"Exact", {10000, 0}, 5000, 0, 0.001, true},
                      ControllerCase{"AMicronOff", {10001, 0}, 5000, 0, 0.001, true},
                      // 0.004 mm on 50 mm passes both; on 2 mm LinuxCNC refuses it.
                      ControllerCase{
                          "FourMicronsOnALargeRadius", {100004, 0}, 50000, 0, 0.001, true},
                      ControllerCase{"FourMicronsOnASmallRadius", {4004, 0}, 2000, 0, 0.001, false},
                      // 0.1% of the radius, but past GRBL's 0.005 mm.
                      ControllerCase{"PastFiveMicrons", {20020, 0}, 10000, 0, 0.001, false},
                      // Two ten-thousandths of an inch are 0.005 mm: on a quarter inch, refused.
                      ControllerCase{"InInches", {5002, 0}, 2500, 0, 0.00254, false},
                      ControllerCase{"NoRadius", {0, 0}, 0, 0, 0.001, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
