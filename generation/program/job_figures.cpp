/*
 * Reads a written program as a controller would and turns what it finds into the figures and
 * one-line texts the front ends show. MeasureProgram walks the lines with a modal motion and feed,
 * totalling rapid and cutting lengths in program units and the minutes spent feeding and dwelling.
 * MeasureProgramJob starts that walk at the settings' travel height and, for a controller, adds
 * MachineMinutes with the rapid rate set from the given one. MeasureExtents takes the preview
 * strokes' program coordinates in fixed steps, which the work-area checks compare in
 * ten-thousandths, and the Describe functions and LeftOutNotice word the results.
 */
#include "generation/program/job_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "generation/program/numbers.h"
#include "generation/program/program_text.h"
#include "generation/text/utf8_text.h"

namespace scrivafresa {
namespace {

// None until the first G0 to G3; moves read before then update the position but add to no length.
enum class Motion { None, Rapid, Feed, Clockwise, Counterclockwise };

// The length of an arc (a helix when Z changes) from `at` to `to` about the centre at offset
// (i, j) from `at`, turning one way as G2 or G3 does; a full turn when it ends where it starts.
double ArcLength(const ProgramPosition& at, const ProgramPosition& to, double i, double j,
                 bool clockwise) {
    const double cx = at.x + i, cy = at.y + j;
    const double from = std::atan2(at.y - cy, at.x - cx), end = std::atan2(to.y - cy, to.x - cx);
    // Worked: from angle 0 to a quarter turn, counterclockwise sweeps pi/2, while clockwise gets
    // -pi/2, which the wrap below makes 3pi/2.
    double sweep = clockwise ? from - end : end - from;
    constexpr double kTurn = 2 * 3.14159265358979323846;
    // A sweep of zero or less gains a full turn, so an arc that ends where it starts is one whole
    // circle.
    if (sweep <= 1e-12) sweep += kTurn;
    // The radius comes from the start's offset; the helix's length is its unrolled sweep against
    // its rise in Z.
    const double radius = std::hypot(i, j);
    return std::hypot(sweep * radius, to.z - at.z);
}

// The value of a word such as "X12.50", if its number reads in full.
std::optional<double> WordNumber(std::string_view word) {
    double value = 0;
    const char* end = word.data() + word.size();
    // Parsing starts after the letter: "X12.50" gives 12.5, while "X12a" or "X+1" reads as
    // nothing, since from_chars stops early or refuses a plus.
    const auto [stop, error] = std::from_chars(word.data() + 1, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Turns a feed held in thousandths back into its written number.
std::string Rate(std::int64_t thousandths) {
    return ShortestText(thousandths, 3);
}

std::string Duration(double minutes) {
    // Rounded to whole seconds, and past an hour the seconds are dropped: 90.5 minutes is 5430 s,
    // "1 h 30 min", and 1.5 minutes is "1 min 30 s".
    const long long seconds = std::llround(minutes * 60);
    if (seconds >= 3600)
        return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) +
               " min";
    if (seconds >= 60)
        return std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    return std::to_string(seconds) + " s";
}

// The line without its comments, in parentheses or after ';', as a controller reads it: a
// machine's own start or end code may say "(to X0 Y0)". `kept` holds the text when any is cut.
std::string_view WithoutComments(std::string_view line, std::string& kept) {
    // A line with no comment mark is returned as it is, without copying.
    if (line.find_first_of("(;") == std::string_view::npos) return line;
    kept.clear();
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == ';') break;
        if (line[at] == '(') {
            const std::size_t end = line.find(')', at);
            if (end == std::string_view::npos) break;
            // A comment becomes one space so the words on either side stay apart: "G0 (to X0 Y0)
            // X5" reads as G0 and X5; an unclosed "(" drops the rest of the line.
            kept += ' ';
            at = end + 1;
            continue;
        }
        kept += line[at++];
    }
    // The view points into `kept`, so it holds only until the next call.
    return kept;
}

}  // namespace

std::string OneDecimalText(double value) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

