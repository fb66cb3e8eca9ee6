#include "generation/program/engraving_run.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

#include "generation/layout/text_arc.h"
#include "generation/paths/axis_linking.h"
#include "generation/paths/bent_paths.h"
#include "generation/paths/depth_passes.h"
#include "generation/paths/fill_paths.h"
#include "generation/paths/inlay_plug.h"
#include "generation/paths/job_border.h"
#include "generation/paths/medial_axis.h"
#include "generation/paths/point_limit.h"
#include "generation/program/job_figures.h"
#include "generation/program/program_text.h"
#include "generation/program/toolpath_program.h"
#include "generation/text/text_scripts.h"

namespace scrivafresa {

std::string MaxDepthProblemText(std::int64_t neededThousandths) {
    return "a maximum depth of " + ShortestText(neededThousandths, 3) +
           " or more is needed for these letters: a shallower floor takes more than " +
           std::to_string(kMaxClearingPasses) + " passes to clear";
}

std::string MaxDepthProblem(const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                            double scale) {
    const std::int64_t needed = MaxDepthNeeded(glyphs, strategy, scale);
    return needed > 0 ? MaxDepthProblemText(needed) : std::string();
}

namespace {

// Refuses `run` when the maximum depth cannot clear the glyphs; true when it was refused.
bool RefuseMaxDepth(EngravingRun& run, const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                    double scale, double pointLimit = kPointLimit) {
    run.maxDepthNeeded = MaxDepthNeeded(glyphs, strategy, scale, pointLimit);
    if (run.maxDepthNeeded == 0) return false;
    run.problemKind = RunProblem::MaxDepth;
    run.problem = MaxDepthProblemText(run.maxDepthNeeded);
    return true;
}

}  // namespace

namespace {

// The em of the text in pixels: its glyphs' size, else the font's own height.
double EmPixels(const PlacedGlyphs& glyphs, const EngravingFont& font) {
    for (const PlacedGlyph& glyph : glyphs)
        if (glyph.identity.source != 0 && glyph.identity.emPixels > 0)
            return glyph.identity.emPixels;
    return std::max(1, std::abs(font.Height));
}

// The fill's scan lines, `unitsPerPixel` turning its spacing into pixels; refuses `run` (and
// gives nothing) when the spacing is too fine for the glyphs.
ToolPaths FillPaths(EngravingRun& run, const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                    double unitsPerPixel) {
    const HatchSettings hatch{strategy.hatch / unitsPerPixel, strategy.hatchAngle};
    const std::size_t lines = HatchLineCount(glyphs, hatch);
    if (lines <= kMaxHatchLines) return HatchPaths(glyphs, hatch);
    // The lines grow as the spacing shrinks: this spacing keeps within the cap.
    const double needed = strategy.hatch * static_cast<double>(lines) / kMaxHatchLines;
    run.problemKind = RunProblem::Hatch;
    run.hatchNeeded = static_cast<std::int64_t>(std::ceil(needed * 1000));
    run.problem = "a spacing of " + ShortestText(run.hatchNeeded, 3) +
                  " or more is needed for these letters: a finer one takes more than " +
                  std::to_string(kMaxHatchLines) + " scan lines";
    return {};
}

// Every contour of every glyph, closed, at the engraving depth, in the text's frame.
ToolPaths ContourPaths(const PlacedGlyphs& glyphs) {
    ToolPaths contourPaths;
    for (const PlacedGlyph& glyph : glyphs)
        for (const auto& contour : *glyph.contours) {
            if (contour.empty()) continue;
            ToolPath& path = contourPaths.emplace_back();
            path.closed = true;
            path.character = glyph.character;
            path.points.reserve(contour.size());
            for (const PlanePoint& p : contour) {
                const PlanePoint placed = PlacedPoint(glyph, p.x, p.y);
                path.points.push_back({placed.x, placed.y, 0});
            }
            const std::size_t index = static_cast<std::size_t>(&contour - glyph.contours->data());
            if (!glyph.curves || index >= glyph.curves->size()) continue;
            // Placing is a turn and a shift: the controls of the placed curve are the placed
            // controls.
            auto placed = [&glyph](PlanePoint p) {
                const PlanePoint at = PlacedPoint(glyph, p.x, p.y);
                return PathPoint{at.x, at.y, 0};
            };
            for (const ContourCurve& curve : (*glyph.curves)[index]) {
                PathCurve& kept = path.curves.emplace_back();
                kept.first = curve.first, kept.last = curve.last;
                kept.controls[0] = placed(curve.from);
                kept.controls[1] = placed(curve.step.control1);
                kept.degree = curve.step.kind == CurveStep::Kind::Cubic ? 3 : 2;
                if (kept.degree == 3) kept.controls[2] = placed(curve.step.control2);
                kept.controls[kept.degree] = placed(curve.step.to);
            }
        }
    return contourPaths;
}

// Each path followed by its further passes; an open path's every other pass runs it back, so
// that the tool starts each where the one before ended.
ToolPaths WithPasses(const ToolPaths& paths, int passes) {
    if (passes <= 1) return paths;
    ToolPaths repeated;
    repeated.reserve(paths.size() * static_cast<std::size_t>(passes));
    for (const ToolPath& path : paths)
        for (int pass = 0; pass < passes; ++pass) {
            repeated.push_back(path);
            if (!path.closed && pass % 2 == 1)
                std::reverse(repeated.back().points.begin(), repeated.back().points.end());
        }
    return repeated;
}

// Each figure of the outline followed by its further passes.
TextOutline WithPasses(const TextOutline& outline, int passes) {
    if (passes <= 1) return outline;
    TextOutline repeated;
    repeated.reserve(outline.size() * static_cast<std::size_t>(passes));
    std::size_t start = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (!ClosesFigure(outline[i]) && i + 1 < outline.size()) continue;
        for (int pass = 0; pass < passes; ++pass)
            repeated.insert(repeated.end(), outline.begin() + static_cast<std::ptrdiff_t>(start),
                            outline.begin() + static_cast<std::ptrdiff_t>(i + 1));
        start = i + 1;
    }
    return repeated;
}

// The lowest y (downward, pixels) of the glyphs and strokes short of the point limit, or 0.
double LowestPixel(const PlacedGlyphs& glyphs, const ToolPaths& strokes, double limit) {
    double lowest = 0;
    auto include = [&lowest, limit](double x, double y) {
        if (x < limit && y < limit) lowest = std::max(lowest, y);
    };
    for (const PlacedGlyph& glyph : glyphs)
        for (const auto& contour : *glyph.contours)
            for (const PlanePoint& p : contour) {
                const PlanePoint placed = PlacedPoint(glyph, p.x, p.y);
                include(placed.x, placed.y);
            }
    for (const ToolPath& stroke : strokes)
        for (const PathPoint& p : stroke.points) include(p.x, p.y);
    return lowest;
}

// Under V-carve a stroke is cut at the engraving depth, `depth` program units, unless the
// maximum depth is shallower: then at the maximum depth. `pixelsPerUnit` turns units into the
// paths' pixels.
void CapStrokeDepth(ToolPaths& strokes, const StrategySettings& strategy, double depth,
                    double pixelsPerUnit) {
    if (strategy.strategy != Strategy::VCarve || !strategy.maxDepth) return;
    if (depth >= -*strategy.maxDepth) return;
    const double capPixels = *strategy.maxDepth * pixelsPerUnit;
    for (ToolPath& stroke : strokes) {
        stroke.depth = PathDepth::Varying;
        for (PathPoint& p : stroke.points) p.depth = capPixels;
    }
}

ToolPaths WithStrokes(ToolPaths laidOut, ToolPaths strokes) {
    if (strokes.empty()) return laidOut;
    laidOut.insert(laidOut.end(), std::make_move_iterator(strokes.begin()),
                   std::make_move_iterator(strokes.end()));
    std::stable_sort(laidOut.begin(), laidOut.end(), [](const ToolPath& a, const ToolPath& b) {
        return a.character < b.character;
    });
    return laidOut;
}

// The program of the paths in the order asked for. The short order plans the moves between
// paths in the plane, but every lift starts at the depth its path ends at, and V-carve paths
// and a stroke face's strokes end at many depths: the reordered program is kept only when its
// rapids, lifts included, are no longer than those of the text's own order.
// Under the short order, each glyph's medial-axis paths joined into few long ones, weighed on
// `machine` at the controller's feeds (or 300 mm/min without them). `unitsPerPixel` turns the
// paths' pixels into program units, and the heights are in program units.
ToolPaths LinkedInOrder(ToolPaths laidOut, PathOrder order, const StrategySettings& strategy,
                        const std::optional<ControllerWords>& controller,
                        const MachineLimits& machine, double unitsPerPixel, double travelHeight,
                        double engravingDepth, double pointLimit = kPointLimit,
                        double tolerance = 0) {
    // Scan lines share no ends to link at.
    if (order != PathOrder::Short || strategy.strategy == Strategy::Outline ||
        strategy.strategy == Strategy::Fill)
        return laidOut;
    const double mmPerUnit = controller && controller->units == ProgramUnits::Inches ? 25.4 : 1.0;
    LinkCosts costs;
    costs.mmPerPixel = unitsPerPixel * mmPerUnit;
    costs.travelHeight = std::max(0.0, travelHeight) * mmPerUnit;
    costs.engravingDepth = std::max(0.0, -engravingDepth) * mmPerUnit;
    if (controller && controller->feed > 0) {
        // The controller's rates are in thousandths of a unit per minute.
        const std::int64_t plunge =
            controller->plungeFeed > 0 ? controller->plungeFeed : controller->feed;
        costs.feed = static_cast<double>(controller->feed) / 1000 * mmPerUnit;
        costs.plungeFeed = static_cast<double>(plunge) / 1000 * mmPerUnit;
    }
    // Without a direction to go by, a move across the work is reckoned on its slower axis.
    const double rapidCap = machine.rapidRate.value_or(std::numeric_limits<double>::infinity());
    const double across = std::min(machine.maxRate[0], machine.maxRate[1]);
    costs.feed = std::min(costs.feed, across);
    costs.plungeFeed = std::min(costs.plungeFeed, machine.maxRate[2]);
    costs.rapidRate = std::min(across, rapidCap);
    costs.liftRate = std::min(machine.maxRate[2], rapidCap);
    costs.acceleration = std::min(machine.acceleration[0], machine.acceleration[1]);
    costs.liftAcceleration = machine.acceleration[2];
    costs.junctionDeviation = machine.junctionDeviation;
    if (strategy.strategy == Strategy::VCarve && tolerance > 0 && unitsPerPixel > 0) {
        // A branch is worth its stop and turn only where it cuts more than the tolerance the
        // curves were flattened to; the depth may stray no more than that either.
        costs.bitTangent = std::tan(strategy.bitAngle / 2 * std::numbers::pi / 180);
        costs.tipHalf = std::max(0.0, strategy.tipWidth) / unitsPerPixel / 2;
        costs.branchTrim = tolerance / unitsPerPixel * std::min(costs.bitTangent, 1.0);
    }
    return LinkAxisPaths(
        laidOut, costs, [pointLimit](const ToolPath& path) { return IsWritten(path, pointLimit); });
}

// The short order of `toOrder` (the paths as made, or the same linked), kept only when its
// rapids are no longer than those of the paths as made in their given order: linking moves
// where a glyph's cutting ends, and may so lengthen the rapids between glyphs. The rapids are
// reckoned by `rapids` from the numbers the program would hold; where it cannot tell, both
// programs are written and read back.
template <typename Write, typename Rapids>
EngravingProgram WrittenInOrder(const ToolPaths& laidOut, PathOrder order, PathPoint origin,
                                const Write& write, const Rapids& rapids,
                                const ToolPaths* toOrder = nullptr,
                                double pointLimit = kPointLimit) {
    if (order != PathOrder::Short) return write(laidOut);
    const ToolPaths ordered =
        OrderToolPathsForShortRapids(toOrder ? *toOrder : laidOut, origin, pointLimit);
    const std::optional<double> orderedRapids = rapids(ordered);
    const std::optional<double> givenRapids = orderedRapids ? rapids(laidOut) : std::nullopt;
    if (orderedRapids && givenRapids)
        return write(*orderedRapids <= *givenRapids ? ordered : laidOut);
    EngravingProgram orderedProgram = write(ordered);
    EngravingProgram given = write(laidOut);
    if (MeasureProgram(orderedProgram.text, 0).rapidLength <=
        MeasureProgram(given.text, 0).rapidLength)
        return orderedProgram;
    return given;
}

// The paths as a controller cuts them, each pass of a laser's; the paths themselves, not a
// copy, when each is cut once.
const ToolPaths& InPasses(const ToolPaths& paths, const std::optional<ControllerWords>& controller,
                          ToolPaths& repeated) {
    if (!controller || controller->passes <= 1) return paths;
    repeated = WithPasses(paths, controller->passes);
    return repeated;
}

// The box of the glyphs and strokes as laid out (short of the point `limit`), and the
// character after the last of them; none when nothing is drawn.
std::optional<PathBox> TextBox(const PlacedGlyphs& glyphs, const ToolPaths& strokes, double limit,
                               std::size_t* after = nullptr) {
    PathBox box{limit, limit, -limit, -limit};
    std::size_t last = 0;
    auto include = [&box, limit](double x, double y) {
        if (!(x < limit && y < limit)) return;
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    };
    for (const PlacedGlyph& glyph : glyphs) {
        last = std::max(last, glyph.character + 1);
        for (const auto& contour : *glyph.contours)
            for (const PlanePoint& p : contour)
                include(p.x + static_cast<double>(glyph.pen), p.y + glyph.baseline);
    }
    for (const ToolPath& stroke : strokes) {
        last = std::max(last, stroke.character + 1);
        for (const PathPoint& p : stroke.points) include(p.x, p.y);
    }
    if (after) *after = last;
    if (box.left > box.right) return std::nullopt;
    return box;
}

// The border around the glyphs and strokes as laid out, `margin` and `radius` pixels, cut after
// every character; none when nothing is drawn. `tolerance`: how far its rounded corners may
// stray inside the arcs, in pixels.
std::optional<ToolPath> BorderAround(const PlacedGlyphs& glyphs, const ToolPaths& strokes,
                                     double limit, double margin, double radius, double tolerance) {
    std::size_t after = 0;
    const std::optional<PathBox> box = TextBox(glyphs, strokes, limit, &after);
    if (!box) return std::nullopt;
    ToolPath border = BorderPath(*box, margin, radius, tolerance);
    border.character = after;
    return border;
}

// Mirrors the job about its centre and moves X0 Y0 to the origin asked for: `lowest` (the y of
// Y0, in pixels, y down) and the x of X0 (made 0) follow it. A text on a circle has no first
// pen where X0 could stay, and a border's bottom-left corner is where a machinist zeroes on the
// plaque: X0 Y0 at the bottom left is then the box's corner. The job is the paths' extents, or
// `frame` when given: an inlay's two halves cut different paths but must share their centre
// and origin.
void PlaceJob(const LayoutSettings& layout, ToolPaths& paths, double& lowest, double limit,
              const std::optional<PathBox>& frame = std::nullopt) {
    // Nor has a text in columns.
    const bool bent = layout.arcRadius != 0 || layout.vertical;
    const bool border = layout.borderMargin > 0;
    if (!layout.mirror && layout.origin == JobOrigin::BottomLeft && !bent && !border) return;
    double left = limit, right = -limit, top = limit, bottom = -limit;
    for (const ToolPath& path : paths)
        for (const PathPoint& p : path.points)
            if (p.x < limit && p.y < limit) {
                left = std::min(left, p.x), right = std::max(right, p.x);
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            }
    if (left > right) return;
    if (frame) {
        left = frame->left, right = frame->right, top = frame->top, bottom = frame->bottom;
        if (border && layout.origin == JobOrigin::BottomLeft) lowest = bottom;
    }
    const int column = static_cast<int>(layout.origin) % 3;  // left, centre, right
    const int row = static_cast<int>(layout.origin) / 3;     // bottom, middle, top
    const double x0 = layout.origin == JobOrigin::BottomLeft && !bent && !border ? 0
                      : column == 0                                              ? left
                      : column == 1 ? (left + right) / 2
                                    : right;
    if (layout.origin != JobOrigin::BottomLeft)
        lowest = row == 0 ? bottom : row == 1 ? (top + bottom) / 2 : top;
    auto place = [&](PathPoint& p) {
        if (layout.mirror) p.x = left + right - p.x;
        p.x -= x0;
    };
    for (ToolPath& path : paths) {
        for (PathPoint& p : path.points)
            if (p.x < limit && p.y < limit) place(p);
        for (PathCurve& curve : path.curves)
            for (PathPoint& p : curve.controls) place(p);
    }
}

// The lowest y (downward, pixels) of the points of the paths short of the point limit, or 0.
double LowestPathPixel(const ToolPaths& paths, double limit) {
    double lowest = 0;
    for (const ToolPath& path : paths)
        for (const PathPoint& p : path.points)
            if (p.x < limit && p.y < limit) lowest = std::max(lowest, p.y);
    return lowest;
}

EngravingRun EngraveInUnits(OutlineSource& source, TextPaths& paths, std::string_view text,
                            const EngravingFont& font, const ProgramSettings& settings,
                            const StrategySettings& strategy,
                            const std::optional<ControllerWords>& controller, PathOrder order,
                            const LayoutSettings& layout) {
    EngravingRun run;
    const UnitSize& size = *settings.unitSize;
    if ((layout.letterSpacing < 0 || layout.wordSpacing < 0) &&
        source.LayOut(text, font, layout).folded) {
        run.problemKind = RunProblem::Spacing;
        run.problem = "the spacing moves a character back past the one before it";
        return run;
    }
    // A stroke face has no vertical metrics or forms to set a column with.
    if (layout.vertical && source.LayOut(text, font, layout).strokes) {
        run.problemKind = RunProblem::Vertical;
        run.problem = "a stroke font cannot be set in columns: choose an outline font";
        return run;
    }
    std::optional<TextArc> arc;
    if (layout.arcRadius != 0) {
        ArcFit fit = FitArc(source.LayOut(text, font, layout), layout);
        if (!fit.problem.empty()) {
            run.problemKind = RunProblem::Arc;
            run.problem = std::move(fit.problem);
            return run;
        }
        arc = std::move(fit.arc);
    }
    // Curves flattened to the tolerance, a fraction of the em whatever its pixels. Arcs on an
    // outline are fitted to the font's own curves, kept beside their points, and may stray the
    // whole tolerance from them; the rest of the outline is cut as lines. Bent onto a circle,
    // the curves are no longer the font's: there arcs are fitted to curves flattened to a
    // sixteenth of the tolerance, and may stray the rest of it, less the rounding of the points
    // they pass through. Arcs on other paths keep within half the tolerance of their points.
    const double tolerance = static_cast<double>(ToleranceSteps(size));
    const bool outlineArcs = size.arcs && strategy.strategy == Strategy::Outline;
    const bool curveArcs = outlineArcs && !arc;
    const PlacedGlyphs glyphs = source.GetTextGlyphs(
        text, font, layout,
        tolerance / static_cast<double>(size.emHeight) / (outlineArcs && !curveArcs ? 16 : 1),
        curveArcs);
    const double arcTolerance = !size.arcs    ? 0
                                : curveArcs   ? tolerance
                                : outlineArcs ? std::max(0.5, tolerance * 15 / 16 - 0.75)
                                              : tolerance / 2;
    const double emPixels = EmPixels(glyphs, font);
    PathScale scale{static_cast<double>(size.emHeight) / emPixels, size.decimals};
    const double limit = KeepsPointLimit(text, layout) ? kPointLimit : kNoPointLimit;
    scale.pointLimit = limit;
    scale.arcTolerance = arcTolerance;
    scale.arcsOnCurves = curveArcs;
    // An outline's few long curves are worth looking a few ends back for; a V-carve's many
    // short paths are not.
    scale.arcLookBack = outlineArcs ? 3u : 0u;
    const double hundredthsPerPixel =
        scale.stepsPerPixel * 100 / static_cast<double>(StepsPerUnit(size.decimals));
    const double unit = static_cast<double>(StepsPerUnit(size.decimals));
    ToolPaths laidOut;
    if (strategy.strategy == Strategy::Outline) {
        laidOut = ContourPaths(glyphs);
    } else if (strategy.strategy == Strategy::Fill) {
        laidOut = FillPaths(run, glyphs, strategy, scale.stepsPerPixel / unit);
        if (run.problemKind != RunProblem::None) return run;
    } else if (strategy.strategy == Strategy::VCarve && strategy.inlay == Inlay::Plug) {
        const std::optional<PathBox> text = TextBox(glyphs, {}, limit);
        if (text && layout.borderMargin > 0) {
            const double em = EmPixels(glyphs, font);
            const double pixels = 100 / hundredthsPerPixel;  // per program unit
            // The floor around the letters may span the whole border: as for a maximum depth,
            // one too shallow for it would take too many passes to clear.
            const double spread = std::tan(strategy.bitAngle / 2 * std::numbers::pi / 180);
            const double widest = (std::min(text->right - text->left, text->bottom - text->top) +
                                   2 * layout.borderMargin * em) /
                                  2;
            const double depth = strategy.maxDepth.value_or(0) * pixels;
            if (widest > kMaxClearingPasses * depth * spread) {
                run.maxDepthNeeded = static_cast<std::int64_t>(
                    std::ceil(widest / (kMaxClearingPasses * spread) / pixels * 1000));
                run.problemKind = RunProblem::MaxDepth;
                run.problem = "an inlay depth of " + ShortestText(run.maxDepthNeeded, 3) +
                              " or more is needed for the plug's border: a shallower floor "
                              "takes more than " +
                              std::to_string(kMaxClearingPasses) + " passes to clear";
                return run;
            }
            const PlugCut cut{.bitAngle = strategy.bitAngle,
                              .tipWidth = strategy.tipWidth * pixels,
                              .start = strategy.plugStart * pixels,
                              .depth = strategy.maxDepth.value_or(0) * pixels,
                              .tolerance = 0.5 / scale.stepsPerPixel,
                              .clearTool = strategy.clearTool * pixels};
            laidOut = (strategy.clearToolProgram ? PlugFloorPaths : PlugPaths)(
                glyphs, *text, layout.borderMargin * em, layout.borderRadius * em, cut);
        }
    } else {
        if (RefuseMaxDepth(run, glyphs, strategy, hundredthsPerPixel, limit)) return run;
        laidOut = paths.LayOut(glyphs, strategy, hundredthsPerPixel, limit);
        if (strategy.strategy == Strategy::VCarve)
            run.narrowerThanTip =
                NarrowerThanTip(laidOut, strategy.tipWidth * 100 / hundredthsPerPixel);
    }
    ToolPaths linked =
        LinkedInOrder(laidOut, order, strategy, controller, settings.machine,
                      scale.stepsPerPixel / unit, static_cast<double>(size.travelHeight) / unit,
                      static_cast<double>(size.engravingDepth) / unit, limit,
                      static_cast<double>(ToleranceSteps(size)) / unit);
    if (strategy.strategy == Strategy::VCarve && strategy.stepDown) {
        // Passes after linking: the linking joins one depth's cuts, never a pass to the next.
        const double stepPixels = *strategy.stepDown * unit / scale.stepsPerPixel;
        laidOut = InDepthPasses(laidOut, stepPixels);
        linked = InDepthPasses(linked, stepPixels);
    }
    ToolPaths strokes = source.GetTextStrokes(text, font, layout).paths;
    // An inlay's halves share the box of the text and its border, about whose centre the plug
    // is mirrored; the plug's border bounds its carving and is not cut.
    std::optional<PathBox> frame;
    LayoutSettings placing = layout;
    if (strategy.strategy == Strategy::VCarve && strategy.inlay != Inlay::None) {
        frame = TextBox(glyphs, strokes, limit);
        if (frame) {
            const double margin = layout.borderMargin * EmPixels(glyphs, font);
            frame->left -= margin, frame->top -= margin;
            frame->right += margin, frame->bottom += margin;
        }
        if (strategy.inlay == Inlay::Plug) placing.mirror = !layout.mirror;
    }
    if (layout.borderMargin > 0 && strategy.inlay != Inlay::Plug) {
        const double em = EmPixels(glyphs, font);
        if (auto border = BorderAround(glyphs, strokes, limit, layout.borderMargin * em,
                                       layout.borderRadius * em, 0.5 / scale.stepsPerPixel)) {
            if (!IsWritten(*border, limit)) {
                run.problemKind = RunProblem::Border;
                run.problem = "the border reaches " + std::to_string(kPointLimit) +
                              " pixels, beyond which nothing is cut: use a smaller --height";
                return run;
            }
            strokes.push_back(std::move(*border));
        }
    }
    CapStrokeDepth(strokes, strategy, static_cast<double>(size.engravingDepth) / unit,
                   unit / scale.stepsPerPixel);
    double lowest = 0;
    if (arc) {
        // Bent this finely, a straight edge of a glyph strays from its circle by a few
        // thousandths of a millimetre on a 12 mm letter.
        const double tolerance = emPixels / 4000;
        ToolPaths outline = ContourPaths(glyphs);
        if (!BendPaths(laidOut, *arc, tolerance) || !BendPaths(linked, *arc, tolerance) ||
            !BendPaths(strokes, *arc, tolerance) || !BendPaths(outline, *arc, tolerance)) {
            run.problemKind = RunProblem::Arc;
            run.problem = "the letters would reach the circle's centre";
            return run;
        }
        lowest = std::max(LowestPathPixel(outline, limit), LowestPathPixel(strokes, limit));
    } else {
        lowest = LowestPixel(glyphs, strokes, limit);
    }
    const double lowestAsMade = lowest;
    linked = WithStrokes(std::move(linked), strokes);
    laidOut = WithStrokes(std::move(laidOut), std::move(strokes));
    PlaceJob(placing, laidOut, lowest, limit, frame);
    double lowestLinked = lowestAsMade;
    PlaceJob(placing, linked, lowestLinked, limit, frame);
    const std::int64_t flip = std::llround(lowest * scale.stepsPerPixel);
    run.program = WrittenInOrder(
        laidOut, order, PathPoint{0, lowest, 0},
        [&](const ToolPaths& p) {
            ToolPaths repeated;
            return controller ? GeneratePathProgram(InPasses(p, controller, repeated), settings,
                                                    scale, flip, *controller)
                              : GeneratePathProgram(p, settings, scale, flip);
        },
        [&](const ToolPaths& p) {
            ToolPaths repeated;
            return PathProgramRapidLength(InPasses(p, controller, repeated), settings, scale, flip,
                                          controller ? &*controller : nullptr);
        },
        &linked, limit);
    return run;
}

EngravingRun EngraveTraced(OutlineSource& source, TextPaths& paths, std::string_view text,
                           TracedText& traced, const EngravingFont& font,
                           const ProgramSettings& settings, const StrategySettings& strategy,
                           const std::optional<ControllerWords>& controller, PathOrder order,
                           const LayoutSettings& layout) {
    EngravingRun run;
    if (traced.tooComplexBeyond > 0) {
        run.tooComplexBeyond = traced.tooComplexBeyond;
        return run;
    }
    if (settings.unitSize) {
        if (settings.unitSize->emHeight <= 0 || settings.unitSize->decimals < 0 ||
            settings.unitSize->decimals > 4) {
            run.problemKind = RunProblem::TextHeight;
            run.problem = "the text height must be above 0, with at most four decimals";
            return run;
        }
        return EngraveInUnits(source, paths, text, font, settings, strategy, controller, order,
                              layout);
    }
    if (strategy.strategy == Strategy::Outline) {
        if (order == PathOrder::Short) traced.outline = OrderFiguresForShortRapids(traced.outline);
        run.program = controller ? GenerateProgram(WithPasses(traced.outline, controller->passes),
                                                   settings, *controller)
                                 : GenerateProgram(traced.outline, settings);
        return run;
    }
    const PlacedGlyphs glyphs = source.GetTextGlyphs(text, font);
    if (RefuseMaxDepth(run, glyphs, strategy, settings.scale)) return run;
    ToolPaths laidOut;
    if (strategy.strategy == Strategy::Fill) {
        laidOut = settings.scale > 0 ? FillPaths(run, glyphs, strategy, settings.scale / 100.0)
                                     : ToolPaths{};
        if (run.problemKind != RunProblem::None) return run;
    } else {
        laidOut = paths.LayOut(glyphs, strategy, settings.scale);
    }
    if (settings.scale > 0)
        laidOut =
            LinkedInOrder(std::move(laidOut), order, strategy, controller, settings.machine,
                          settings.scale / 100.0, settings.travelHeight, settings.engravingDepth);
    // A stroke face's strokes are already single lines: cut as they are, in the text's order.
    ToolPaths strokes = source.GetTextStrokes(text, font).paths;
    if (settings.scale > 0)
        CapStrokeDepth(strokes, strategy, settings.engravingDepth, 100.0 / settings.scale);
    laidOut = WithStrokes(std::move(laidOut), std::move(strokes));
    const std::int64_t flip = OutlineFlip(traced.outline, settings.scale);
    // X0 Y0 of the program, in the outline's pixels.
    const PathPoint origin{0, settings.scale > 0 ? static_cast<double>(flip) / settings.scale : 0,
                           0};
    run.program = WrittenInOrder(
        laidOut, settings.scale > 0 ? order : PathOrder::AsIs, origin,
        [&](const ToolPaths& p) {
            ToolPaths repeated;
            return controller ? GeneratePathProgram(InPasses(p, controller, repeated), settings,
                                                    flip, *controller)
                              : GeneratePathProgram(p, settings, flip);
        },
        [&](const ToolPaths& p) {
            ToolPaths repeated;
            return PathProgramRapidLength(InPasses(p, controller, repeated), settings, flip,
                                          controller ? &*controller : nullptr);
        });
    return run;
}

}  // namespace

