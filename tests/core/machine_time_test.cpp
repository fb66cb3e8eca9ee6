#include "generation/program/machine_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace scrivafresa {
namespace {

// Axes fast enough that the feed alone sets the rate; 10 mm/s² on each, as GRBL's default.
MachineLimits FastAxes() {
    MachineLimits limits;
    limits.maxRate = {6000, 6000, 6000};
    return limits;
}

double Seconds(const std::string& program, const MachineLimits& limits = FastAxes()) {
    return MachineMinutes(program, limits, 0) * 60;
}

// The time of a move from rest to rest at most at v, accelerating at a, over l.
double RestToRest(double l, double v, double a) {
    if (l >= v * v / a) return l / v + v / a;
    return 2 * std::sqrt(l / a);
}

// From `entry` up to v, down to `exit` at the end of l.
double Trapezoid(double l, double v, double a, double entry, double exit) {
    const double up = (v * v - entry * entry) / (2 * a), down = (v * v - exit * exit) / (2 * a);
    if (up + down <= l) return (v - entry) / a + (v - exit) / a + (l - up - down) / v;
    const double peak = std::sqrt(a * l + (entry * entry + exit * exit) / 2);
    return (peak - entry) / a + (peak - exit) / a;
}

struct MoveCase {
    const char* name;
    const char* program;
    double seconds;  // worked out by hand
};

class MachineTime : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MachineTime, MatchesTheTimeWorkedOutByHand) {
    EXPECT_NEAR(Seconds(GetParam().program), GetParam().seconds, GetParam().seconds * 0.005);
}

