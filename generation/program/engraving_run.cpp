#include "generation/program/engraving_run.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "generation/layout/text_arc.h"
#include "generation/paths/axis_linking.h"
#include "generation/paths/bent_paths.h"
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
        }
    return contourPaths;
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
// Under the short order, each glyph's medial-axis paths joined into few long ones, weighed at
// the controller's feeds (or 300 mm/min without them). `unitsPerPixel` turns the paths' pixels
// into program units, and the heights are in program units.
ToolPaths LinkedInOrder(ToolPaths laidOut, PathOrder order, const StrategySettings& strategy,
                        const std::optional<ControllerWords>& controller, double unitsPerPixel,
                        double travelHeight, double engravingDepth,
                        double pointLimit = kPointLimit) {
    if (order != PathOrder::Short || strategy.strategy == Strategy::Outline) return laidOut;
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
    return LinkAxisPaths(
        laidOut, costs, [pointLimit](const ToolPath& path) { return IsWritten(path, pointLimit); });
}

// The short order of `toOrder` (the paths as made, or the same linked), kept only when its
// rapids are no longer than those of the paths as made in their given order: linking moves
// where a glyph's cutting ends, and may so lengthen the rapids between glyphs.
template <typename Write>
EngravingProgram WrittenInOrder(const ToolPaths& laidOut, PathOrder order, PathPoint origin,
                                const Write& write, const ToolPaths* toOrder = nullptr,
                                double pointLimit = kPointLimit) {
    if (order != PathOrder::Short) return write(laidOut);
    EngravingProgram ordered =
        write(OrderToolPathsForShortRapids(toOrder ? *toOrder : laidOut, origin, pointLimit));
    EngravingProgram given = write(laidOut);
    if (MeasureProgram(ordered.text, 0).rapidLength <= MeasureProgram(given.text, 0).rapidLength)
        return ordered;
    return given;
}

// Mirrors the job about its centre and moves X0 Y0 to the origin asked for: `lowest` (the y of
// Y0, in pixels, y down) and the x of X0 (made 0) follow it. A text on a circle has no first
// pen where X0 could stay: its bottom left is the box's.
void PlaceJob(const LayoutSettings& layout, ToolPaths& paths, double& lowest, double limit) {
    // Nor has a text in columns.
    const bool bent = layout.arcRadius != 0 || layout.vertical;
    if (!layout.mirror && layout.origin == JobOrigin::BottomLeft && !bent) return;
    double left = limit, right = -limit, top = limit, bottom = -limit;
    for (const ToolPath& path : paths)
        for (const PathPoint& p : path.points)
            if (p.x < limit && p.y < limit) {
                left = std::min(left, p.x), right = std::max(right, p.x);
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            }
    if (left > right) return;
    const int column = static_cast<int>(layout.origin) % 3;  // left, centre, right
    const int row = static_cast<int>(layout.origin) / 3;     // bottom, middle, top
    const double x0 = layout.origin == JobOrigin::BottomLeft && !bent ? 0
                      : column == 0                                   ? left
                      : column == 1                                   ? (left + right) / 2
                                                                      : right;
    if (layout.origin != JobOrigin::BottomLeft)
        lowest = row == 0 ? bottom : row == 1 ? (top + bottom) / 2 : top;
    for (ToolPath& path : paths)
        for (PathPoint& p : path.points) {
            if (!(p.x < limit && p.y < limit)) continue;
            if (layout.mirror) p.x = left + right - p.x;
            p.x -= x0;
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
    const double limit = KeepsPointLimit(text, layout) ? kPointLimit : kNoPointLimit;
    const PlacedGlyphs glyphs = source.GetTextGlyphs(text, font, layout);
    const double emPixels = EmPixels(glyphs, font);
    PathScale scale{static_cast<double>(size.emHeight) / emPixels, size.decimals};
    scale.pointLimit = limit;
    const double hundredthsPerPixel =
        scale.stepsPerPixel * 100 / static_cast<double>(StepsPerUnit(size.decimals));
    ToolPaths laidOut;
    if (strategy.strategy == Strategy::Outline) {
        laidOut = ContourPaths(glyphs);
    } else {
        if (RefuseMaxDepth(run, glyphs, strategy, hundredthsPerPixel, limit)) return run;
        laidOut = paths.LayOut(glyphs, strategy, hundredthsPerPixel, limit);
    }
    const double unit = static_cast<double>(StepsPerUnit(size.decimals));
    ToolPaths linked =
        LinkedInOrder(laidOut, order, strategy, controller, scale.stepsPerPixel / unit,
                      static_cast<double>(size.travelHeight) / unit,
                      static_cast<double>(size.engravingDepth) / unit, limit);
    ToolPaths strokes = source.GetTextStrokes(text, font, layout).paths;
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
    PlaceJob(layout, laidOut, lowest, limit);
    double lowestLinked = lowestAsMade;
    PlaceJob(layout, linked, lowestLinked, limit);
    const std::int64_t flip = std::llround(lowest * scale.stepsPerPixel);
    run.program = WrittenInOrder(
        laidOut, order, PathPoint{0, lowest, 0},
        [&](const ToolPaths& p) {
            return controller ? GeneratePathProgram(p, settings, scale, flip, *controller)
                              : GeneratePathProgram(p, settings, scale, flip);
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
        run.program = controller ? GenerateProgram(traced.outline, settings, *controller)
                                 : GenerateProgram(traced.outline, settings);
        return run;
    }
    const PlacedGlyphs glyphs = source.GetTextGlyphs(text, font);
    if (RefuseMaxDepth(run, glyphs, strategy, settings.scale)) return run;
    ToolPaths laidOut = paths.LayOut(glyphs, strategy, settings.scale);
    if (settings.scale > 0)
        laidOut =
            LinkedInOrder(std::move(laidOut), order, strategy, controller, settings.scale / 100.0,
                          settings.travelHeight, settings.engravingDepth);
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
        laidOut, settings.scale > 0 ? order : PathOrder::AsIs, origin, [&](const ToolPaths& p) {
            return controller ? GeneratePathProgram(p, settings, flip, *controller)
                              : GeneratePathProgram(p, settings, flip);
        });
    return run;
}

}  // namespace

EngravingRun EngraveText(OutlineSource& source, TextPaths& paths, std::string_view text,
                         const EngravingFont& font, const ProgramSettings& settings,
                         const StrategySettings& strategy,
                         const std::optional<ControllerWords>& controller, PathOrder order,
                         const LayoutSettings& layout) {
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