double StraightLength(const ProgramPosition& from, const ProgramPosition& to) {
    const double dx = from.x - to.x, dy = from.y - to.y, dz = from.z - to.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

JobFigures MeasureProgram(std::string_view programText, double startHeight) {
    JobFigures figures;
    ProgramPosition at{0, 0, startHeight};
    Motion motion = Motion::None;
    double feed = 0;
    std::string kept;
    for (std::string_view text : ProgramLines(programText)) {
        std::string_view line = WithoutComments(text, kept);
        ProgramPosition to = at;
        double i = 0, j = 0;
        bool moves = false;
        bool dwells = false;
        double seconds = 0;
        while (!line.empty()) {
            // Words are split at single spaces; the empty words that repeated spaces leave, bare
            // letters and words whose number does not read in full are all skipped.
            const std::size_t space = line.find(' ');
            const std::string_view word = line.substr(0, space);
            line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
            if (word.size() < 2) continue;
            const std::optional<double> number = WordNumber(word);
            if (!number) continue;
            // "G00" reads as 0 as well; a G word other than 0 to 4 leaves the motion as it was.
            if (word[0] == 'G' && *number == 0) motion = Motion::Rapid;
            if (word[0] == 'G' && *number == 1) motion = Motion::Feed;
            if (word[0] == 'G' && *number == 2) motion = Motion::Clockwise;
            if (word[0] == 'G' && *number == 3) motion = Motion::Counterclockwise;
            if (word[0] == 'I') i = *number;
            if (word[0] == 'J') j = *number;
            if (word[0] == 'F') feed = *number;
            if (word[0] == 'G' && *number == 4) dwells = true;
            // P is taken as seconds and counts only on a line that also holds G4.
            if (word[0] == 'P') seconds = *number;
            double* axis = word[0] == 'X'   ? &to.x
                           : word[0] == 'Y' ? &to.y
                           : word[0] == 'Z' ? &to.z
                                            : nullptr;
            if (axis) {
                *axis = *number;
                moves = true;
            }
        }
        if (dwells && seconds > 0) figures.dwellMinutes += seconds / 60;
        // A line with no X, Y or Z word adds no length, even when it sets a motion or a feed.
        if (!moves) continue;
        const double length = motion == Motion::Clockwise || motion == Motion::Counterclockwise
                                  ? ArcLength(at, to, i, j, motion == Motion::Clockwise)
                                  : StraightLength(at, to);
        at = to;
        if (motion == Motion::Rapid) {
            figures.rapidLength += length;
        } else if (motion != Motion::None) {
            figures.cutLength += length;
            // Worked: G1 X3 Y4 at F600 from X0 Y0 at the same Z is 5 units and 5/600 minutes; a
            // cut made before any feed marks the time as unknown through `fed`.
            if (feed > 0)
                figures.feedMinutes += length / feed;
            else if (length > 0)
                figures.fed = false;
        }
    }
    return figures;
}

JobExtents MeasureExtents(const EngravingProgram& program) {
    // The extents start from JobExtents' own starting values and widen over each stroke's program
    // coordinates, in the program's steps.
    JobExtents extents;
    extents.decimals = program.decimals;
    for (const PreviewStroke& stroke : program.strokes) {
        extents.minX = std::min(extents.minX, stroke.programX);
        extents.minY = std::min(extents.minY, stroke.programY);
        extents.maxX = std::max(extents.maxX, stroke.programX);
        extents.maxY = std::max(extents.maxY, stroke.programY);
    }
    return extents;
}

namespace {

std::string Fixed(std::int64_t steps, int decimals) {
    char text[32];
    return std::string(text, WriteFixed(text, steps, decimals));
}

// Steps of 10^-decimals in ten-thousandths; far beyond any machine before it could overflow.
std::int64_t TenThousandths(std::int64_t steps, int decimals) {
    // Worked: 12345 steps at three decimals (12.345) become 123450; four or more decimals are left
    // as they are.
    for (int i = decimals; i < 4; ++i) steps *= 10;
    return steps;
}

}  // namespace

std::string DescribeExtents(const JobExtents& e, std::string_view unit) {
    const int d = e.decimals;
    std::string line = "job ";
    // The size is the span from least to greatest coordinate, not the distance from X0 Y0.
    line.append(Fixed(e.maxX - e.minX, d)).append(" x ").append(Fixed(e.maxY - e.minY, d));
    if (unit.empty())
        line.append(" (program units)");
    else
        line.append(" ").append(unit);
    line.append(", X ").append(Fixed(e.minX, d)).append(" to ").append(Fixed(e.maxX, d));
    line.append(", Y ").append(Fixed(e.minY, d)).append(" to ").append(Fixed(e.maxY, d));
    return line;
}

std::optional<WorkArea> ReadWorkArea(std::string_view text) {
    const std::size_t x = text.find('x');
    // The first lowercase "x" splits width from height, and a leading "+" on either side is
    // refused.
    if (x == std::string_view::npos || text.starts_with('+') || text.substr(x + 1).starts_with('+'))
        return std::nullopt;
    constexpr std::int64_t kLargest = 10'000'000'000;  // a million units
    // Each side is read at four decimals, from one ten-thousandth up: "300x200" gives 3000000 by
    // 2000000.
    const auto width = ReadFixed(text.substr(0, x), 4, 1, kLargest);
    const auto height = ReadFixed(text.substr(x + 1), 4, 1, kLargest);
    if (!width || !height) return std::nullopt;
    return WorkArea{*width, *height};
}

std::optional<WorkArea> WorkAreaToCheck(const std::optional<WorkArea>& given,
                                        const MachineProfile& machine) {
    // A size given for the run wins over the machine's, and the machine's counts only when it has
    // both sides.
    if (given) return given;
    if (machine.workWidth && machine.workHeight)
        return WorkArea{*machine.workWidth, *machine.workHeight};
    return std::nullopt;
}

bool FitsWorkArea(const JobExtents& e, const WorkArea& area) {
    // The area runs from X0 Y0, so no coordinate may be negative; 300000 steps at three decimals
    // become 3000000, which fits a width of 300 exactly.
    return e.minX >= 0 && e.minY >= 0 && TenThousandths(e.maxX, e.decimals) <= area.width &&
           TenThousandths(e.maxY, e.decimals) <= area.height;
}

std::string WorkAreaProblem(const JobExtents& e, const WorkArea& area) {
    // Empty when the job fits.
    if (FitsWorkArea(e, area)) return {};
    return "the job does not fit the work area " + ShortestText(area.width, 4) + " x " +
           ShortestText(area.height, 4) + " from X0 Y0: it reaches X " + Fixed(e.minX, e.decimals) +
           " to " + Fixed(e.maxX, e.decimals) + ", Y " + Fixed(e.minY, e.decimals) + " to " +
           Fixed(e.maxY, e.decimals);
}

std::int64_t DefaultRapidRate(ProgramUnits units) {
    // Rates are thousandths of a unit per minute: 40 in/min or 1000 mm/min.
    return units == ProgramUnits::Inches ? 40'000 : 1'000'000;
}

double JobMinutes(const JobFigures& figures, std::int64_t rapidRate) {
    // Rapids run at the given rate: 500 units at 1000000 thousandths per minute add half a minute.
    return figures.feedMinutes + figures.dwellMinutes +
           figures.rapidLength * 1000.0 / static_cast<double>(rapidRate);
}

double TravelHeightInUnits(const ProgramSettings& settings) {
    const std::optional<UnitSize>& size = settings.unitSize;
    // A unit size's travel height is in steps, so 2000 steps at three decimals become 2.0;
    // otherwise the whole height is used as it stands.
    return size ? static_cast<double>(size->travelHeight) /
                      static_cast<double>(StepsPerUnit(size->decimals))
                : settings.travelHeight;
}

MachineLimits CappedRapids(MachineLimits machine, std::int64_t rapidRate, ProgramUnits units) {
    // A rate of 0 or less keeps the machine's own rapid rate.
    if (rapidRate <= 0) return machine;
    const double mmPerUnit = units == ProgramUnits::Inches ? 25.4 : 1;
    // Thousandths of program units per minute become mm per minute: 40000 in inches is 40 in/min,
    // or 1016 mm/min.
    machine.rapidRate = static_cast<double>(rapidRate) / 1000 * mmPerUnit;
    return machine;
}

ProgramJob MeasureProgramJob(const EngravingProgram& program, const ProgramSettings& settings,
                             const std::optional<ControllerWords>& controller,
                             std::int64_t rapidRate, const MachineLimits& machine) {
    ProgramJob job;
    job.figures = MeasureProgram(program.text, TravelHeightInUnits(settings));
    job.controller = controller;
    // Only a controller program gets machine minutes; a negative rate is raised to 0, which leaves
    // the machine's rapid rate in place.
    if (controller) {
        job.rapidRate = std::max<std::int64_t>(0, rapidRate);
        job.machineMinutes =
            MachineMinutes(program.text, CappedRapids(machine, job.rapidRate, controller->units),
                           TravelHeightInUnits(settings));
    }
    return job;
}

std::string DescribeProgramJob(const EngravingProgram& program, const ProgramSettings& settings,
                               const std::optional<ControllerWords>& controller,
                               std::int64_t rapidRate, const MachineLimits& machine) {
    const ProgramJob job = MeasureProgramJob(program, settings, controller, rapidRate, machine);
    // A bare program has no units or feeds, so only its lengths are told.
    if (!job.controller) return DescribeJob(job.figures);
    return DescribeJob(job.figures, *job.controller, job.machineMinutes);
}

std::string DescribeJob(const JobFigures& figures) {
    return "cut " + OneDecimalText(figures.cutLength) + ", rapid " +
           OneDecimalText(figures.rapidLength) + " (program units)";
}

std::string DescribeJob(const JobFigures& figures, const ControllerWords& controller,
                        double minutes) {
    const std::string unit = controller.units == ProgramUnits::Inches ? "in" : "mm";
    std::string line = "cut " + OneDecimalText(figures.cutLength) + " " + unit + ", rapid " +
                       OneDecimalText(figures.rapidLength) + " " + unit;
    // If any cut ran without a feed the time is unknown, so it is left out.
    if (!figures.fed) return line;
    line += ", about " + Duration(minutes) + " at F" + Rate(controller.feed);
    // The plunge feed is shown only when it is set and differs from the feed.
    if (controller.plungeFeed > 0 && controller.plungeFeed != controller.feed)
        line += "/F" + Rate(controller.plungeFeed);
    return line;
}

std::vector<std::string> UnreadableCharacters(std::string_view text,
                                              const std::vector<std::size_t>& unreadable) {
    // Each named once, in the text's order, as typed.
    std::vector<std::string> named;
    std::size_t index = 0;
    // `index` counts characters while `i` counts bytes, matching the character indices in
    // `unreadable`; each character keeps its bytes as typed.
    for (std::size_t i = 0; i < text.size(); ++index) {
        const std::size_t start = i;
        DecodeCharacter(text, i);
        if (std::find(unreadable.begin(), unreadable.end(), index) == unreadable.end()) continue;
        std::string character(text.substr(start, i - start));
        // A character left out several times is named only once.
        if (std::find(named.begin(), named.end(), character) == named.end())
            named.push_back(std::move(character));
    }
    return named;
}

std::string LeftOutNotice(std::size_t leftOut, std::string_view text,
                          const std::vector<std::size_t>& unreadable) {
    // When the text cannot be counted as characters, the left-out number stands in for the total.
    const std::size_t characters = CountCharacters(text).value_or(leftOut);
    std::string notice = std::to_string(leftOut) + " of " + std::to_string(characters) +
                         (characters == 1 ? " character" : " characters") +
                         " left out wholly or in part: ";
    if (!unreadable.empty()) {
        const std::vector<std::string> named = UnreadableCharacters(text, unreadable);
        notice += "the font cannot give the glyph of ";
        // Names are joined as "a", as "a" and "b", or as "a", "b" and "c".
        for (std::size_t i = 0; i < named.size(); ++i)
            notice += (i == 0                  ? ""
                       : i + 1 == named.size() ? " and "
                                               : ", ") +
                      ('"' + named[i] + '"');
        // When no more were left out than the font could not give, those explain them all;
        // otherwise, say with 3 left out and 1 unreadable, the rest lie past the point limit.
        if (leftOut <= unreadable.size()) return notice;
        notice += "; ";
    }
    return notice + "no point " + std::to_string(kPointLimit) +
           " pixels or more right of or below the text's top-left corner is engraved";
}

}  // namespace scrivafresa