// At F600 (10 mm/s) and 10 mm/s²: 1 s and 5 mm to reach the feed, as much to stop.
INSTANTIATE_TEST_SUITE_P(
    Moves, MachineTime,
    ::testing::Values(
        // 100 mm: 5 up, 90 at 10 mm/s, 5 down.
        MoveCase{"Trapezoid", "G21\nG1 X100 F600\n", 1 + 9 + 1},
        // 4 mm never reach the feed: up to √(10·4) = 6.32 mm/s half way, and down again.
        MoveCase{"Triangle", "G21\nG1 X4 F600\n", 2 * std::sqrt(40.0) / 10},
        // A wait counts, and the moves before it stop.
        MoveCase{"Dwell", "G21\nG1 X100 F600\nG4 P2.5\nG1 X200\n", 2 * 11 + 2.5},
        // Inches are turned into mm: 1 in at 10 in/min is 25.4 mm at 4.233 mm/s.
        MoveCase{"Inches", "G20\nG1 X1 F10\n", 1 / (10 / 60.0) + (254 / 60.0) / 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Each profile's own rates and accelerations: 100 mm along X and 10 mm down Z at F6000, from
// rest to rest (l / v + v / a while l reaches v² / a), v capped by the axis's rate.
struct ProfileCase {
    const char* machine;
    double xSeconds;
    double zSeconds;
};

class ProfileTime : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileTime, RunsAtTheProfilesRatesAndAccelerations) {
    const MachineProfile* profile = FindMachineProfile(GetParam().machine);
    ASSERT_NE(profile, nullptr);
    const MachineLimits limits = ProfileLimits(profile->kinematics);
    EXPECT_NEAR(Seconds("G21\nG1 X100 F6000\n", limits), GetParam().xSeconds, 0.001);
    if (GetParam().zSeconds > 0) {
        EXPECT_NEAR(Seconds("G21\nG1 Z-10 F6000\n", limits), GetParam().zSeconds, 0.001);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileTime,
    ::testing::Values(
        // X 500 mm/min (8.33 mm/s) at 10 mm/s², Z the same.
        ProfileCase{"grbl", 100 / (500 / 60.0) + (500 / 60.0) / 10,
                    10 / (500 / 60.0) + (500 / 60.0) / 10},
        // X 3000 mm/min (50 mm/s) at 100; Z 1000 (16.7 mm/s) at 50.
        ProfileCase{"grblhal", 2 + 0.5, 10 / (1000 / 60.0) + (1000 / 60.0) / 50},
        ProfileCase{"fluidnc", 2 + 0.5, 10 / (1000 / 60.0) + (1000 / 60.0) / 50},
        // X 50 mm/s at 300; Z 25 mm/s at 150.
        ProfileCase{"linuxcnc", 2 + 50 / 300.0, 10 / 25.0 + 25 / 150.0},
        // X 2000 mm/min (33.3 mm/s) at 200; Z 16.7 mm/s at 100.
        ProfileCase{"mach3", 3 + (100 / 3.0) / 200, 10 / (1000 / 60.0) + (1000 / 60.0) / 100},
        // X 50 mm/s at 1000; Z 300 mm/min (5 mm/s) at 500.
        ProfileCase{"smoothie", 2 + 0.05, 2 + 5 / 500.0},
        // X 50 mm/s at 500; Z 5 mm/s at 100.
        ProfileCase{"marlin", 2 + 0.1, 2 + 5 / 100.0},
        // X 50 mm/s at 500; no Z.
        ProfileCase{"laser", 2 + 0.1, 0}),
    [](const auto& info) { return std::string(info.param.machine); });

// Through a corner the tool keeps within the junction deviation δ of it: at the speed
// √(a·δ·sin(θ/2) / (1 − sin(θ/2))), θ the angle between the two moves and a the acceleration
// along the corner's bisector (the axes' 10 mm/s² limit it to 10 / cos(φ) along a direction
// at φ to the nearer axis; so they limit each move's own acceleration).
TEST(MachineTimeTest, SlowsAtCornersToTheJunctionSpeed) {
    struct Corner {
        double theta;  // degrees between the moves
        const char* program;
        double bisectorAcceleration;
        double secondAcceleration;
    };
    // 90°: along X then Y; the bisector runs at 45° to both axes.
    // 150°: along X then at 30° to it; the change of direction is at 105° to X, 15° off Y.
    const double cos30 = std::cos(std::numbers::pi / 6), sin30 = 0.5;
    const std::string turn150 = "G21\nG1 X20 F600\nG1 X" + std::to_string(20 + 20 * cos30) + " Y" +
                                std::to_string(20 * sin30) + "\n";
    for (const Corner& corner :
         {Corner{90, "G21\nG1 X20 F600\nG1 X20 Y20\n", 10 / std::cos(std::numbers::pi / 4), 10},
          Corner{150, turn150.c_str(), 10 / std::cos(15 * std::numbers::pi / 180), 10 / cos30}}) {
        SCOPED_TRACE(corner.theta);
        const double half = std::sin(corner.theta / 2 * std::numbers::pi / 180);
        const double v = std::sqrt(corner.bisectorAcceleration * 0.01 * half / (1 - half));
        const double expected =
            Trapezoid(20, 10, 10, 0, v) + Trapezoid(20, 10, corner.secondAcceleration, v, 0);
        EXPECT_NEAR(Seconds(corner.program), expected, expected * 0.005);
    }
}

// A straight run of 100 moves of 0.1 mm: the planner holds 16 of them and must be able to stop
// at the end of the last it holds, so it cruises at √(2·a·1.5 mm), not the feed.
TEST(MachineTimeTest, LooksAheadOnlyOverItsBlocks) {
    std::string program = "G21\nG1 F600\n";
    for (int k = 1; k <= 100; ++k) program += "G1 X" + std::to_string(k * 0.1) + "\n";
    const double cruise = std::sqrt(2 * 10 * 1.5);
    const double expected = 2 * cruise / 10 + 7 / cruise;
    EXPECT_NEAR(Seconds(program), expected, expected * 0.005);
    // With room to look over the whole run, it is one 10 mm move.
    MachineLimits farSighted = FastAxes();
    farSighted.plannerBlocks = 200;
    EXPECT_NEAR(Seconds(program, farSighted), RestToRest(10, 10, 10), 0.01);
}

// An arc is split into chords that stray at most the arc tolerance: a circle of radius 5 with a
// tolerance of 1 mm is √(1·(2·5 − 1)) = 3 mm of half chord, so ⌊½·2π·5 / 3⌋ = 5 chords, each
// 2·5·sin(36°) long, turning by 72° (θ = 108°) at each of the 4 corners between them.
TEST(MachineTimeTest, SplitsArcsIntoChordsWithinTheArcTolerance) {
    MachineLimits limits = FastAxes();
    limits.arcTolerance = 1;
    const double chord = 10 * std::sin(std::numbers::pi / 5);
    const double half = std::sin(54 * std::numbers::pi / 180);
    // The corners turn every way: each bisector's acceleration is worked out from its angle.
    double expected = 0;
    std::vector<double> junctions, accelerations;
    for (int k = 1; k < 5; ++k) {
        // Chord k runs from the point at 360°·(k−1)/5 to 360°·k/5 clockwise from (5, 0) about
        // the centre (0, 0); its direction turns by 72° each chord.
        auto direction = [](int c) {
            const double a0 = -2 * std::numbers::pi * (c - 1) / 5;
            const double a1 = -2 * std::numbers::pi * c / 5;
            const double dx = std::cos(a1) - std::cos(a0), dy = std::sin(a1) - std::sin(a0);
            const double n = std::hypot(dx, dy);
            return std::pair{dx / n, dy / n};
        };
        const auto [ax, ay] = direction(k);
        const auto [bx, by] = direction(k + 1);
        accelerations.push_back(std::min(10 / std::abs(ax), 10 / std::abs(ay)));
        if (k == 4) accelerations.push_back(std::min(10 / std::abs(bx), 10 / std::abs(by)));
        const double tx = bx - ax, ty = by - ay, tn = std::hypot(tx, ty);
        const double a = std::min(10 / std::abs(tx / tn), 10 / std::abs(ty / tn));
        junctions.push_back(std::sqrt(a * 0.01 * half / (1 - half)));
    }
    for (int k = 0; k < 5; ++k)
        expected += Trapezoid(chord, 10, accelerations[k], k == 0 ? 0 : junctions[k - 1],
                              k == 4 ? 0 : junctions[k]);
    // The wait stops the rapid to the arc's start first.
    EXPECT_NEAR(Seconds("G21\nG0 X5\nG4 P0\nG1 F600\nG2 X5 Y0 I-5 J0\n", limits) -
                    Seconds("G21\nG0 X5\n", limits),
                expected, expected * 0.005);
}

// G0 runs at the axes' maximum rates (here 500 mm/min), capped by the rapid rate if one is set.
TEST(MachineTimeTest, RapidsRunAtTheAxesRatesOrTheRapidRate) {
    MachineLimits limits;  // GRBL's defaults
    const double v = 500 / 60.0;
    EXPECT_NEAR(Seconds("G21\nG0 X100\n", limits), RestToRest(100, v, 10), 0.01);
    // Diagonally each axis runs at its own rate: √2 times as fast along the move.
    EXPECT_NEAR(Seconds("G21\nG0 X100 Y100\n", limits),
                RestToRest(100 * std::sqrt(2.0), v * std::sqrt(2.0), 10 * std::sqrt(2.0)), 0.01);
    limits.rapidRate = 300;
    EXPECT_NEAR(Seconds("G21\nG0 X100\n", limits), RestToRest(100, 5, 10), 0.01);
}

}  // namespace
}  // namespace scrivafresa
