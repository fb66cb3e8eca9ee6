/*
 * Settles an inlay's depths from the given values and the unit defaults, then derives the ridge
 * the pocket floor may keep and how far a V-bit reaches at the plug's surface.
 */
#include "generation/program/inlay_depths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scrivafresa {

double DefaultInlayDepth(ProgramUnits units) {
    return units == ProgramUnits::Inches ? 0.2 : 5;
}

double DefaultGlueGap(ProgramUnits units) {
    return units == ProgramUnits::Inches ? 0.02 : 0.5;
}

InlayDepths SettleInlayDepths(const InlayDepthsGiven& given, ProgramUnits units) {
    InlayDepths depths;
    depths.depth = given.depth.value_or(DefaultInlayDepth(units));
    depths.glueGap = given.glueGap.value_or(DefaultGlueGap(units));
    // Defaults in mm: D 5, G 0.5, F about 1.667, S about 2.833.
    depths.flat = given.flat.value_or(depths.depth / 3);
    depths.plugStart = given.plugStart.value_or(depths.depth - depths.glueGap - depths.flat);
    return depths;
}

double PocketFloorRidge(const InlayDepths& depths) {
    // With those defaults D - S - G equals F, about 1.667; the D/20 floor (0.25 mm) holds when a
    // given S leaves less.
    return std::max(depths.depth - depths.plugStart - depths.glueGap, depths.depth / 20);
}

double PlugReach(double plugStart, double bitAngle) {
    // Half the bit's angle, in radians: a 60 degree bit with S 2.833 reaches about 1.636.
    return plugStart * std::tan(bitAngle / 2 * std::numbers::pi / 180);
}

}  // namespace scrivafresa
