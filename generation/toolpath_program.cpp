#include "generation/toolpath_program.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "generation/engraving_font.h"
#include "generation/program_text.h"

namespace scrivafresa {
namespace {

// A point of a path in the program's numbers: hundredths, y downward, depth below the surface.
struct ScaledPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t depth = 0;
    bool operator==(const ScaledPoint&) const = default;
};

// Far beyond any glyph: a point out here could only come from broken geometry.
constexpr double kFarAway = 1e9;

bool IsWritten(const PathPoint& p) {
    // Not-a-number compares false, so a broken point leaves its path out as well.
    return p.x < kPointLimit && p.y < kPointLimit && p.x > -kFarAway && p.y > -kFarAway &&
           std::abs(p.depth) < kFarAway;
}

bool IsWritten(const ToolPath& path) {
    return std::all_of(path.points.begin(), path.points.end(),
                       [](const PathPoint& p) { return IsWritten(p); });
}

std::int64_t Hundredths(double pixels, int scale) {
    return std::llround(pixels * scale);
}

void Include(ExtentsBox& box, const ScaledPoint& p) {
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
}

int PreviewCoordinate(std::int64_t scaled) {
    return static_cast<int>(scaled / 100);
}

void CutPaths(const ToolPaths& paths, const ProgramSettings& settings, std::int64_t flip,
              ProgramText& text, EngravingProgram& program) {
    const int scale = settings.scale;
    std::unordered_set<std::size_t> leftOut;
    std::vector<ScaledPoint> points;
    ExtentsBox box;
    for (const ToolPath& path : paths) {
        if (path.points.empty()) continue;
        if (!IsWritten(path)) {
            leftOut.insert(path.character);
            continue;
        }
        const bool varying = path.depth == PathDepth::Varying;
        // Points that round to the same move would only repeat a line.
        points.clear();
        for (const PathPoint& p : path.points) {
            const ScaledPoint s{Hundredths(p.x, scale), Hundredths(p.y, scale),
                                varying ? Hundredths(p.depth, scale) : 0};
            if (points.empty() || s != points.back()) points.push_back(s);
        }
        if (path.closed && points.size() > 1 && points.back() != points.front())
            points.push_back(points.front());

        std::uint32_t pen = kColorBlue;
        auto stroke = [&](const ScaledPoint& p, StrokeKind kind, std::size_t line) {
            program.strokes.push_back({PreviewCoordinate(p.x), PreviewCoordinate(p.y), pen, kind,
                                       line, p.x, flip - p.y, p.depth});
        };
        const ScaledPoint& first = points.front();
        text.Lift(settings.travelHeight);
        stroke(first, StrokeKind::Travel, text.Rapid(first.x, flip - first.y));
        if (varying)
            text.PlungeTo(-first.depth);
        else
            text.Plunge(settings.engravingDepth);
        pen = kColorRed;
        Include(box, first);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const ScaledPoint& p = points[i];
            const std::size_t line =
                varying ? text.Cut(p.x, flip - p.y, -p.depth) : text.Cut(p.x, flip - p.y);
            stroke(p, StrokeKind::Cut, line);
            Include(box, p);
        }
    }
    program.box = box;
    program.extents = FormatExtents(box);
    program.charactersLeftOut = leftOut.size();
}

void TakeText(ProgramText& text, EngravingProgram& program) {
    program.lineCount = text.LineCount();
    program.text = text.TakeText();
}

}  // namespace

std::int64_t OutlineFlip(const TextOutline& outline, int scale) {
    std::int64_t flip = 0;
    for (const OutlinePoint& p : outline)
        if (p.x < kPointLimit && p.y < kPointLimit)
            flip = std::max(flip, std::int64_t{p.y} * scale);
    return flip;
}

EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     std::int64_t flip) {
    EngravingProgram program;
    ProgramText text;
    CutPaths(paths, settings, flip, text, program);
    TakeText(text, program);
    return program;
}

EngravingProgram GeneratePathProgram(const ToolPaths& paths, const ProgramSettings& settings,
                                     std::int64_t flip, const ControllerWords& controller) {
    EngravingProgram program;
    ProgramText text;
    // The same header and end as the outline program's controller-ready form.
    text.Words("G90");
    text.Words("G94");
    text.Words(controller.units == ProgramUnits::Inches ? "G20" : "G21");
    if (controller.spindleSpeed > 0) text.SpindleClockwise(controller.spindleSpeed);
    text.UseFeeds(controller.plungeFeed > 0 ? controller.plungeFeed : controller.feed,
                  controller.feed);
    CutPaths(paths, settings, flip, text, program);
    text.Lift(settings.travelHeight);
    if (controller.spindleSpeed > 0) text.Words("M5");
    text.Words("M2");
    TakeText(text, program);
    return program;
}

}  // namespace scrivafresa
