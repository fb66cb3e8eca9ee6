#pragma once

#include <functional>

#include "generation/paths/toolpath.h"

namespace scrivafresa {

// What a machine takes to move, for weighing a lift against a move at depth: lengths in mm,
// rates in mm/min, accelerations in mm/s². The rates are those the machine reaches: a feed
// above an axis's maximum rate is already capped to it. The defaults are GRBL's.
struct LinkCosts {
    double mmPerPixel = 1;
    double travelHeight = 2;       // how far above the surface the tool lifts
    double engravingDepth = 1;     // how deep a PathDepth::Engraving path is cut, below the surface
    double feed = 300;             // cutting, and moving along a groove already cut
    double plungeFeed = 300;       // entering the work
    double rapidRate = 500;        // moving above the work
    double liftRate = 500;         // lifting out of the work
    double acceleration = 10;      // across the work
    double liftAcceleration = 10;  // up and down
    double junctionDeviation = 0.01;  // how far a turn may be cut short, so how fast it is taken
    // A V-carve branch that runs from a junction out to the outline is left out when the cut
    // it adds reaches no further than this beyond the junction's own cut, in pixels (0: every
    // branch is cut). Its cut is reckoned for a bit whose flanks spread `bitTangent` (the tangent
    // of half its angle) from a flat tip `tipHalf` pixels wide on either side.
    double branchTrim = 0;
    double bitTangent = 1;
    double tipHalf = 0;
};

// The paths each glyph's medial axis was cut in, joined into few long paths: a path goes on
// through a junction down a branch not yet cut, the one with least left beyond it first (so
// that it comes back along the short branches, never along the long one); where none is left at its
// end, it follows the groove already cut, at the groove's own depth, to the nearest branch left,
// whenever that takes less time than a lift, a rapid and a plunge. Each path starts at its shallow
// end. The glyphs are told apart by their paths' `character`; passes of a group above 0, and glyphs
// of one path, are kept as they are, and so is every path that `written` says the program leaves
// out. Every segment of the input is cut, each at its own depth, but the branches that
// `branchTrim` leaves out (never one that holds a point of the paths' extents); the joining moves
// run only over segments cut before them in the same path.
ToolPaths LinkAxisPaths(const ToolPaths& paths, const LinkCosts& costs,
                        const std::function<bool(const ToolPath&)>& written);

}  // namespace scrivafresa
