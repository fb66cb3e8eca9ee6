#pragma once

// A machine of one's own: a profile read from a small text file. Each line is "key = value";
// blank lines and lines starting with "#" are skipped. "machine = NAME" names the profile it
// starts from (grbl when absent) and, when given, comes before any other key; every other key
// overrides one field of it:
//
//   preamble = G90, G94, G17       the header's modal words, one line each, before the unit
//   inches = yes | no               whether the controller takes G20
//   speed_first = yes | no          "S9000 M3" rather than "M3 S9000"
//   dwell = s | ms                  the unit of G4 P
//   comments = none | parentheses | semicolon
//   arcs = yes | no                 no: arcs are split into straight lines
//   longest_line = N                characters of a line, 40 to 255
//   program_end = M2 | M30 | none
//   max_power = N                   a laser's S at full power, 1 to 100000
//   max_rate_x (_y, _z) = R         the planner's rates, mm/min
//   acceleration_x (_y, _z) = A     the planner's accelerations, mm/s²
//   junction_deviation = D          mm
//   work_area = WxH                 the program is refused when it does not fit
//   start = LINE, end = LINE        each adds one line (at most 120 characters, and no longer
//                                   than the longest line) of the header or of the end, which then
//                                   replace the profile's own; placeholders: {units} (G20 or
//                                   G21), {spindle} (the spindle start, its wait and, in the end,
//                                   its stop; the line is left out when the spindle is not used),
//                                   {feed}, {text} (the engraved text, as a comment's safe
//                                   characters), {date} (YYYY-MM-DD)
//
// An unknown key, a bad value or an unknown placeholder is refused with its line number.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "generation/program/machine_profile.h"

namespace scrivafresa {

struct MachineFileReading {
    std::optional<MachineProfile> profile;
    std::string problem;        // when there is no profile: why, naming the line
    std::size_t line = 0;       // the line refused, counted from 1; 0: not a line's fault
    std::string lineText = {};  // that line as written
};

// The longest line of start or end code, whatever the machine takes.
inline constexpr std::size_t kLongestCodeLine = 120;

// The largest machine file read.
inline constexpr std::size_t kMaxMachineFileBytes = 64 * 1024;

MachineFileReading ReadMachineText(std::string_view text);
MachineFileReading ReadMachineFile(const std::string& path);

// The profile as a machine file that reads back as the same profile: its named machine, then
// every field but a kinematic limit of 0 (which only a named machine has).
std::string MachineText(const MachineProfile& profile);

// The placeholders a line of start or end code may hold.
inline constexpr std::string_view kMachinePlaceholders[] = {"{units}", "{spindle}", "{feed}",
                                                            "{text}", "{date}"};

}  // namespace scrivafresa
