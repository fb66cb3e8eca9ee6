// Real-size outline programs against the font's own curves: every point of the cut, along its
// lines and arcs, lies within the tolerance of the true conics and cubics, at every tolerance
// and in either unit; a coarser tolerance takes fewer moves, and arcs take far fewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

using test_support::kDejaVuSans;

constexpr std::string_view kText = "Hello, World!";

struct Point {
    double x = 0;
    double y = 0;
};

// Points of the font's curves in the program's steps, hashed into square cells so that the
// nearest one to a point of the cut is found among few.
class TrueCurves {
  public:
    explicit TrueCurves(double cell) : cell_(cell) {}

    void Add(Point p) { cells_[Key(p)].push_back(p); }

    // The distance to the nearest point, or a cell's width when none is that near.
    double Distance(Point p) const {
        double nearest = cell_;
        const std::int64_t cx = Cell(p.x), cy = Cell(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto found = cells_.find(Pack(cx + dx, cy + dy));
                if (found == cells_.end()) continue;
                for (const Point& q : found->second)
                    nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
            }
        return nearest;
    }

  private:
    std::int64_t Cell(double v) const { return static_cast<std::int64_t>(std::floor(v / cell_)); }
    static std::int64_t Pack(std::int64_t x, std::int64_t y) { return x * 1'000'003 + y; }
    std::int64_t Key(Point p) const { return Pack(Cell(p.x), Cell(p.y)); }

    double cell_;
    std::unordered_map<std::int64_t, std::vector<Point>> cells_;
};

PlanePoint At(const std::vector<PlanePoint>& controls, double t) {
    std::vector<PlanePoint> p = controls;
    for (std::size_t level = p.size() - 1; level > 0; --level)
        for (std::size_t i = 0; i < level; ++i)
            p[i] = {p[i].x + t * (p[i + 1].x - p[i].x), p[i].y + t * (p[i + 1].y - p[i].y)};
    return p[0];
}

// Every glyph's drawing sampled `spacing` steps apart at most, placed as the run places it: X
// from the pen, Y upward from the lowest point of the text.
TrueCurves CurvesInSteps(OutlineSource& source, const EngravingFont& font, double emSteps,
                         double spacing, double cell) {
    std::vector<Point> pixels;
    double stepsPerPixel = 0;
    for (const PlacedGlyph& glyph : source.GetTextGlyphs(kText, font, {.shaped = true})) {
        if (!glyph.identity.face) continue;
        stepsPerPixel = emSteps / glyph.identity.emPixels;
        const GlyphDrawing drawing = glyph.identity.face->Draw(
            glyph.identity.glyph, glyph.identity.emPixels, glyph.identity.synthesis);
        PlanePoint from{};
        for (const CurveStep& step : drawing.steps) {
            std::vector<PlanePoint> controls{from};
            if (step.kind == CurveStep::Kind::Conic) controls.push_back(step.control1);
            if (step.kind == CurveStep::Kind::Cubic)
                controls.insert(controls.end(), {step.control1, step.control2});
            controls.push_back(step.to);
            from = step.to;
            if (step.kind == CurveStep::Kind::Move) continue;
            double length = 0;
            for (std::size_t i = 1; i < controls.size(); ++i)
                length += std::hypot(controls[i].x - controls[i - 1].x,
                                     controls[i].y - controls[i - 1].y);
            const int samples = 1 + static_cast<int>(length * stepsPerPixel / spacing);
            for (int i = 0; i <= samples; ++i) {
                const PlanePoint p = At(controls, double(i) / samples);
                pixels.push_back({glyph.pen + p.x, glyph.baseline + p.y});
            }
        }
    }
    double lowest = 0;
    for (const Point& p : pixels) lowest = std::max(lowest, p.y);
    const double flip = std::round(lowest * stepsPerPixel);
    TrueCurves curves(cell);
    for (const Point& p : pixels) curves.Add({p.x * stepsPerPixel, flip - p.y * stepsPerPixel});
    return curves;
}

