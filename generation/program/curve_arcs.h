#pragma once

// Arcs and lines fitted to the font's own curves rather than to their flattened points: each
// move keeps within the tolerance of the true curve, measured from the numbers as written.

#include <array>
#include <cstdint>
#include <vector>

#include "generation/program/arc_fitting.h"

namespace scrivafresa {

// A quadratic (three controls) or cubic (four) Bézier curve in steps, Y upward as the program
// has it, not rounded.
struct StepCurve {
    struct Point {
        double x = 0;
        double y = 0;
    };
    std::array<Point, 4> controls{};
    int degree = 2;
};

// One move along a run of curves: a line, or an arc whose centre lies at (i, j) from the
// move's start, to `end` as written.
struct CurveMove {
    ArcPoint end;
    bool arc = false;
    bool clockwise = false;  // G2; else G3
    std::int64_t i = 0;
    std::int64_t j = 0;
};

// The moves that cut a run of curves, each joined to the next, from `start` to `end` (their
// first and last points as written). Every point of every move lies within the rules'
// tolerance of the curves, and of each arc the controllers take what is written; where no
// arc does, lines. The depth stays that of `start`.
std::vector<CurveMove> FitCurveArcs(ArcPoint start, ArcPoint end,
                                    const std::vector<StepCurve>& curves, const ArcRules& rules);

// The moves that cut a closed loop of curves that begins and ends at `start`, begun there or,
// where that takes fewer moves, at another point of the loop (`start` of the answer).
struct ClosedCurveMoves {
    ArcPoint start;
    std::vector<CurveMove> moves;
};
ClosedCurveMoves FitClosedCurveArcs(ArcPoint start, const std::vector<StepCurve>& curves,
                                    const ArcRules& rules);

}  // namespace scrivafresa
