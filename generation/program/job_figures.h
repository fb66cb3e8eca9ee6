#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/program/engraving_program.h"
#include "generation/program/machine_profile.h"
#include "generation/program/machine_time.h"

namespace scrivafresa {

// How far the tool travels when a controller runs a program, in program units.
struct JobFigures {
    double cutLength = 0;     // every feed move (G1), plunges included
    double rapidLength = 0;   // every rapid move (G0), lifts included
    double feedMinutes = 0;   // the feed moves at the feed in force on each
    bool fed = true;          // no feed move travelled without a feed in force
    double dwellMinutes = 0;  // the waits (G4 P seconds), such as the spindle's start
    bool operator==(const JobFigures&) const = default;
};

// Measures a program by reading its lines back, as a controller would: straight moves from
// X0 Y0 at `startHeight`, G0 and G1 modal, G2 and G3 arcs (I and J from where they start) by
// their length along the arc, F modal, every other word without motion.
JobFigures MeasureProgram(std::string_view programText, double startHeight);

// Where a move of a program takes the tool, in program units, as read from its text.
struct ProgramPosition {
    double x = 0, y = 0, z = 0;
};

// The length of a straight move, reckoned as MeasureProgram reckons it to the last bit: a
// length summed from the written numbers without reading the text adds up the same.
double StraightLength(const ProgramPosition& from, const ProgramPosition& to);

// Where a program's points lie, as written (Y upward), in steps of 10^-decimals of a program
// unit: every point a rapid move or a cut reaches, the origin included.
struct JobExtents {
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    int decimals = 2;
    bool operator==(const JobExtents&) const = default;
};

JobExtents MeasureExtents(const EngravingProgram& program);

// "job 45.00 x 45.00 mm, X 0.00 to 45.00, Y 0.00 to 45.00"; `unit` empty: "(program units)".
std::string DescribeExtents(const JobExtents& extents, std::string_view unit);

// A machine's work area from X0 Y0, in ten-thousandths of a program unit.
struct WorkArea {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const WorkArea&) const = default;
};

// A machine's work area typed as "WxH" (ASCII x), each side above 0 with at most four decimals.
std::optional<WorkArea> ReadWorkArea(std::string_view text);

// The work area a run is checked against: the one given, else the machine's own (a machine
// file's), else none.
std::optional<WorkArea> WorkAreaToCheck(const std::optional<WorkArea>& given,
                                        const MachineProfile& machine);

// Whether every point of the job lies in the work area (none left of X0 or below Y0).
bool FitsWorkArea(const JobExtents& extents, const WorkArea& area);

// Why the job does not fit the work area (a point left of X0 or below Y0 does not), or empty.
std::string WorkAreaProblem(const JobExtents& extents, const WorkArea& area);

// The rapid rate assumed when none is given, in thousandths: 1000 mm/min or 40 in/min.
std::int64_t DefaultRapidRate(ProgramUnits units);

// The whole job in minutes, rapids at `rapidRate` (thousandths of program units per minute),
// the waits included, acceleration ignored.
double JobMinutes(const JobFigures& figures, std::int64_t rapidRate);

// "cut 1234.5, rapid 456.7 (program units)".
std::string DescribeJob(const JobFigures& figures);

// "cut 1234.5 mm, rapid 456.7 mm, about 12 min 30 s at F300/F100": the job taking `minutes`
// on the machine, the feeds those the program states, the plunge feed named only when it
// differs.
std::string DescribeJob(const JobFigures& figures, const ControllerWords& controller,
                        double minutes);

// The height a program made with `settings` starts from and lifts to, in program units.
double TravelHeightInUnits(const ProgramSettings& settings);

// A length with one decimal, as the job line writes it: 1234.5.
std::string OneDecimalText(double value);

// What the job line says of a program: its figures and, for a controller, its words and the
// time it takes on the machine.
struct ProgramJob {
    JobFigures figures;
    std::optional<ControllerWords> controller;
    std::int64_t rapidRate = 0;  // the cap on the rapids (thousandths), or 0: none
    double machineMinutes = 0;
};

// `machine` with its rapids capped at `rapidRate` (thousandths of `units` per minute; 0 or
// less: no cap), in mm per minute as the machine's rates are.
MachineLimits CappedRapids(MachineLimits machine, std::int64_t rapidRate, ProgramUnits units);

// The job of a program made with `settings`, measured from X0 Y0 at the travel height; with a
// controller, its time on `machine`, rapids capped at `rapidRate` (thousandths of program units
// per minute; 0: at the axes' maximum rates).
ProgramJob MeasureProgramJob(const EngravingProgram& program, const ProgramSettings& settings,
                             const std::optional<ControllerWords>& controller,
                             std::int64_t rapidRate, const MachineLimits& machine = {});

// The job line of a program made with `settings`: its lengths from X0 Y0 at the travel height
// and, for a controller, its time on `machine` too, rapids capped as above.
std::string DescribeProgramJob(const EngravingProgram& program, const ProgramSettings& settings,
                               const std::optional<ControllerWords>& controller,
                               std::int64_t rapidRate, const MachineLimits& machine = {});

// The characters at these indices of the text (counted from 0), each once, as typed.
std::vector<std::string> UnreadableCharacters(std::string_view text,
                                              const std::vector<std::size_t>& unreadable);

// What the point limit cost a run: "2 of 63 characters left out wholly or in part: no point
// 5000 pixels or more right of or below the text's top-left corner is engraved". Characters
// whose glyph the font could not give (`unreadable`, counted from 0 and included in
// `leftOut`) are named first: "1 of 4 characters left out wholly or in part: the font cannot
// give the glyph of "A"".
std::string LeftOutNotice(std::size_t leftOut, std::string_view text,
                          const std::vector<std::size_t>& unreadable = {});

}  // namespace scrivafresa