double Word(std::string_view line, char letter, double otherwise) {
    for (std::size_t at = 0; at < line.size(); ++at)
        if (line[at] == letter && (at == 0 || line[at - 1] == ' '))
            return std::stod(std::string(line.substr(at + 1, line.find(' ', at) - at - 1)));
    return otherwise;
}

// Points along every cutting move, `spacing` steps apart or closer; an arc followed around its
// centre the way it turns.
std::vector<Point> CutPoints(const EngravingProgram& program, double stepsPerUnit, double spacing) {
    std::vector<Point> points;
    Point at;
    for (std::string_view line : program.Lines()) {
        const bool arc = line.starts_with("G2 ") || line.starts_with("G3 ");
        if (!arc && !line.starts_with("G1 X")) {
            if (line.starts_with("G0 X"))
                at = {Word(line, 'X', 0) * stepsPerUnit, Word(line, 'Y', 0) * stepsPerUnit};
            continue;
        }
        const Point to{Word(line, 'X', at.x / stepsPerUnit) * stepsPerUnit,
                       Word(line, 'Y', at.y / stepsPerUnit) * stepsPerUnit};
        if (arc) {
            const Point centre{at.x + Word(line, 'I', 0) * stepsPerUnit,
                               at.y + Word(line, 'J', 0) * stepsPerUnit};
            const double radius = std::hypot(at.x - centre.x, at.y - centre.y);
            const double from = std::atan2(at.y - centre.y, at.x - centre.x);
            double sweep = std::atan2(to.y - centre.y, to.x - centre.x) - from;
            const bool clockwise = line.starts_with("G2");
            if (clockwise && sweep >= 0) sweep -= 2 * std::numbers::pi;
            if (!clockwise && sweep <= 0) sweep += 2 * std::numbers::pi;
            const int n = 1 + static_cast<int>(std::abs(sweep) * radius / spacing);
            for (int i = 0; i <= n; ++i) {
                const double a = from + sweep * i / n;
                points.push_back(
                    {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
            }
        } else {
            const int n = 1 + static_cast<int>(std::hypot(to.x - at.x, to.y - at.y) / spacing);
            for (int i = 0; i <= n; ++i)
                points.push_back({at.x + (to.x - at.x) * i / n, at.y + (to.y - at.y) * i / n});
        }
        at = to;
    }
    return points;
}

struct ToleranceCase {
    std::string name;
    ProgramUnits units;
    std::int64_t tolerance;  // steps: thousandths of a mm, ten-thousandths of an inch
    bool arcs = false;
};

void PrintTo(const ToleranceCase& c, std::ostream* os) {
    *os << c.name;
}

struct Cut {
    EngravingProgram program;
    double worst = 0;  // steps from the font's curves
    double slack = 0;  // steps the samples of the curves may miss it by
};

Cut Engrave(const ToleranceCase& c) {
    OutlineSource source(kDejaVuSans);
    TextPaths paths(1);
    EngravingFont font;
    font.Name = "DejaVu Sans";
    font.Height = -13;
    const int decimals = UnitDecimals(c.units);
    const double stepsPerUnit = double(StepsPerUnit(decimals));
    // An em of 12 mm, or half an inch.
    ProgramSettings settings;
    settings.unitSize = UnitSize{decimals,
                                 c.units == ProgramUnits::Inches ? 5'000 : 12'000,
                                 static_cast<std::int64_t>(2 * stepsPerUnit / 10),
                                 -static_cast<std::int64_t>(stepsPerUnit / 10),
                                 c.tolerance,
                                 c.arcs};
    ControllerWords controller;
    controller.feed = 300'000;
    controller.units = c.units;
    Cut cut;
    cut.program = EngraveText(source, paths, kText, font, settings,
                              {Strategy::Outline, 90, std::nullopt}, controller)
                      .program;
    const double tolerance = double(ToleranceSteps(*settings.unitSize));
    const double spacing = std::max(0.25, tolerance / 40);
    cut.slack = spacing / 2;
    const TrueCurves curves =
        CurvesInSteps(source, font, double(settings.unitSize->emHeight), spacing, tolerance + 2);
    for (const Point& p : CutPoints(cut.program, stepsPerUnit, std::max(1.0, tolerance / 10)))
        cut.worst = std::max(cut.worst, curves.Distance(p));
    return cut;
}

class CutTolerance : public ::testing::TestWithParam<ToleranceCase> {};

// Written points are rounded to whole steps: half a step each way.
constexpr double kRounding = 0.5 * std::numbers::sqrt2;

TEST_P(CutTolerance, KeepsEveryPointOfTheCutWithinItOfTheFontsCurves) {
    const ToleranceCase& c = GetParam();
    const Cut cut = Engrave(c);
    ASSERT_GT(cut.program.lineCount, 50u);
    const double tolerance = c.tolerance > 0                   ? double(c.tolerance)
                             : c.units == ProgramUnits::Inches ? 4
                                                               : 10;
    EXPECT_LE(cut.worst, tolerance + kRounding + cut.slack);
}

INSTANTIATE_TEST_SUITE_P(
    Tolerances, CutTolerance,
    ::testing::Values(ToleranceCase{"DefaultInMm", ProgramUnits::Millimetres, 0},
                      ToleranceCase{"FineInMm", ProgramUnits::Millimetres, 3},
                      ToleranceCase{"CoarseInMm", ProgramUnits::Millimetres, 200},
                      ToleranceCase{"DefaultInInches", ProgramUnits::Inches, 0},
                      ToleranceCase{"CoarseInInches", ProgramUnits::Inches, 50},
                      ToleranceCase{"ArcsInMm", ProgramUnits::Millimetres, 0, true},
                      ToleranceCase{"CoarseArcsInMm", ProgramUnits::Millimetres, 100, true},
                      ToleranceCase{"ArcsInInches", ProgramUnits::Inches, 0, true}),
    [](const auto& info) { return info.param.name; });

// The default is 0.01 mm or 0.0004 in, whatever pixels the em has.
TEST(CutTolerance, TakesFewerMovesAsItGrows) {
    for (const ProgramUnits units : {ProgramUnits::Millimetres, ProgramUnits::Inches}) {
        std::size_t before = SIZE_MAX;
        for (const std::int64_t tolerance : {1, 4, 10, 40, 200}) {
            const Cut cut = Engrave({"", units, tolerance});
            EXPECT_LT(cut.program.lineCount, before) << "tolerance " << tolerance;
            before = cut.program.lineCount;
        }
    }
    EXPECT_EQ(Engrave({"", ProgramUnits::Millimetres, 0}).program.text,
              Engrave({"", ProgramUnits::Millimetres, 10}).program.text);
    EXPECT_EQ(Engrave({"", ProgramUnits::Inches, 0}).program.text,
              Engrave({"", ProgramUnits::Inches, 4}).program.text);
}

// Arcs cut the outline of a text at 12 mm in at most 40% of the lines that lines alone take.
TEST(CutTolerance, ArcsTakeFewerThanTwoFifthsOfTheLines) {
    const Cut lines = Engrave({"", ProgramUnits::Millimetres, 0});
    const Cut arcs = Engrave({"", ProgramUnits::Millimetres, 0, true});
    EXPECT_NE(arcs.program.text.find("\r\nG2 X"), std::string::npos);
    EXPECT_NE(arcs.program.text.find("\r\nG3 X"), std::string::npos);
    EXPECT_LE(arcs.program.lineCount * 10, lines.program.lineCount * 4)
        << arcs.program.lineCount << " lines with arcs, " << lines.program.lineCount << " without";
}

}  // namespace
}  // namespace scrivafresa
