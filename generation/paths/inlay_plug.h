#pragma once

#include "generation/layout/text_layout.h"
#include "generation/paths/job_border.h"
#include "generation/paths/toolpath.h"

namespace scrivafresa {

// How an inlay's plug is carved, in pixels: the V-bit (its included angle in degrees and flat
// tip), the plug's start below its surface and its V depth below the start.
struct PlugCut {
    double bitAngle = 90;
    double tipWidth = 0;
    double start = 0;
    double depth = 0;
    double tolerance = 0.02;  // how far the border's rounded corners may stray, pixels
    // The end mill that clears the floor in a program of its own (its diameter); 0: the V-bit
    // clears it.
    double clearTool = 0;
};

// The V-bit's cuts of an inlay's plug, in the glyphs' frame (not yet mirrored): the medial axis
// of the area between the border (`margin` pixels outside `text`, corners of `radius`) and the
// glyphs, each point as deep as the bit must go to touch both at the start, plus the start;
// capped at start + depth, where the floor is cleared flat in passes after them (group 1).
// The area's outer edge lies the bit's reach at the start (start × the flank's slope) inside
// the border, so that nothing is cut beyond it at the surface: a margin no wider than that
// reach leaves nothing to carve. A flat tip keeps the flanks on the same cone lines, off the
// letters where the area is narrower than the tip, and also cuts the pocket's cuts turned
// over, so that the letters' narrow parts end flat where the pocket's floor is flat. Every path
// carries character 0. With an end mill, the V-bit cuts the floor only where the mill cannot
// reach and along its edge, where the floor's first pass shapes the letters' flanks.
ToolPaths PlugPaths(const PlacedGlyphs& glyphs, const PathBox& text, double margin, double radius,
                    const PlugCut& cut);

// The end mill's passes that clear the plug's floor at its full depth (group 1, outer first):
// rings inwards from where the V-bit's cut reaches the full depth, the mill's edge on it.
// Empty without an end mill, or where the floor is narrower than the mill.
ToolPaths PlugFloorPaths(const PlacedGlyphs& glyphs, const PathBox& text, double margin,
                         double radius, const PlugCut& cut);

}  // namespace scrivafresa
