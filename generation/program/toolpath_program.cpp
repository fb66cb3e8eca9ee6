#include "generation/program/toolpath_program.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_set>

#include "generation/fonts/engraving_font.h"
#include "generation/paths/on_cores.h"
#include "generation/program/arc_fitting.h"
#include "generation/program/curve_arcs.h"
#include "generation/program/job_figures.h"
#include "generation/program/program_text.h"
#include "generation/program/program_writer.h"

namespace scrivafresa {
namespace {

// A point of a path in the program's numbers: hundredths, y downward, depth below the surface.
struct ScaledPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t depth = 0;
    bool operator==(const ScaledPoint&) const = default;
};

std::int64_t Steps(double pixels, double stepsPerPixel) {
    return std::llround(pixels * stepsPerPixel);
}

void Include(ExtentsBox& box, const ScaledPoint& p) {
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
}

void Lift(ProgramText& text, const ProgramSettings& settings) {
    if (settings.unitSize)
        text.LiftTo(settings.unitSize->travelHeight);
    else
        text.Lift(settings.travelHeight);
}

// The arcs of a path's points, Y flipped as they are written.
std::vector<FittedArc> FitArcsOf(const std::vector<ScaledPoint>& points, std::int64_t flip,
                                 const ArcRules& rules, std::vector<ArcPoint>& arcPoints) {
    arcPoints.clear();
    for (const ScaledPoint& p : points) arcPoints.push_back({p.x, flip - p.y, p.depth});
    return FitArcs(arcPoints, rules);
}

// Points along an arc from `from` to `to` about from + (i, j), as the preview draws it: no more
// than a sixteenth of a turn apart, every point where it crosses the axes through its centre
// (its extremes, which bound the job), and `to` last. The depth changes evenly along it.
const std::vector<ScaledPoint>& ArcVertices(const ScaledPoint& from, const ScaledPoint& to,
                                            std::int64_t i, std::int64_t j, bool clockwise,
                                            std::int64_t flip, std::vector<ScaledPoint>& vertices) {
    // Y upward, as the arc is written.
    const double cx = double(from.x + i), cy = double(flip - from.y + j);
    const double radius = std::sqrt(double(i) * double(i) + double(j) * double(j));
    const double start = std::atan2(-double(j), -double(i));
    double sweep = std::atan2(double(flip - to.y) - cy, double(to.x) - cx) - start;
    if (clockwise && sweep >= 0) sweep -= 2 * std::numbers::pi;
    if (!clockwise && sweep <= 0) sweep += 2 * std::numbers::pi;
    // Fractions of the sweep: at most 16 pieces of a whole turn and its 4 axes.
    std::array<double, 24> along{};
    std::size_t count = 0;
    const int pieces = static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 8)));
    for (int k = 1; k < pieces && count < 19; ++k) along[count++] = double(k) / pieces;
    const double quarter = std::numbers::pi / 2;
    const double lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    for (double axis = std::ceil(lo / quarter) * quarter; axis < hi && count < along.size();
         axis += quarter)
        if (axis > lo) along[count++] = (axis - start) / sweep;
    std::sort(along.begin(), along.begin() + static_cast<std::ptrdiff_t>(count));
    vertices.clear();
    for (std::size_t k = 0; k < count; ++k) {
        const double angle = start + sweep * along[k];
        vertices.push_back({std::llround(cx + radius * std::cos(angle)),
                            flip - std::llround(cy + radius * std::sin(angle)),
                            from.depth + std::llround(double(to.depth - from.depth) * along[k])});
    }
    vertices.push_back(to);
    return vertices;
}

// The font's curves of a path as the written points they run between, in order, each with
// its controls in steps (Y upward). `written` gives, per point of the path and for a closed
// path its closing point, the written point it became.
struct WrittenCurve {
    std::size_t first = 0;
    std::size_t last = 0;
    StepCurve curve;
};