EngravingRun EngraveText(OutlineSource& source, TextPaths& paths, std::string_view text,
                         const EngravingFont& font, const ProgramSettings& settings,
                         const StrategySettings& strategy,
                         const std::optional<ControllerWords>& controller, PathOrder order,
                         const LayoutSettings& layout) {
    if (controller && controller->machine.laser && strategy.strategy == Strategy::VCarve) {
        // Its depths would be lost: a laser writes no Z.
        EngravingRun run;
        run.problemKind = RunProblem::LaserVCarve;
        run.problem =
            "a laser has no V-bit: V-carve cannot be cut with it; outline, centerline "
            "and fill can";
        return run;
    }
    TracedText traced = source.TraceText(text, font);
    std::optional<ControllerWords> words = controller;
    if (words) words->text = text;  // for a machine file's {text}
    EngravingRun run =
        EngraveTraced(source, paths, text, traced, font, settings, strategy, words, order, layout);
    // A real-size run is shaped unless asked not to be.
    if (!settings.unitSize || !layout.shaped) run.unshapedScript = UnshapedScript(text);
    if (run.problem.empty() && run.tooComplexBeyond == 0) {
        // A glyph that could not be loaded has no points, so the point limit never counted it.
        run.unreadableCharacters = std::move(traced.unreadable);
        run.program.charactersLeftOut += run.unreadableCharacters.size();
    }
    return run;
}

}  // namespace scrivafresa
