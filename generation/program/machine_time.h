#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "generation/program/machine_profile.h"

namespace scrivafresa {

// What a hobby controller's motion planner allows, in its own units whatever the program's:
// mm, mm/min and mm/s². The defaults are GRBL 1.1's ($110-$112, $120-$122, $11, $12).
struct MachineLimits {
    std::array<double, 3> maxRate{500, 500, 500};    // X, Y, Z
    std::array<double, 3> acceleration{10, 10, 10};  // X, Y, Z
    double junctionDeviation = 0.01;                 // how far a corner may be cut short
    double arcTolerance = 0.002;                     // an arc's chords stray no further
    std::optional<double> rapidRate;                 // a cap on the rapids' rate
    int plannerBlocks = 16;                          // the moves the planner looks ahead
    bool operator==(const MachineLimits&) const = default;
};

// The planner's limits a profile states for its machine.
MachineLimits ProfileLimits(const Kinematics& kinematics);

// How long a controller of GRBL's kind takes to run a program, in minutes: each straight move
// (an arc split into chords within the arc tolerance) runs at its feed (G0 at the axes' maximum
// rates, capped by the rapid rate) with a trapezoidal speed profile, its acceleration and rate
// limited by each axis's along its direction; the speed through a corner is the junction
// deviation's; the planner looks ahead over its blocks and stops at a dwell or a spindle or
// program command. Waits (G4 P seconds) count. Starts at X0 Y0 and `startHeight` at rest.
double MachineMinutes(std::string_view programText, const MachineLimits& limits,
                      double startHeight);

}  // namespace scrivafresa