std::vector<WrittenCurve> WrittenCurves(const ToolPath& path,
                                        const std::vector<std::size_t>& written,
                                        double stepsPerPixel, std::int64_t flip) {
    std::vector<WrittenCurve> curves;
    for (const PathCurve& curve : path.curves) {
        if (curve.last >= written.size() || curve.first >= curve.last) continue;
        WrittenCurve& kept = curves.emplace_back();
        kept.first = written[curve.first], kept.last = written[curve.last];
        kept.curve.degree = curve.degree;
        for (int k = 0; k <= curve.degree; ++k)
            kept.curve.controls[static_cast<std::size_t>(k)] = {
                curve.controls[static_cast<std::size_t>(k)].x * stepsPerPixel,
                double(flip) - curve.controls[static_cast<std::size_t>(k)].y * stepsPerPixel};
        if (kept.last <= kept.first) curves.pop_back();
    }
    std::sort(curves.begin(), curves.end(),
              [](const WrittenCurve& a, const WrittenCurve& b) { return a.first < b.first; });
    return curves;
}

// The moves that cut a path of `points` points with these arcs.
std::size_t Moves(const std::vector<FittedArc>& arcs, std::size_t points) {
    std::size_t moves = points - 1;
    for (const FittedArc& arc : arcs) moves -= arc.last - arc.first - 1;
    return moves;
}

// A path's points as written: in steps, a point that rounds to the one before left out (it would
// only repeat a line), a closed path closed. With `written`: for each point of the path, and for
// a closed path its closing point, the written point it became.
void ScalePoints(const ToolPath& path, double perPixel, std::vector<ScaledPoint>& points,
                 std::vector<std::size_t>* written) {
    const bool varying = path.depth == PathDepth::Varying;
    points.clear();
    if (written) written->clear();
    for (const PathPoint& p : path.points) {
        const ScaledPoint s{Steps(p.x, perPixel), Steps(p.y, perPixel),
                            varying ? Steps(p.depth, perPixel) : 0};
        if (points.empty() || s != points.back()) points.push_back(s);
        if (written) written->push_back(points.size() - 1);
    }
    if (path.closed && points.size() > 1 && points.back() != points.front())
        points.push_back(points.front());
    if (written && path.closed) written->push_back(points.size() - 1);
}

// The arcs of a path's written points. A closed path whose first and last arcs meet where it
// starts is begun where its last arc began instead, so that the two may join, when that takes
// fewer moves: `points` are then turned to start there.
void FitPathArcs(const ToolPath& path, std::int64_t flip, const ArcRules& rules,
                 std::vector<ScaledPoint>& points, std::vector<FittedArc>& fitted,
                 std::vector<ArcPoint>& arcPoints) {
    fitted = FitArcsOf(points, flip, rules, arcPoints);
    if (path.closed && path.depth != PathDepth::Varying && points.size() > 3 &&
        points.back() == points.front() && !fitted.empty() && fitted.front().first == 0 &&
        fitted.back().last == points.size() - 1 && fitted.back().first > 0) {
        std::vector<ScaledPoint> turned(points.begin() + fitted.back().first, points.end() - 1);
        turned.insert(turned.end(), points.begin(), points.begin() + fitted.back().first + 1);
        std::vector<FittedArc> refitted = FitArcsOf(turned, flip, rules, arcPoints);
        if (Moves(refitted, turned.size()) < Moves(fitted, points.size())) {
            points = std::move(turned);
            fitted = std::move(refitted);
        }
    }
}

// The arcs' rules when the scale asks for arcs; the controllers check radii in mm.
std::optional<ArcRules> ArcRulesOf(const PathScale& scale, const ControllerWords* controller) {
    if (!(scale.arcTolerance > 0)) return std::nullopt;
    const double mmPerUnit = controller && controller->units == ProgramUnits::Inches ? 25.4 : 1.0;
    return ArcRules{scale.arcTolerance,
                    mmPerUnit / static_cast<double>(StepsPerUnit(scale.decimals)),
                    scale.arcLookBack};
}

