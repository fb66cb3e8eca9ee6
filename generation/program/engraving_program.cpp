#include "generation/program/engraving_program.h"

#include <algorithm>
#include <optional>

#include "generation/fonts/engraving_font.h"
#include "generation/program/program_text.h"
#include "generation/program/program_writer.h"

namespace scrivafresa {
namespace {

struct ScaledPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const ScaledPoint&) const = default;
};

void Include(ExtentsBox& box, ScaledPoint p) {
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
}

int PreviewCoordinate(std::int64_t scaled) {
    return static_cast<int>(scaled / 100);
}

}  // namespace

std::vector<std::string_view> EngravingProgram::Lines() const {
    return ProgramLines(text);
}

std::int64_t StepsPerUnit(int decimals) {
    std::int64_t steps = 1;
    for (int i = 0; i < decimals; ++i) steps *= 10;
    return steps;
}

double EmsOf(double units, const UnitSize& size) {
    const double unitsPerEm =
        static_cast<double>(size.emHeight) / static_cast<double>(StepsPerUnit(size.decimals));
    return units / unitsPerEm;
}

std::int64_t ToleranceSteps(const UnitSize& size) {
    if (size.tolerance > 0) return size.tolerance;
    // Four decimals are inches: 0.0004 in; otherwise 0.01 of the program's unit.
    if (size.decimals == 4) return 4;
    return std::max<std::int64_t>(1, StepsPerUnit(size.decimals) / 100);
}

int UnitDecimals(ProgramUnits units) {
    return units == ProgramUnits::Inches ? 4 : 3;
}

std::string FormatExtents(const ExtentsBox& box, int decimals) {
    const std::int64_t unit = StepsPerUnit(decimals);
    return "-x=" + std::to_string(box.minX / unit) + " -y=" + std::to_string(box.minY / unit) +
           " x=" + std::to_string(box.maxX / unit) + " y=" + std::to_string(box.maxY / unit);
}

namespace {

// Writes the figures of the outline into `text` and their strokes into `program`. A cut only
// ever joins two points that follow each other in the outline: after a point the limit left
// out, the next written point is reached by a lift, a rapid move and a plunge, so the tool is
// never dragged across the work.
void TraceFigures(const TextOutline& outline, const ProgramSettings& settings, ProgramText& text,
                  EngravingProgram& program) {
    const std::int64_t scale = settings.scale;
    auto scaled = [scale](const OutlinePoint& p) { return ScaledPoint{p.x * scale, p.y * scale}; };

    // Bounds pass: the lowest written point becomes Y 0 of the program.
    // It also counts the moves, so that the program and its strokes are allocated once, and
    // the characters that lose a point.
    ExtentsBox box;
    std::size_t written = 0, starts = 0, closes = 0;
    std::vector<bool> leftOut;
    // Most points beyond the limit follow others of their character: marked once per run.
    int lastLeftOut = -1;
    bool previousWritten = false;
    for (const OutlinePoint& point : outline) {
        closes += ClosesFigure(point);
        const bool isWritten = IsWritten(point);
        if (isWritten) {
            Include(box, scaled(point));
            ++written;
            starts += StartsFigure(point) || !previousWritten;
        } else if (point.character != lastLeftOut) {
            if (point.character >= leftOut.size()) leftOut.resize(point.character + 1);
            leftOut[point.character] = true;
            lastLeftOut = point.character;
        }
        previousWritten = isWritten && !ClosesFigure(point);
    }
    const std::int64_t flip = box.maxY;

    text.Reserve(written + 2 * starts + closes);
    program.strokes.reserve(written + closes);
    program.box = box;
    program.charactersLeftOut =
        static_cast<std::size_t>(std::count(leftOut.begin(), leftOut.end(), true));

    std::uint32_t pen = kColorBlack;  // what the cleared preview leaves until a contour starts
    std::optional<ScaledPoint> figureStart;  // the figure's first point, when it was written
    bool joined = false;                     // the previous point of the figure was written
    auto stroke = [&](ScaledPoint p, StrokeKind kind, std::size_t line) {
        program.strokes.push_back(
            {PreviewCoordinate(p.x), PreviewCoordinate(p.y), pen, kind, line, p.x, flip - p.y});
    };

    for (const OutlinePoint& point : outline) {
        const bool isWritten = IsWritten(point);
        if (isWritten) {
            const ScaledPoint p = scaled(point);
            if (StartsFigure(point) || !joined) {
                text.Lift(settings.travelHeight);
                const std::size_t line = text.Rapid(p.x, flip - p.y);
                text.Plunge(settings.engravingDepth);
                pen = kColorBlue;
                stroke(p, StrokeKind::Travel, line);
                pen = kColorRed;
                if (StartsFigure(point)) figureStart = p;
            } else {
                stroke(p, StrokeKind::Cut, text.Cut(p.x, flip - p.y));
            }
            // A traced contour has no open side: cut back to where the figure began, when
            // both ends of that side were written.
            if (ClosesFigure(point) && figureStart && p != *figureStart)
                stroke(*figureStart, StrokeKind::Cut,
                       text.Cut(figureStart->x, flip - figureStart->y));
        }
        joined = isWritten;
        if (ClosesFigure(point)) {
            figureStart.reset();
            joined = false;
        }
    }

    program.extents = FormatExtents(box);
}

// The one writer of both forms: the bare program without a controller, else the same
// figures made ready for it.
EngravingProgram WriteOutline(const TextOutline& outline, const ProgramSettings& settings,
                              const ControllerWords* controller) {
    EngravingProgram program;
    // A program that cuts nothing starts no spindle and moves nothing: it only ends.
    const bool cuts = std::any_of(outline.begin(), outline.end(),
                                  [](const OutlinePoint& p) { return IsWritten(p); });
    ProgramWriter writer(2, controller, cuts);
    TraceFigures(outline, settings, writer.Text(), program);
    // The tool ends at the engraving depth: take it out of the work before the spindle stops.
    if (writer.LiftsAtEnd()) writer.Text().Lift(settings.travelHeight);
    writer.Finish(program);
    return program;
}

}  // namespace

EngravingProgram GenerateProgram(const TextOutline& outline, const ProgramSettings& settings) {
    return WriteOutline(outline, settings, nullptr);
}

EngravingProgram GenerateProgram(const TextOutline& outline, const ProgramSettings& settings,
                                 const ControllerWords& controller) {
    return WriteOutline(outline, settings, &controller);
}

}  // namespace scrivafresa
