#include "generation/program/arc_fitting.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <optional>

namespace scrivafresa {
namespace {

// A run is followed this many points at most: the fit is checked point by point at each length,
// and a glyph's curve turns far sooner.
constexpr std::size_t kLongestRun = 400;
// Less than a full turn, so that the controller's reading of the centre and the end can only
// be the arc that was fitted.
constexpr double kMostSweep = 1.8 * std::numbers::pi;
// Arcs wider than this many steps are as good as straight, and their offsets would lengthen
// the line past what a controller's buffer takes.
constexpr double kWidestRadius = 1e7;

struct Centre {
    double x = 0;
    double y = 0;
};

// Lengths here are far from overflowing: the plain root is several times faster than hypot.
double Hypot(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// The circle through three points, or nothing when they lie on one line.
std::optional<Centre> Circumcentre(const ArcPoint& a, const ArcPoint& b, const ArcPoint& c) {
    // Relative to a, so that large coordinates keep their precision.
    const double bx = double(b.x - a.x), by = double(b.y - a.y);
    const double cx = double(c.x - a.x), cy = double(c.y - a.y);
    const double d = 2 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    if (std::abs(d) < 1e-9 * (b2 + c2)) return std::nullopt;
    return Centre{double(a.x) + (cy * b2 - by * c2) / d, double(a.y) + (bx * c2 - cx * b2) / d};
}

// How far a step from q to p (about a circle's centre), and its middle, lie off the circle.
double StepStraying(double qx, double qy, double px, double py, double radius) {
    return std::max(std::abs(Hypot(px, py) - radius),
                    std::abs(Hypot((px + qx) / 2, (py + qy) / 2) - radius));
}

// How far the points from `first` to `last`, and the middles of the segments between them,
// lie from the circle about (cx, cy) through points[first]; infinite when they do not each turn
// on the same way around it. A run found to stray more than `beyond` is given up as infinitely
// far: a caller that asks only whether it strays more need not follow it to the end.
double Straying(const std::vector<ArcPoint>& points, std::size_t first, std::size_t last, double cx,
                double cy, bool clockwise, double beyond) {
    const ArcPoint& a = points[first];
    const double radius = Hypot(double(a.x) - cx, double(a.y) - cy);
    const double sense = clockwise ? -1 : 1;
    double worst = 0;
    double qx = double(a.x) - cx, qy = double(a.y) - cy;
    for (std::size_t k = first + 1; k <= last; ++k) {
        const double px = double(points[k].x) - cx, py = double(points[k].y) - cy;
        worst = std::max(worst, StepStraying(qx, qy, px, py, radius));
        if (!(sense * (qx * py - qy * px) > 0) || worst > beyond) return INFINITY;
        qx = px, qy = py;
    }
    return worst;
}

// Whether the run from `first` to `last` (at most kLongestRun points on) follows the arc about
// (cx, cy) through points[first]: it strays no more than the tolerance (as Straying has it),
// turns through less than kMostSweep, and deepens in proportion to the angle turned, within
// the tolerance. The angles are summed step by step, once for both the sweep and the depths; a
// run at one depth needs them only when a bound on its turn comes near kMostSweep.
bool FollowsArc(const std::vector<ArcPoint>& points, std::size_t first, std::size_t last, double cx,
                double cy, bool clockwise, double tolerance) {
    assert(last - first <= kLongestRun);
    const ArcPoint& a = points[first];
    const double radius = Hypot(double(a.x) - cx, double(a.y) - cy);
    const double sense = clockwise ? -1 : 1;
    const double rise = double(points[last].depth - a.depth);
    // The angle turned up to each point of a helix.
    std::array<double, kLongestRun + 1> turnedTo;
    double worst = 0, turned = 0;
    // Above the turn: a step of less than a right angle turns atan(cross / dot), no more than
    // cross / dot; a wider one less than half a turn.
    double bound = 0;
    double qx = double(a.x) - cx, qy = double(a.y) - cy;
    for (std::size_t k = first + 1; k <= last; ++k) {
        const double px = double(points[k].x) - cx, py = double(points[k].y) - cy;
        worst = std::max(worst, StepStraying(qx, qy, px, py, radius));
        const double cross = sense * (qx * py - qy * px);
        if (!(cross > 0) || worst > tolerance) return false;
        const double dot = qx * px + qy * py;
        if (rise != 0) {
            turned += std::atan2(cross, dot);
            turnedTo[k - first] = turned;
        } else {
            bound += dot > 0 ? cross / dot : std::numbers::pi;
        }
        qx = px, qy = py;
    }
    if (rise == 0) {
        for (std::size_t k = first + 1; k < last; ++k)
            if (std::abs(double(points[k].depth - a.depth)) > tolerance) return false;
        // The bound leaves room for far more than the rounding of the sum it stands for.
        if (bound * (1 + 1e-6) < kMostSweep) return true;
        qx = double(a.x) - cx, qy = double(a.y) - cy;
        for (std::size_t k = first + 1; k <= last; ++k) {
            const double px = double(points[k].x) - cx, py = double(points[k].y) - cy;
            turned += std::atan2(sense * (qx * py - qy * px), qx * px + qy * py);
            qx = px, qy = py;
        }
        return turned < kMostSweep;
    }
    if (turned >= kMostSweep) return false;
    for (std::size_t k = first + 1; k < last; ++k) {
        const double expected = double(a.depth) + rise * turnedTo[k - first] / turned;
        if (std::abs(double(points[k].depth) - expected) > tolerance) return false;
    }
    return true;
}

// The arc from points[first] to points[last] as it would be written, or nothing when it strays
// from any of their points or the segments between them, doubles back, turns too far, does not
// deepen evenly or would be refused by a controller. Of the circles through both ends, the one
// that strays least: its centre is sought along the chord's perpendicular, starting from the
// circle through the middle point.
std::optional<FittedArc> ArcThrough(const std::vector<ArcPoint>& points, std::size_t first,
                                    std::size_t last, const ArcRules& rules) {
    const ArcPoint& a = points[first];
    const ArcPoint& b = points[(first + last) / 2];
    const ArcPoint& c = points[last];
    const std::optional<Centre> through = Circumcentre(a, b, c);
    if (!through) return std::nullopt;
    const double cross =
        double(b.x - a.x) * double(c.y - b.y) - double(b.y - a.y) * double(c.x - b.x);
    FittedArc arc{first, last};
    arc.clockwise = cross < 0;

    // Centres on the chord's perpendicular, by how far the arc bulges from the chord.
    const double mx = (double(a.x) + double(c.x)) / 2, my = (double(a.y) + double(c.y)) / 2;
    const double chord = Hypot(double(c.x - a.x), double(c.y - a.y));
    if (chord == 0) return std::nullopt;
    const double nx = -double(c.y - a.y) / chord, ny = double(c.x - a.x) / chord;
    const double half = chord / 2;
    // The side of the chord the arc bulges to, and how far: a bulge h over a half chord c puts
    // the centre (h^2 - c^2) / 2h from the chord's middle towards the bulge.
    const double side = (double(b.x) - mx) * nx + (double(b.y) - my) * ny >= 0 ? 1 : -1;
    auto centreOf = [&](double bulge) {
        const double offset = side * (bulge * bulge - half * half) / (2 * bulge);
        return Centre{mx + nx * offset, my + ny * offset};
    };
    const double offset0 = (through->x - mx) * nx + (through->y - my) * ny;
    const double bulge0 = Hypot(half, offset0) + side * offset0;
    auto strays = [&](double bulge, double beyond) {
        const Centre at = centreOf(bulge);
        return Straying(points, first, last, at.x, at.y, arc.clockwise, beyond);
    };
    double bulge = bulge0;
    // A circle through the middle point that strays more than twice the tolerance is past
    // what the best circle through the ends can mend.
    double least = strays(bulge0, 2 * rules.tolerance);
    if (least > rules.tolerance && least < 2 * rules.tolerance && last - first > 2 && bulge0 > 0) {
        double lo = bulge0 * 0.5, hi = bulge0 * 1.5;
        for (int round = 0; round < 16; ++round) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            // Once the second circle strays further than the first, how much further is moot.
            const double first1 = strays(m1, INFINITY);
            if (first1 < strays(m2, first1))
                hi = m2;
            else
                lo = m1;
        }
        bulge = (lo + hi) / 2;
        least = strays(bulge, rules.tolerance);
    }
    if (!(least <= rules.tolerance)) return std::nullopt;
    const Centre centre = centreOf(bulge);
    const double radius = Hypot(centre.x - double(a.x), centre.y - double(a.y));
    if (radius < 2 * rules.tolerance || radius > kWidestRadius) return std::nullopt;

    // The offsets as written: of the whole steps around the centre, the one whose distances to
    // the start and the end differ least.
    const std::int64_t i0 = std::llround(centre.x - double(a.x));
    const std::int64_t j0 = std::llround(centre.y - double(a.y));
    double leastDifference = INFINITY;
    for (std::int64_t di = -1; di <= 1; ++di)
        for (std::int64_t dj = -1; dj <= 1; ++dj) {
            const double i = double(i0 + di), j = double(j0 + dj);
            const double difference =
                std::abs(Hypot(i, j) - Hypot(double(c.x - a.x) - i, double(c.y - a.y) - j));
            if (difference < leastDifference)
                leastDifference = difference, arc.i = i0 + di, arc.j = j0 + dj;
        }
    if (!ControllersTakeArc(a, c, arc.i, arc.j, rules.mmPerStep)) return std::nullopt;

    // Checked again about the centre as written; a helix deepens in proportion to the angle
    // turned.
    if (!FollowsArc(points, first, last, double(a.x + arc.i), double(a.y + arc.j), arc.clockwise,
                    rules.tolerance))
        return std::nullopt;
    return arc;
}

}  // namespace

bool ControllersTakeArc(ArcPoint start, ArcPoint end, std::int64_t i, std::int64_t j,
                        double mmPerStep) {
    const double fromStart = Hypot(double(i), double(j)) * mmPerStep;
    const double toEnd =
        Hypot(double(end.x - start.x - i), double(end.y - start.y - j)) * mmPerStep;
    if (!(fromStart > 0.001)) return false;
    const double difference = std::abs(toEnd - fromStart);
    const double smaller = std::min(fromStart, toEnd);
    return difference <= 0.001 || (difference <= 0.005 && difference <= 0.001 * smaller);
}

namespace {

// The longest arc from points[first]: lengths doubled while they fit, then halved between the
// last that fitted and the first that did not.
std::optional<FittedArc> LongestArc(const std::vector<ArcPoint>& points, std::size_t first,
                                    const ArcRules& rules) {
    if (first + 2 >= points.size()) return std::nullopt;
    const std::size_t end = std::min(points.size() - 1, first + kLongestRun);
    std::optional<FittedArc> longest = ArcThrough(points, first, first + 2, rules);
    if (!longest) return std::nullopt;
    std::size_t fits = first + 2, fails = end + 1;
    for (std::size_t span = 4; first + span <= end; span *= 2) {
        std::optional<FittedArc> arc = ArcThrough(points, first, first + span, rules);
        if (!arc) {
            fails = first + span;
            break;
        }
        longest = arc, fits = first + span;
    }
    if (fails == end + 1 && fits < end) {
        if (std::optional<FittedArc> arc = ArcThrough(points, first, end, rules))
            longest = arc, fits = end;
        else
            fails = end;
    }
    while (fails - fits > 1) {
        const std::size_t middle = (fits + fails) / 2;
        if (std::optional<FittedArc> arc = ArcThrough(points, first, middle, rules))
            longest = arc, fits = middle;
        else
            fails = middle;
    }
    return longest;
}

}  // namespace

std::vector<FittedArc> FitArcs(const std::vector<ArcPoint>& points, const ArcRules& rules) {
    std::vector<FittedArc> arcs;
    std::size_t first = 0;
    std::optional<FittedArc> longest = LongestArc(points, first, rules);
    while (first + 2 < points.size()) {
        if (!longest) {
            longest = LongestArc(points, ++first, rules);
            continue;
        }
        // Ending a few points short may let the next arc reach further: of the ends that do,
        // the one from which the next arc reaches furthest.
        FittedArc chosen = *longest;
        std::optional<FittedArc> next = LongestArc(points, chosen.last, rules);
        auto reach = [](const std::optional<FittedArc>& arc, std::size_t from) {
            return arc ? arc->last : from;
        };
        for (std::size_t back = 1; back <= rules.lookBack && longest->last >= first + 2 + back;
             ++back) {
            const std::size_t end = longest->last - back;
            std::optional<FittedArc> shorter = ArcThrough(points, first, end, rules);
            if (!shorter) continue;
            std::optional<FittedArc> after = LongestArc(points, end, rules);
            if (reach(after, end) > reach(next, chosen.last)) chosen = *shorter, next = after;
        }
        arcs.push_back(chosen);
        first = chosen.last;
        longest = next;
    }
    return arcs;
}

}  // namespace scrivafresa