void CutPaths(const ToolPaths& paths, const ProgramSettings& settings, const PathScale& scale,
              std::int64_t flip, const std::optional<ArcRules>& arcs, ProgramText& text,
              EngravingProgram& program) {
    const double perPixel = scale.stepsPerPixel;
    std::vector<FittedArc> fitted;
    const std::int64_t unit = StepsPerUnit(scale.decimals);
    // The preview draws one pixel per program unit.
    auto preview = [unit](std::int64_t steps) { return static_cast<int>(steps / unit); };
    std::unordered_set<std::size_t> leftOut;
    std::vector<ScaledPoint> points;
    std::vector<std::size_t> written;
    std::vector<StepCurve> run;
    std::vector<ScaledPoint> vertices;
    ExtentsBox box;
    const bool onCurves = arcs && scale.arcsOnCurves;
    // Fitting arcs to the written points takes most of the writing, and each path's fit is its
    // own: the paths are fitted on every core first, then written in their order.
    struct PathArcs {
        std::vector<ScaledPoint> points;
        std::vector<FittedArc> fitted;
    };
    std::vector<PathArcs> pathArcs(arcs && !onCurves ? paths.size() : 0);
    RunOnCores(pathArcs.size(), 0, [&](std::size_t k) {
        const ToolPath& path = paths[k];
        if (path.points.empty() || !IsWritten(path, scale.pointLimit)) return;
        std::vector<ArcPoint> scratch;
        ScalePoints(path, perPixel, pathArcs[k].points, nullptr);
        FitPathArcs(path, flip, *arcs, pathArcs[k].points, pathArcs[k].fitted, scratch);
    });
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const ToolPath& path = paths[k];
        if (path.points.empty()) continue;
        if (!IsWritten(path, scale.pointLimit)) {
            leftOut.insert(path.character);
            continue;
        }
        const bool varying = path.depth == PathDepth::Varying;
        fitted.clear();
        if (!pathArcs.empty()) {
            points = std::move(pathArcs[k].points);
            fitted = std::move(pathArcs[k].fitted);
        } else {
            ScalePoints(path, perPixel, points, onCurves ? &written : nullptr);
        }
        const std::vector<WrittenCurve> curves =
            onCurves ? WrittenCurves(path, written, perPixel, flip) : std::vector<WrittenCurve>{};
        auto curve = curves.begin();
        std::uint32_t pen = kColorBlue;
        auto stroke = [&](const ScaledPoint& p, StrokeKind kind, std::size_t line) {
            program.strokes.push_back(
                {preview(p.x), preview(p.y), pen, kind, line, p.x, flip - p.y, p.depth});
        };
        // The moves along a run of the font's curves from `from`.
        auto cutAlong = [&](ScaledPoint at, const std::vector<CurveMove>& moves) {
            for (const CurveMove& move : moves) {
                const ScaledPoint end{move.end.x, flip - move.end.y, at.depth};
                if (!move.arc) {
                    stroke(end, StrokeKind::Cut, text.Cut(end.x, flip - end.y));
                    Include(box, end);
                } else {
                    const std::size_t line =
                        text.Arc(move.clockwise, end.x, flip - end.y, move.i, move.j, nullptr);
                    for (const ScaledPoint& p :
                         ArcVertices(at, end, move.i, move.j, move.clockwise, flip, vertices)) {
                        stroke(p, StrokeKind::Cut, line);
                        Include(box, p);
                    }
                }
                at = end;
            }
        };
        auto runOf = [&](std::size_t first) {
            run.clear();
            std::size_t last = first;
            for (; curve != curves.end() && curve->first == last; ++curve) {
                run.push_back(curve->curve);
                last = curve->last;
            }
            return last;
        };
        // A closed path that is one loop of curves may begin anywhere on it.
        std::optional<ClosedCurveMoves> loop;
        if (!curves.empty() && path.closed && curves.front().first == 0 &&
            points.back() == points.front() && runOf(0) == points.size() - 1)
            loop = FitClosedCurveArcs({points[0].x, flip - points[0].y, 0}, run, *arcs);
        curve = curves.begin();
        const ScaledPoint first =
            loop ? ScaledPoint{loop->start.x, flip - loop->start.y, 0} : points.front();
        Lift(text, settings);
        stroke(first, StrokeKind::Travel, text.Rapid(first.x, flip - first.y));
        if (varying)
            text.PlungeTo(-first.depth);
        else if (settings.unitSize)
            text.PlungeTo(settings.unitSize->engravingDepth);
        else
            text.Plunge(settings.engravingDepth);
        pen = kColorRed;
        Include(box, first);
        if (loop) {
            cutAlong(first, loop->moves);
            continue;
        }
        auto arc = fitted.begin();
        for (std::size_t i = 1; i < points.size(); ++i) {
            while (curve != curves.end() && curve->first < i - 1) ++curve;
            if (curve != curves.end() && curve->first == i - 1) {
                // A run of the font's curves, each where the one before ends.
                const ScaledPoint& from = points[i - 1];
                const std::size_t last = runOf(i - 1);
                const ScaledPoint& to = points[last];
                cutAlong(from, FitCurveArcs({from.x, flip - from.y, 0}, {to.x, flip - to.y, 0}, run,
                                            *arcs));
                i = last;
                continue;
            }
            if (arcs && arc != fitted.end() && arc->first == i - 1) {
                // The preview draws the arc as written, through its extremes.
                const ScaledPoint& end = points[arc->last];
                const std::int64_t z = -end.depth;
                const std::size_t line = text.Arc(arc->clockwise, end.x, flip - end.y, arc->i,
                                                  arc->j, varying ? &z : nullptr);
                for (const ScaledPoint& p : ArcVertices(points[i - 1], end, arc->i, arc->j,
                                                        arc->clockwise, flip, vertices)) {
                    stroke(p, StrokeKind::Cut, line);
                    Include(box, p);
                }
                i = arc->last;
                ++arc;
                continue;
            }
            const ScaledPoint& p = points[i];
            const std::size_t line =
                varying ? text.Cut(p.x, flip - p.y, -p.depth) : text.Cut(p.x, flip - p.y);
            stroke(p, StrokeKind::Cut, line);
            Include(box, p);
        }
    }
    program.box = box;
    program.decimals = scale.decimals;
    program.extents = FormatExtents(box, scale.decimals);
    program.charactersLeftOut = leftOut.size();
}

