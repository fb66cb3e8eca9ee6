#pragma once

// An inlay's depths as a user gives them, and the depths the two halves are cut with: what is
// not given takes the usual 3 : 2 : 1 rule's value in the program's units.

#include <optional>

#include "generation/program/engraving_program.h"

namespace scrivafresa {

// Program units; none: the default.
struct InlayDepthsGiven {
    std::optional<double> depth = std::nullopt;      // the pocket's V depth, D
    std::optional<double> glueGap = std::nullopt;    // G
    std::optional<double> flat = std::nullopt;       // F
    std::optional<double> plugStart = std::nullopt;  // S
    bool operator==(const InlayDepthsGiven&) const = default;
};

struct InlayDepths {
    double depth = 0;
    double glueGap = 0;
    double flat = 0;
    // How deep the plug's carving starts below its surface: D - G - F unless given, and then
    // possibly below 0 (a plug that cannot be cut).
    double plugStart = 0;
};

// 5 mm or 0.2 in; 0.5 mm or 0.02 in.
double DefaultInlayDepth(ProgramUnits units);
double DefaultGlueGap(ProgramUnits units);

// The depths with their defaults: F is a third of D, S is D - G - F.
InlayDepths SettleInlayDepths(const InlayDepthsGiven& given, ProgramUnits units);

// The tallest ridge the pocket's floor may keep between its passes: the plug, pressed in until
// its flanks touch, brings its face down to S, and the ridges stay the glue gap below it (F
// with the usual rule); never less than a twentieth of D.
double PocketFloorRidge(const InlayDepths& depths);

// How far beyond the letters a V-bit of `bitAngle` degrees reaches at the plug's surface when
// its cut starts `plugStart` below it: the plug's border must be wider.
double PlugReach(double plugStart, double bitAngle);

}  // namespace scrivafresa
