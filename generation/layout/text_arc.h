#pragma once

// Text bent onto a circle: each line's baseline on a circle of its own around one centre, its
// glyphs placed by their advance along it and every point of them bent with it.

#include <cstddef>
#include <string>
#include <vector>

#include "generation/fonts/plane_point.h"
#include "generation/layout/text_layout.h"

namespace scrivafresa {

// The circles of a laid-out text, in the text's frame (pixels, y down).
struct TextArc {
    double radius = 0;  // the first line's circle; negative: the text reads along the inside
    double turn = 0;    // radians the text's centre turns counterclockwise from the top (bottom)
    double middle = 0;  // x of the straight text's centre, which lands on the turned top
    double firstBaseline = 0;
    std::vector<LaidOutLine> lines;
    PlanePoint centre;  // of every line's circle
};

struct ArcFit {
    TextArc arc;
    std::string problem;  // when set, the text cannot be bent onto the circle; says why
};

// The circles of `layout` for the radius and turn of `settings` (which bends when its radius
// is not 0). Refused: a line whose circle would have no radius left, or a line longer than
// its circle.
ArcFit FitArc(const TextLayout& layout, const LayoutSettings& settings);

// The line that character `character` of the text lies on; a character past the last (a bar)
// by its height `y`.
std::size_t LineOf(const TextArc& arc, std::size_t character, double y);

// Where point (x, y) of line `line` of the straight text goes on the arc: its height above the
// line's baseline becomes its distance out from the line's circle (in from it, inside), and its
// x the arc length from the text's centre along that circle.
PlanePoint BendPoint(const TextArc& arc, std::size_t line, double x, double y);

// The radius of a line's circle: lines below the first move in on a text read along the
// outside, and out on one read along the inside.
double LineRadius(const TextArc& arc, std::size_t line);

// How far point (x, y) of the straight text lies from the centre once bent: at or below 0, the
// point would pass through the centre.
double BentRadius(const TextArc& arc, double y);

}  // namespace scrivafresa