// The one writer of both forms: the bare program without a controller, else the same paths
// made ready for it.
EngravingProgram WritePaths(const ToolPaths& paths, const ProgramSettings& settings,
                            const PathScale& scale, std::int64_t flip,
                            const ControllerWords* controller) {
    EngravingProgram program;
    const bool cuts = std::any_of(paths.begin(), paths.end(), [&scale](const ToolPath& path) {
        return !path.points.empty() && IsWritten(path, scale.pointLimit);
    });
    ProgramWriter writer(scale.decimals, controller, cuts);
    CutPaths(paths, settings, scale, flip, ArcRulesOf(scale, controller), writer.Text(), program);
    if (writer.LiftsAtEnd()) Lift(writer.Text(), settings);
    writer.Finish(program);
    return program;
}

// Whether any line of a program text names an axis: X, Y or Z with something after it.
bool NamesAnAxis(std::string_view text) {
    for (std::string_view line : ProgramLines(text))
        while (!line.empty()) {
            const std::size_t space = line.find(' ');
            const std::string_view word = line.substr(0, space);
            line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
            if (word.size() >= 2 && (word[0] == 'X' || word[0] == 'Y' || word[0] == 'Z'))
                return true;
        }
    return false;
}

// The rapids of the program WritePaths writes, from the numbers it writes: only where each
// path starts and ends counts, and where a lift and a plunge take the tool.
std::optional<double> RapidLengthOf(const ToolPaths& paths, const ProgramSettings& settings,
                                    const PathScale& scale, std::int64_t flip,
                                    const ControllerWords* controller) {
    const std::optional<ArcRules> arcs = ArcRulesOf(scale, controller);
    // A closed loop of the font's curves may begin anywhere on it: only its fitting knows where.
    if (arcs && scale.arcsOnCurves) return std::nullopt;
    const bool cuts = std::any_of(paths.begin(), paths.end(), [&scale](const ToolPath& path) {
        return !path.points.empty() && IsWritten(path, scale.pointLimit);
    });
    if (controller) {
        // A machine's own start or end code that moves the tool moves it from or to where the
        // paths leave it.
        EngravingProgram framing;
        ProgramWriter(scale.decimals, controller, cuts).Finish(framing);
        if (NamesAnAxis(framing.text)) return std::nullopt;
    }
    const bool laser = controller && controller->machine.laser;  // writes no Z
    const double unit = static_cast<double>(StepsPerUnit(scale.decimals));
    // The numbers as a reader of the text takes them: steps over the steps of a unit is the
    // double nearest the written decimal.
    auto units = [unit](std::int64_t steps) { return static_cast<double>(steps) / unit; };
    const double travel = settings.unitSize ? units(settings.unitSize->travelHeight)
                                            : static_cast<double>(settings.travelHeight);
    const double depth = settings.unitSize ? units(settings.unitSize->engravingDepth)
                                           : static_cast<double>(settings.engravingDepth);
    double length = 0;
    ProgramPosition at;
    auto rapid = [&length, &at](ProgramPosition to) {
        length += StraightLength(at, to);
        at = to;
    };
    const double perPixel = scale.stepsPerPixel;
    std::vector<ScaledPoint> points;
    std::vector<FittedArc> fitted;
    std::vector<ArcPoint> arcPoints;
    for (const ToolPath& path : paths) {
        if (path.points.empty() || !IsWritten(path, scale.pointLimit)) continue;
        const bool varying = path.depth == PathDepth::Varying;
        auto scaled = [&](const PathPoint& p) {
            return ScaledPoint{Steps(p.x, perPixel), Steps(p.y, perPixel),
                               varying ? Steps(p.depth, perPixel) : 0};
        };
        // A closed path ends where it starts, and may be begun elsewhere to join its arcs.
        ScaledPoint first = scaled(path.points.front());
        ScaledPoint last = path.closed ? first : scaled(path.points.back());
        if (arcs && path.closed && !varying) {
            ScalePoints(path, perPixel, points, nullptr);
            FitPathArcs(path, flip, *arcs, points, fitted, arcPoints);
            first = last = points.front();
        }
        if (!laser) rapid({at.x, at.y, travel});
        rapid({units(first.x), units(flip - first.y), at.z});
        const double plunged = laser ? at.z : varying ? units(-first.depth) : depth;
        at = {units(last.x), units(flip - last.y),
              varying && !laser ? units(-last.depth) : plunged};
    }
    if (controller && cuts && !laser) rapid({at.x, at.y, travel});
    return length;
}

}  // namespace

