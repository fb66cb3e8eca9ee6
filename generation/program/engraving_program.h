#pragma once

// The outline program: the whole-pixel outline traced figure by figure at the pixel scale, the
// default program, written byte for byte as it always was. Its sibling, the path program
// (toolpath_program.h), cuts the sub-pixel paths of the other strategies; the two differ in what
// they read and how they round, and share only the writer they write through (program_writer.h).
// The program's types (settings, the program, its preview strokes) are declared here for both.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/geometry/text_outline.h"
#include "generation/paths/point_limit.h"
#include "generation/program/machine_profile.h"
#include "generation/program/machine_time.h"

namespace scrivafresa {

inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 500;

// A text sized in program units rather than by the pixel scale: its em is `emHeight` tall,
// its geometry comes from the sub-pixel outline, and every X, Y and Z is written in steps of
// 10^-decimals of a program unit.
struct UnitSize {
    int decimals = 3;                      // 3 for millimetres, 4 for inches
    std::int64_t emHeight = 10'000;        // in steps, above 0
    std::int64_t travelHeight = 2'000;     // Z of every lift, in steps
    std::int64_t engravingDepth = -1'000;  // Z of every plunge, in steps
    // How far the cut may stray from the font's curves, in steps; 0: 0.01 mm (10 steps at
    // three decimals) or 0.0004 in (4 steps at four).
    std::int64_t tolerance = 0;
    bool arcs = false;  // write runs of points on a circle as G2/G3 arcs
    bool operator==(const UnitSize&) const = default;
};

// The unit size's tolerance in its steps, its default filled in.
std::int64_t ToleranceSteps(const UnitSize& size);

struct ProgramSettings {
    int scale = 100;                   // hundredths of a program unit per pixel
    std::int32_t travelHeight = 2;     // Z of every lift
    std::int32_t engravingDepth = -1;  // Z of every plunge
    // When set, the scale and the two heights above play no part.
    std::optional<UnitSize> unitSize = std::nullopt;
    // The machine the short order weighs its moves on, its rapids capped as the job's are.
    MachineLimits machine = {};
};

// The steps of a program unit at `decimals` decimals: 100 for 2.
std::int64_t StepsPerUnit(int decimals);
// A length in program units as a fraction of the em of a program of that size: the layout
// spaces in ems, a user in millimetres or inches.
double EmsOf(double units, const UnitSize& size);

// A length in program units as ems of the size's text height: the layout spaces and bends in
// ems, while a user gives spacings and radii in the program's units.
double EmsOf(double units, const UnitSize& size);

// Smallest and largest scaled x and y of the written points, in hundredths, with y downward
// as in the outline. It always holds the origin.
struct ExtentsBox {
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    bool operator==(const ExtentsBox&) const = default;
};

enum class StrokeKind { Travel, Cut };

// One straight stroke of the preview, from where the previous one ended (the first from
// (0, 0)) to (x, y) in preview pixels, y downward. It draws program line `line`, the move to
// (programX, programY) in hundredths of a program unit, Y upward, where the tool's tip is
// `depth` hundredths of a program unit below the surface (0 for a program cut at the engraving
// depth, whose depth is a whole Z of its own).
struct PreviewStroke {
    int x = 0;
    int y = 0;
    std::uint32_t color = 0;  // 0x00BBGGRR
    StrokeKind kind = StrokeKind::Cut;
    std::size_t line = 0;
    std::int64_t programX = 0;
    std::int64_t programY = 0;
    std::int64_t depth = 0;
    bool operator==(const PreviewStroke&) const = default;
};

struct EngravingProgram {
    std::string text;  // every line followed by CR LF
    std::size_t lineCount = 0;
    ExtentsBox box;
    std::string extents;  // "-x=-3 -y=0 x=130 y=35": the box in whole program units
    int decimals = 2;     // the strokes' program coordinates are in steps of 10^-decimals
    std::vector<PreviewStroke> strokes;
    // Characters of the text that lost points to the point limit, wholly or in part (for paths:
    // a path that reached it is left out whole); a front end says so, since the program then
    // engraves less than was asked.
    std::size_t charactersLeftOut = 0;

    std::vector<std::string_view> Lines() const;
};

// Traces every figure of the outline: lift, rapid move to its first point, plunge, a cut to
// each further point and a cut back to the first point. Y is flipped upward so that the
// lowest written point lies at Y 0. Points at or beyond the limit are left out; the next
// written point starts afresh with a lift, a rapid move and a plunge, and a figure is closed
// only when its first and last points were both written.
EngravingProgram GenerateProgram(const TextOutline& outline, const ProgramSettings& settings);

enum class ProgramUnits { Millimetres, Inches };

// A text sized in program units is written with three decimals in mm and four in inches; its
// height and its heights stay within kMaxUnitHeight units either way.
int UnitDecimals(ProgramUnits units);
inline constexpr std::int64_t kMaxUnitHeight = 10'000;

// What a controller needs to run the program as it is. Rates are in thousandths, so a feed
// of 12.5 program units per minute is 12500.
struct ControllerWords {
    std::int64_t feed = 0;        // cutting feed, program units per minute; above 0
    std::int64_t plungeFeed = 0;  // 0: plunge at the cutting feed
    ProgramUnits units = ProgramUnits::Millimetres;
    std::int64_t spindleSpeed = 0;    // revolutions per minute, clockwise; 0: spindle left alone
    std::int64_t spindleWait = 2000;  // seconds of dwell after the spindle starts; 0: none
    // A laser's power on every cut, 0 to the machine's maxPower; below 0: its maxPower.
    std::int64_t laserPower = -1;
    // How many times a laser goes over each path (1 to kMaxPasses), each pass straight after
    // the one before: an open path is run back the other way.
    int passes = 1;
    // The controller's dialect: its header, spindle, dwell and end words.
    MachineProfile machine = MachineProfiles().front();
    // What a machine file's start and end code may name: the engraved text and the day.
    std::string text = {};
    std::string date = {};  // YYYY-MM-DD
    bool operator==(const ControllerWords&) const = default;
};

inline constexpr int kMaxPasses = 100;

// The longest dwell after the spindle starts: an hour, in thousandths of a second.
inline constexpr std::int64_t kMaxSpindleWait = 3'600'000;

// The same figures, points and order, made ready for a controller: a header (absolute
// distances, feed per minute, the unit word, the spindle start and its dwell), a feed on every
// plunge and cut, and an end (a lift out of the work, the spindle stop, the program end). When
// nothing is cut, the program holds the header's modal words and the program end only.
EngravingProgram GenerateProgram(const TextOutline& outline, const ProgramSettings& settings,
                                 const ControllerWords& controller);

// The box, in steps of 10^-decimals, in whole program units.
std::string FormatExtents(const ExtentsBox& box, int decimals = 2);

}  // namespace scrivafresa
