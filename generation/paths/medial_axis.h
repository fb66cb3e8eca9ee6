#pragma once

#include <optional>
#include <vector>

#include "generation/geometry/glyph_contours.h"
#include "generation/paths/toolpath.h"

namespace scrivafresa {

struct CenterlineSettings {
    // A branch from a junction out to a corner is a spur, and left out, when it is shorter than
    // this many times the clearance (distance to the outline) at the junction.
    double spurLength = 2.0;
    // Branches into convex corners where the outline turns by less than this (degrees) are left
    // out: they only mark the flattening of a curve.
    double cornerTurn = 20.0;
    // How far the sampled curved parts of the axis may stray from the exact curve, in pixels.
    double tolerance = 0.02;
};

constexpr int kMaxClearingPasses = 10000;

struct VCarveSettings {
    // The bit's included angle in degrees (10 to 170).
    double bitAngle = 90.0;
    // The deepest the bit may go, in pixels below the surface; no cap when empty (or not a
    // positive finite number). Where the region is wider than the cone at this depth, its floor
    // is cleared flat in inward passes, at most kMaxClearingPasses of them: a cap so shallow
    // against the glyph's width that it needs more is for the caller to refuse.
    std::optional<double> maxDepth;
    // The width of the bit's flat tip in pixels (0: a sharp V). The cut at a depth is then the
    // tip wider; where the region is narrower than the tip, the tip alone cuts, at the surface.
    double tipWidth = 0;
    // The floor's passes close enough that no ridge between them stands taller than this, in
    // pixels; 0: as far apart as the cut is wide at the surface.
    double floorRidge = 0;
    // Whether a capped cut's floor is cleared at all: false leaves out the flat passes (and the
    // cost of their insets) for a caller that would throw them away.
    bool clearFloor = true;
    // Branches into convex corners where the outline turns by less than this (degrees) are left
    // out: they only mark the flattening of a curve.
    double cornerTurn = 20.0;
    // How far the cut's depth may stray from the exact depth along curved parts, in pixels.
    double tolerance = 0.02;
};

// The centre lines of a glyph, in the contours' frame: as few paths as the medial axis allows,
// closed where it closes on itself (the middle of an O). Every path is PathDepth::Engraving.
// Empty for contours that enclose no area.
ToolPaths CenterlinePaths(const GlyphContours& contours, const CenterlineSettings& settings);

// The V-bit's cuts of a glyph, in the contours' frame: paths along the medial axis with
// PathDepth::Varying, each point as deep as the bit must go for its flanks to touch the
// outline. With a maximum depth, the flat passes that clear the floor come after them and share
// group 1. Empty for contours that enclose no area.
ToolPaths VCarvePaths(const GlyphContours& contours, const VCarveSettings& settings);

}  // namespace scrivafresa
