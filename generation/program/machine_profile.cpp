#include "generation/program/machine_profile.h"

namespace scrivafresa {
namespace {

constexpr std::int64_t kMillimetres = 1000;  // thousandths

Kinematics Hobby(std::int64_t rate, std::int64_t acceleration, std::int64_t zRate,
                 std::int64_t zAcceleration, std::int64_t junction) {
    return {
        {rate * kMillimetres, rate * kMillimetres, zRate * kMillimetres},
        {acceleration * kMillimetres, acceleration * kMillimetres, zAcceleration * kMillimetres},
        junction};
}

std::vector<MachineProfile> BuildProfiles() {
    std::vector<MachineProfile> profiles;

    // GRBL 1.1: 80 bytes of line buffer with its end, no G64, no tool change, G4 P in seconds.
    MachineProfile grbl;
    grbl.name = "grbl";
    grbl.summary = "GRBL 1.1 (Arduino CNC shields, most hobby routers)";
    grbl.comments = CommentStyle::Parentheses;
    grbl.kinematics = Hobby(500, 10, 500, 10, 10);
    profiles.push_back(grbl);

    MachineProfile grblhal = grbl;
    grblhal.name = "grblhal";
    grblhal.summary = "grblHAL (32-bit GRBL boards)";
    grblhal.comments = CommentStyle::None;  // long comments overrun its line buffer
    grblhal.longestLine = 255;
    grblhal.kinematics = Hobby(3000, 100, 1000, 50, 10);
    profiles.push_back(grblhal);

    MachineProfile fluidnc = grbl;
    fluidnc.name = "fluidnc";
    fluidnc.summary = "FluidNC (ESP32 boards; M4 only in laser mode, so the spindle runs M3)";
    fluidnc.comments = CommentStyle::None;
    fluidnc.longestLine = 255;
    fluidnc.kinematics = Hobby(3000, 100, 1000, 50, 10);
    profiles.push_back(fluidnc);

    MachineProfile linuxcnc = grbl;
    linuxcnc.name = "linuxcnc";
    linuxcnc.summary = "LinuxCNC 2.x";
    linuxcnc.longestLine = 255;
    linuxcnc.kinematics = Hobby(3000, 300, 1500, 150, 10);
    profiles.push_back(linuxcnc);

    // Its arc centres are absolute or incremental as the user set them: stated in the header.
    MachineProfile mach3 = grbl;
    mach3.name = "mach3";
    mach3.summary = "Mach3 and Mach4 (G4 P in seconds, ends with M30)";
    mach3.preamble = {"G90", "G94", "G17", "G91.1"};
    mach3.longestLine = 255;
    mach3.programEnd = "M30";
    mach3.kinematics = Hobby(2000, 200, 1000, 100, 10);
    profiles.push_back(mach3);

    // M3 then S, G4 P in milliseconds; no feed-mode word.
    MachineProfile smoothie = grbl;
    smoothie.name = "smoothie";
    smoothie.summary = "Smoothieware (Smoothieboard; G4 P in milliseconds)";
    smoothie.preamble = {"G90"};
    smoothie.dwell = DwellUnit::Milliseconds;
    smoothie.comments = CommentStyle::Semicolon;
    smoothie.longestLine = 127;
    smoothie.kinematics = Hobby(3000, 1000, 300, 500, 50);
    profiles.push_back(smoothie);

    // Inches only when built with them, arcs only when built with them, G4 P in milliseconds,
    // no program end word.
    MachineProfile marlin = grbl;
    marlin.name = "marlin";
    marlin.summary = "Marlin 2 with a spindle or laser build (millimetres only, no arcs)";
    marlin.preamble = {"G90"};
    marlin.takesInches = false;
    marlin.dwell = DwellUnit::Milliseconds;
    marlin.comments = CommentStyle::Semicolon;
    marlin.arcs = ArcSupport::SplitIntoLines;
    marlin.longestLine = 95;
    marlin.programEnd.clear();
    marlin.kinematics = Hobby(3000, 500, 300, 100, 13);
    profiles.push_back(marlin);

    MachineProfile laser = grbl;
    laser.name = "laser";
    laser.summary = "GRBL 1.1 in laser mode ($32=1): no Z, dynamic power M4, S up to $30";
    laser.laser = true;
    laser.kinematics = Hobby(3000, 500, 0, 0, 10);
    profiles.push_back(laser);
    return profiles;
}

}  // namespace

const std::vector<MachineProfile>& MachineProfiles() {
    static const std::vector<MachineProfile> profiles = BuildProfiles();
    return profiles;
}

const MachineProfile* FindMachineProfile(std::string_view name) {
    for (const MachineProfile& profile : MachineProfiles())
        if (profile.name == name) return &profile;
    return nullptr;
}

std::string MachineNames() {
    std::string names;
    for (const MachineProfile& profile : MachineProfiles())
        names += (names.empty() ? "" : ", ") + profile.name;
    return names;
}

std::string MachineListText() {
    std::string list;
    for (const MachineProfile& profile : MachineProfiles()) {
        list += profile.name;
        list.append(profile.name.size() < 10 ? 10 - profile.name.size() : 1, ' ');
        list += profile.summary + "\n";
    }
    return list;
}

}  // namespace scrivafresa
