#include "generation/paths/toolpath_order.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "generation/paths/path_order.h"
#include "generation/paths/point_limit.h"

namespace scrivafresa {
namespace {

// A path's curves once its points are run backwards (when `reversed`) and then begun at
// `start`. A curve that the new start falls inside of is dropped: its points are cut as they are.
// One that ends where the path now starts ends at the path's closing point, one past the last.
void TurnCurves(ToolPath& path, bool reversed, std::size_t start) {
    const std::size_t n = path.points.size();
    auto turned = [&](std::size_t i) {
        i %= n;  // a closed path's closing point is its first
        if (reversed) i = n - 1 - i;
        return (i + n - start) % n;
    };
    std::erase_if(path.curves, [&](PathCurve& curve) {
        if (curve.last > n || curve.first >= curve.last) return true;
        const std::size_t first = turned(reversed ? curve.last : curve.first);
        const std::size_t last = turned(reversed ? curve.first : curve.last);
        if (reversed)
            std::reverse(curve.controls.begin(),
                         curve.controls.begin() + static_cast<std::ptrdiff_t>(curve.degree) + 1);
        curve.first = first;
        curve.last = last == 0 ? n : last;
        return curve.last <= curve.first;
    });
}

PlanePoint Plane(const OutlinePoint& point) {
    return {static_cast<double>(point.x), static_cast<double>(point.y)};
}

// Points [begin, end) of the outline.
struct Figure {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool closed = false;
};

// The figures in outline order; empty when a point lies outside any figure.
std::vector<Figure> FiguresOf(const TextOutline& outline) {
    std::vector<Figure> figures;
    bool open = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const OutlinePoint& point = outline[i];
        if (StartsFigure(point)) {
            if (open) figures.back().end = i;
            figures.push_back({i, i + 1});
            open = true;
        } else if (!open) {
            return {};
        }
        figures.back().end = i + 1;
        if (ClosesFigure(point)) {
            figures.back().closed = true;
            open = false;
        }
    }
    return figures;
}

// How many points a closed figure goes round: its last point is left out where it repeats the
// first, since the closing cut already comes back there.
std::size_t CycleLength(const TextOutline& outline, const Figure& figure) {
    const std::size_t count = figure.end - figure.begin;
    const OutlinePoint& first = outline[figure.begin];
    const OutlinePoint& last = outline[figure.end - 1];
    return count > 1 && first.x == last.x && first.y == last.y ? count - 1 : count;
}

// How the ordering may run a figure, or nothing when the program writes none of its points.
// `starts` keeps a closed figure's start points; it never grows past the outline's size.
std::optional<PathEnds> EndsOf(const TextOutline& outline, const Figure& figure,
                               std::vector<PlanePoint>& starts) {
    std::optional<std::size_t> firstWritten, lastWritten;
    std::size_t written = 0;
    for (std::size_t i = figure.begin; i < figure.end; ++i) {
        if (!IsWritten(outline[i])) continue;
        if (!firstWritten) firstWritten = i;
        lastWritten = i;
        ++written;
    }
    if (!firstWritten) return std::nullopt;
    PathEnds ends;
    ends.start = Plane(outline[*firstWritten]);
    ends.end = Plane(outline[*lastWritten]);
    if (!figure.closed) {
        // Run backwards, an open figure joins the same pairs of neighbouring points.
        ends.turn = PathTurn::Reversible;
    } else if (written == figure.end - figure.begin) {
        ends.turn = PathTurn::AnyStart;
        const std::size_t cycle = CycleLength(outline, figure);
        const std::size_t first = starts.size();
        for (std::size_t i = 0; i < cycle; ++i) starts.push_back(Plane(outline[figure.begin + i]));
        ends.starts = std::span<const PlanePoint>(starts).subspan(first, cycle);
    } else if (*firstWritten == figure.begin && *lastWritten == figure.end - 1) {
        ends.end = ends.start;  // the closing cut comes back to the first point
    }
    return ends;
}

void AppendFigure(const TextOutline& outline, const Figure& figure, const PathVisit& visit,
                  TextOutline& ordered) {
    if (visit.reversed) {
        for (std::size_t i = figure.end; i > figure.begin; --i) {
            OutlinePoint point = outline[i - 1];
            point.type = i - 1 == figure.end - 1 ? PT_MOVETO : PT_LINETO;
            ordered.push_back(point);
        }
    } else if (visit.start != 0) {
        const std::size_t cycle = CycleLength(outline, figure);
        for (std::size_t k = 0; k < cycle; ++k) {
            OutlinePoint point = outline[figure.begin + (visit.start + k) % cycle];
            point.type = k == 0 ? PT_MOVETO : PT_LINETO;
            ordered.push_back(point);
        }
        ordered.back().type |= PT_CLOSEFIGURE;
    } else {
        ordered.insert(ordered.end(), outline.begin() + static_cast<std::ptrdiff_t>(figure.begin),
                       outline.begin() + static_cast<std::ptrdiff_t>(figure.end));
    }
}

}  // namespace

