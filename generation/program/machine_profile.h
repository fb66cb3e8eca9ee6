#pragma once

// The machines a program is written for: one row per controller's dialect, stating every word
// the program writers choose differently between controllers. The writers read the profile in
// force through ControllerWords; nothing else in the core names a controller.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrivafresa {

enum class DwellUnit { Seconds, Milliseconds };
enum class CommentStyle { None, Parentheses, Semicolon };
// Arcs written as G2/G3, or split into straight lines where the controller may lack them.
enum class ArcSupport { Arcs, SplitIntoLines };

// The planner's defaults for the machine, per axis X, Y, Z: rates in thousandths of a
// millimetre per minute, accelerations in thousandths of a millimetre per second squared, the
// junction deviation in thousandths of a millimetre.
struct Kinematics {
    std::int64_t maxRate[3] = {};
    std::int64_t acceleration[3] = {};
    std::int64_t junctionDeviation = 0;
    bool operator==(const Kinematics&) const = default;
};

struct MachineProfile {
    std::string name;     // as --machine takes it
    std::string summary;  // one line for --list-machines
    // The modal words of the header, each on its own line, before the unit word: absolute
    // distances, feed per minute, the plane, and G91.1 where the controller takes it and its
    // arc centres may be set absolute.
    std::vector<std::string> preamble{"G90", "G94"};
    bool takesInches = true;  // whether G20 is understood
    // "S9000 M3" rather than "M3 S9000".
    bool speedBeforeSpindleWord = false;
    DwellUnit dwell = DwellUnit::Seconds;  // the unit of G4 P
    // How a comment is written, None where comments are better left out altogether.
    CommentStyle comments = CommentStyle::None;
    ArcSupport arcs = ArcSupport::Arcs;
    std::size_t longestLine = 79;   // characters of a line, its line end not counted
    std::string programEnd = "M2";  // empty: the controller takes no program end word
    // A laser in dynamic power mode: no Z, M4 with the power on each cut, beam off on travels.
    bool laser = false;
    std::int64_t maxPower = 1000;  // a laser's S at full power (GRBL's $30)
    Kinematics kinematics;
    // The machine's work area in ten-thousandths of a unit, given only by a machine file.
    std::optional<std::int64_t> workWidth;
    std::optional<std::int64_t> workHeight;
    // A machine file's own header and end, lines with placeholders; empty: the profile's.
    std::vector<std::string> startCode;
    std::vector<std::string> endCode;
    bool operator==(const MachineProfile&) const = default;
};

// Every profile, in the order --list-machines prints them; the first is the one a program for
// a controller is written for when none is named.
const std::vector<MachineProfile>& MachineProfiles();

// The profile of that name, or nothing.
const MachineProfile* FindMachineProfile(std::string_view name);

// The profiles' names joined by ", ", for a message naming the known ones.
std::string MachineNames();

// The list --list-machines prints: one line each, the name then its summary.
std::string MachineListText();

}  // namespace scrivafresa
