#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "generation/fonts/plane_point.h"

namespace scrivafresa {

// How the tool may run through a path without changing which segments it cuts.
enum class PathTurn {
    AsGiven,     // only from `start` to `end`
    Reversible,  // an open path: also from `end` back to `start`
    AnyStart,    // a closed path: from any of `starts` round to the same point
};

// A path as the ordering sees it: where it is entered and where it is left.
struct PathEnds {
    PlanePoint start;
    PlanePoint end;  // not read for AnyStart: such a path ends where it starts
    PathTurn turn = PathTurn::AsGiven;
    // AnyStart only: every point the path may start at; index 0 is `start`. Kept by the caller
    // (one buffer for all paths, not an allocation per path) for as long as the ordering runs.
    std::span<const PlanePoint> starts;
    // Paths sharing a group above 0 are run one after the other in the order given, each as
    // given, and move in the order as one; 0 is a path on its own.
    int group = 0;
};

// One path in the order: which one, whether it is run backwards (Reversible only), and at which
// of its `starts` it begins (AnyStart only).
struct PathVisit {
    std::size_t path = 0;
    bool reversed = false;
    std::size_t start = 0;
    bool operator==(const PathVisit&) const = default;
};

// Every path once, in the order given, each as given.
std::vector<PathVisit> GivenOrder(std::size_t paths);

// An order of the paths with short moves between them, starting from `origin`: nearest
// neighbour, then 2-opt and a choice of start points and directions; for so many paths that
// these would take too long, nearest neighbour through a tree of the paths' boxes and one
// choice of start points. Never longer in moves than the given order, which it returns when it
// finds nothing shorter. Deterministic, and bounded in time however many paths there are.
std::vector<PathVisit> OrderForShortMoves(const std::vector<PathEnds>& paths, PlanePoint origin);

// The length of the straight moves from `origin` to the first path and from each path's end to
// the next one's start.
double MovesLength(const std::vector<PathEnds>& paths, const std::vector<PathVisit>& order,
                   PlanePoint origin);

}  // namespace scrivafresa