std::optional<double> PathProgramRapidLength(const ToolPaths& paths,
                                             const ProgramSettings& settings,
                                             const PathScale& scale, std::int64_t flip,
                                             const ControllerWords* controller) {
    return RapidLengthOf(paths, settings, scale, flip, controller);
}

std::optional<double> PathProgramRapidLength(const ToolPaths& paths,
                                             const ProgramSettings& settings, std::int64_t flip,
                                             const ControllerWords* controller) {
    return RapidLengthOf(paths, settings, PathScale{static_cast<double>(settings.scale), 2}, flip,
                         controller);
}

std::int64_t OutlineFlip(const TextOutline& outline, int scale) {
    std::int64_t flip = 0;
    for (const OutlinePoint& p : outline)
        if (IsWritten(p)) flip = std::max(flip, std::int64_t{p.y} * scale);
    return flip;
}

EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     const PathScale& scale, std::int64_t flip) {
    return WritePaths(paths, settings, scale, flip, nullptr);
}

EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     const PathScale& scale, std::int64_t flip,
                                     const ControllerWords& controller) {
    return WritePaths(paths, settings, scale, flip, &controller);
}

EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     std::int64_t flip) {
    return GeneratePathProgram(paths, settings, PathScale{static_cast<double>(settings.scale), 2},
                               flip);
}

EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     std::int64_t flip, const ControllerWords& controller) {
    return GeneratePathProgram(paths, settings, PathScale{static_cast<double>(settings.scale), 2},
                               flip, controller);
}

}  // namespace scrivafresa
