#include "generation/program/machine_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "generation/program/engraving_program.h"
#include "generation/program/toolpath_program.h"

namespace scrivafresa {
namespace {

TEST(MachineFileTest, StartsFromItsMachineAndOverridesEachField) {
    const MachineFileReading reading = ReadMachineText(
        "# my router\n"
        "machine = marlin\n"
        "\n"
        "preamble = G90, G17\n"
        "inches = yes\n"
        "speed_first = yes\n"
        "dwell = s\r\n"
        "comments = parentheses\n"
        "arcs = yes\n"
        "longest_line = 60\n"
        "program_end = M30\n"
        "max_power = 255\n"
        "max_rate_x = 1200.5\n"
        "acceleration_z = 30\n"
        "junction_deviation = 0.02\n"
        "work_area = 300x200.5\n"
        "start = {units} (engraving {text} on {date})\n"
        "start = {spindle}\n"
        "end = {spindle}\n"
        "end = M30\n");
    ASSERT_TRUE(reading.profile) << reading.problem;
    const MachineProfile& p = *reading.profile;
    EXPECT_EQ(p.name, "marlin");
    EXPECT_EQ(p.preamble, (std::vector<std::string>{"G90", "G17"}));
    EXPECT_TRUE(p.takesInches);
    EXPECT_TRUE(p.speedBeforeSpindleWord);
    EXPECT_EQ(p.dwell, DwellUnit::Seconds);
    EXPECT_EQ(p.comments, CommentStyle::Parentheses);
    EXPECT_EQ(p.arcs, ArcSupport::Arcs);
    EXPECT_EQ(p.longestLine, 60u);
    EXPECT_EQ(p.programEnd, "M30");
    EXPECT_EQ(p.maxPower, 255);
    EXPECT_EQ(p.kinematics.maxRate[0], 1'200'500);
    EXPECT_EQ(p.kinematics.maxRate[1], FindMachineProfile("marlin")->kinematics.maxRate[1]);
    EXPECT_EQ(p.kinematics.acceleration[2], 30'000);
    EXPECT_EQ(p.kinematics.junctionDeviation, 20);
    EXPECT_EQ(p.workWidth, 3'000'000);
    EXPECT_EQ(p.workHeight, 2'005'000);
    EXPECT_EQ(p.startCode.size(), 2u);
    EXPECT_EQ(p.endCode, (std::vector<std::string>{"{spindle}", "M30"}));

    // An empty file is the first machine as it is.
    EXPECT_EQ(ReadMachineText("").profile, MachineProfiles().front());
}

struct BadFile {
    std::string name;
    std::string text;
    std::string problem;
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class MachineFileRefusal : public ::testing::TestWithParam<BadFile> {};

TEST_P(MachineFileRefusal, NamesTheLine) {
    const MachineFileReading reading = ReadMachineText(GetParam().text);
    EXPECT_FALSE(reading.profile);
    EXPECT_EQ(reading.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MachineFileRefusal,
    ::testing::Values(
        BadFile{"unknown_key", "machine = grbl\n\nspeed = 3\n", "line 3: unknown key \"speed\""},
        BadFile{"no_equals", "# x\ninches\n", "line 2: not \"key = value\""},
        BadFile{"machine_late", "inches = no\nmachine = grbl\n",
                "line 2: machine must come before every other key"},
        BadFile{"unknown_machine", "machine = haas\n",
                "line 1: unknown machine \"haas\"; the machines are grbl, grblhal, fluidnc, "
                "linuxcnc, mach3, smoothie, marlin, laser"},
        BadFile{"bad_yes_no", "inches = maybe\n",
                "line 1: bad value \"maybe\" for inches: yes or no"},
        BadFile{"short_line", "longest_line = 39\n",
                "line 1: bad value \"39\" for longest_line: a whole number from 40 to 255"},
        BadFile{"exponent_rate", "max_rate_y = 1e3\n",
                "line 1: bad value \"1e3\" for max_rate_y: a number above 0 with at most three "
                "decimals"},
        BadFile{"bad_area", "work_area = 200\n",
                "line 1: bad value \"200\" for work_area: a width and a height above 0 such as "
                "200x150"},
        BadFile{"unknown_placeholder", "start = G21\nstart = (job {name})\n",
                "line 2: start code: unknown placeholder {name} (known: {units}, {spindle}, "
                "{feed}, {text}, {date})"},
        BadFile{"open_brace", "end = M5 {spindle\n", "line 1: end code: a \"{\" without its \"}\""},
        BadFile{"not_ascii", "start = (gravé)\n",
                "line 1: start code: only printable ASCII may be sent to a controller"},
        BadFile{"long_code", "longest_line = 40\nstart = (" + std::string(40, 'x') + ")\n",
                "line 2: start code longer than 40 characters"},
        BadFile{"bad_preamble", "preamble = G90,,G94\n",
                "line 1: bad value \"G90,,G94\" for preamble: G or M words separated by commas"}),
    [](const auto& info) { return info.param.name; });

// The refused line itself, for a front end that words the problem in its own language.
TEST(MachineFileTest, SaysWhichLineItRefused) {
    const MachineFileReading reading = ReadMachineText("machine = grbl\n# x\n  speed = 3 \r\n");
    EXPECT_EQ(reading.line, 3u);
    EXPECT_EQ(reading.lineText, "speed = 3");
    EXPECT_EQ(ReadMachineText("machine = grbl\n").line, 0u);
}

// A machine written to a file reads back as the same machine: every named one, and one whose
// every field a file overrode (the laser's Z, which has no rate, kept as none).
TEST(MachineFileTest, WritesAMachineThatReadsBackTheSame) {
    std::vector<MachineProfile> machines = MachineProfiles();
    const MachineFileReading own = ReadMachineText(
        "machine = laser\npreamble = G90, G17, G91.1\ninches = no\nspeed_first = yes\n"
        "dwell = ms\ncomments = semicolon\narcs = no\nlongest_line = 64\nprogram_end = none\n"
        "max_power = 255\nmax_rate_x = 1200.5\nacceleration_y = 0.001\n"
        "junction_deviation = 0.025\nwork_area = 300.1234x200.5\n"
        "start = {units} (engraving {text} on {date})\nstart = {spindle}\nend = M5\n");
    ASSERT_TRUE(own.profile) << own.problem;
    machines.push_back(*own.profile);
    MachineProfile empty = MachineProfiles().front();
    empty.preamble.clear();
    machines.push_back(empty);
    for (const MachineProfile& machine : machines) {
        SCOPED_TRACE(MachineText(machine));
        const MachineFileReading back = ReadMachineText(MachineText(machine));
        ASSERT_TRUE(back.profile) << back.problem;
        EXPECT_EQ(*back.profile, machine);
    }
}

TEST(MachineFileTest, RefusesAFileTooLargeOrUnreadable) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("machine_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    const std::string large = (folder / "large.machine").string();
    {
        std::ofstream out(large, std::ios::binary);
        out << std::string(kMaxMachineFileBytes - 12, '#') << "\ninches = no\n";
    }
    EXPECT_EQ(ReadMachineFile(large).problem,
              "the machine file \"" + large + "\" is larger than 64 KiB");
    std::filesystem::resize_file(large, kMaxMachineFileBytes);
    EXPECT_TRUE(ReadMachineFile(large).profile);  // 64 KiB exactly is read
    const std::string missing = (folder / "missing.machine").string();
    EXPECT_EQ(ReadMachineFile(missing).problem, "cannot read the machine file \"" + missing + "\"");
    EXPECT_FALSE(ReadMachineFile(folder.string()).profile) << "a folder";
    {
        std::ofstream out(large, std::ios::binary | std::ios::trunc);
        out << "machine = grbl\nbogus = 1\n";
    }
    EXPECT_EQ(ReadMachineFile(large).problem,
              "machine file \"" + large + "\", line 2: unknown key \"bogus\"");
    std::filesystem::remove_all(folder);
}

// The start and end code stand in for the profile's header and end, placeholders filled in.
TEST(MachineFileTest, WritesTheStartAndEndCodeWithTheirPlaceholders) {
    MachineFileReading reading = ReadMachineText(
        "machine = grbl\nstart = {units} (engraving {text} on {date} at F{feed})\n"
        "start = {spindle}\nstart = G90\nend = {spindle}\nend = M30\n");
    ASSERT_TRUE(reading.profile);
    ControllerWords words;
    words.feed = 1'250'500;
    words.spindleSpeed = 9'000'000;
    words.spindleWait = 1'500;
    words.machine = *reading.profile;
    words.text = "Hé (x)";
    words.date = "2026-12-13";
    const ToolPaths paths{{{{0, 0, 0}, {10, 0, 0}}, false}};
    const std::string program = GeneratePathProgram(paths, {}, 0, words).text;
    EXPECT_TRUE(
        program.starts_with("G21 (engraving H_ _x_ on 2026-12-13 at F1250.5)\r\n"
                            "M3 S9000\r\nG4 P1.5\r\nG90\r\nG0 Z2\r\n"))
        << program;
    EXPECT_TRUE(program.ends_with("G0 Z2\r\nM5\r\nM30\r\n")) << program;

    // Without a spindle the lines that name it are left out, and so is the wait.
    words.spindleSpeed = 0;
    const std::string still = GeneratePathProgram(paths, {}, 0, words).text;
    EXPECT_EQ(still.find("M3 "), std::string::npos) << still;
    EXPECT_EQ(still.find("G4"), std::string::npos) << still;
    EXPECT_TRUE(still.ends_with("G0 Z2\r\nM30\r\n")) << still;
}

}  // namespace
}  // namespace scrivafresa