TextOutline OrderFiguresForShortRapids(const TextOutline& outline) {
    const std::vector<Figure> figures = FiguresOf(outline);
    if (figures.empty()) return outline;

    std::vector<PathEnds> paths;
    std::vector<PlanePoint> starts;
    starts.reserve(outline.size());     // never moved: the paths point into it
    std::vector<std::size_t> figureOf;  // the figure of each path
    paths.reserve(figures.size());
    figureOf.reserve(figures.size());
    std::vector<std::size_t> unwritten;
    std::int32_t lowest = 0;  // the program's Y 0
    for (const OutlinePoint& point : outline)
        if (IsWritten(point)) lowest = std::max(lowest, point.y);
    for (std::size_t f = 0; f < figures.size(); ++f) {
        std::optional<PathEnds> ends = EndsOf(outline, figures[f], starts);
        if (!ends) {
            unwritten.push_back(f);
            continue;
        }
        paths.push_back(*ends);
        figureOf.push_back(f);
    }

    const std::vector<PathVisit> order =
        OrderForShortMoves(paths, {0.0, static_cast<double>(lowest)});
    TextOutline ordered;
    ordered.reserve(outline.size());
    for (const PathVisit& visit : order)
        AppendFigure(outline, figures[figureOf[visit.path]], visit, ordered);
    for (std::size_t f : unwritten) AppendFigure(outline, figures[f], {}, ordered);
    return ordered;
}

ToolPaths OrderToolPathsForShortRapids(const ToolPaths& paths, PathPoint origin,
                                       double pointLimit) {
    std::vector<PathEnds> ends;
    std::vector<std::size_t> pathOf;
    ends.reserve(paths.size());
    pathOf.reserve(paths.size());
    // Paths the program leaves out take no moves: counted in the order, they could make it
    // look shorter than the order as it is while the program's moves are longer.
    std::vector<std::size_t> leftOut;
    std::size_t points = 0;
    for (const ToolPath& path : paths) points += path.closed ? path.points.size() : 0;
    std::vector<PlanePoint> starts;
    starts.reserve(points);  // never moved: the paths point into it
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const ToolPath& path = paths[i];
        if (path.points.empty() || !IsWritten(path, pointLimit)) {
            leftOut.push_back(i);
            continue;
        }
        PathEnds e;
        e.start = {path.points.front().x, path.points.front().y};
        e.end = {path.points.back().x, path.points.back().y};
        e.group = path.group;
        if (path.closed) {
            e.turn = PathTurn::AnyStart;
            const std::size_t first = starts.size();
            for (const PathPoint& p : path.points) starts.push_back({p.x, p.y});
            e.starts = std::span<const PlanePoint>(starts).subspan(first, path.points.size());
        } else if (path.depth == PathDepth::Varying &&
                   path.points.front().depth < path.points.back().depth) {
            // Started at its shallow end: run backwards, the bit would plunge to the deep one.
            e.turn = PathTurn::AsGiven;
        } else {
            e.turn = PathTurn::Reversible;
        }
        ends.push_back(e);
        pathOf.push_back(i);
    }

    ToolPaths ordered;
    ordered.reserve(paths.size());
    for (const PathVisit& visit : OrderForShortMoves(ends, {origin.x, origin.y})) {
        ToolPath path = paths[pathOf[visit.path]];
        if (visit.reversed) std::reverse(path.points.begin(), path.points.end());
        std::rotate(path.points.begin(),
                    path.points.begin() + static_cast<std::ptrdiff_t>(visit.start),
                    path.points.end());
        if (!path.curves.empty()) TurnCurves(path, visit.reversed, visit.start);
        ordered.push_back(std::move(path));
    }
    for (std::size_t i : leftOut) ordered.push_back(paths[i]);
    return ordered;
}

}  // namespace scrivafresa
