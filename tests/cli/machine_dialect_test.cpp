// Programs for each machine are checked against that controller's documented rules: the words
// it takes, its longest line, the order of the spindle words, the unit of its dwell and its
// program end. Only LinuxCNC's interpreter runs here (controller_program_test); these rules
// are written from the controllers' own documentation, not from the program writers' table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/grbl_rules.h"

namespace scrivafresa {

using namespace test_support;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

struct Dialect {
    std::string machine;
    std::set<std::string> commands;  // every G and M word the controller takes that may appear
    std::size_t longestLine;         // characters before the line end
    std::string spindleStart;        // the line that starts the spindle at 9000
    std::string dwell;               // the line that waits 1.5 s
    std::string end;                 // the last line ("" : none of M2 or M30 anywhere)
};

void PrintTo(const Dialect& d, std::ostream* os) {
    *os << d.machine;
}

// GRBL 1.1's own list of supported commands, less those a program like this never needs.
const std::set<std::string> kGrblWords = {"G0",  "G1",    "G2",  "G3",  "G4",  "G17", "G20",
                                          "G21", "G90",   "G91", "G93", "G94", "M0",  "M2",
                                          "M30", "G91.1", "M3",  "M4",  "M5"};

struct ArcRuleCase {
    std::string name;
    std::string program;
    bool taken;
};

void PrintTo(const ArcRuleCase& c, std::ostream* os) {
    *os << c.name;
}

class ArcRadiusRule : public ::testing::TestWithParam<ArcRuleCase> {};

// The rule checker itself, on arcs made to pass or break it.
TEST_P(ArcRadiusRule, TakesOrRefusesTheArc) {
    const ArcRuleCase& c = GetParam();
    const std::vector<std::string> lines = Lines(c.program);
    EXPECT_EQ(ArcRadiusProblem(lines), c.taken ? "" : lines.back());
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcRadiusRule,
    ::testing::Values(
        ArcRuleCase{"HalfTurn", "G21\r\nG0 X1 Y1 \r\nG2 X11 Y1 I5 J0 \r\n", true},
        ArcRuleCase{"WithinFiveMicrons", "G21\r\nG0 X0 Y0 \r\nG3 X10.004 Y0 I5 J0 \r\n", true},
        // 0.02 mm off on a radius of 50 mm: within 0.1%.
        ArcRuleCase{"WithinAThousandthOfTheRadius", "G21\r\nG0 X0 Y0 \r\nG2 X100.02 Y0 I50 J0 \r\n",
                    true},
        ArcRuleCase{"CentreOffTheMiddle", "G21\r\nG0 X0 Y0 \r\nG2 X10 Y0 I4.9 J0 \r\n", false},
        // 0.004 in is 0.1 mm, more than 0.1% of half an inch.
        ArcRuleCase{"OffInInches", "G20\r\nG0 X0 Y0 \r\nG2 X1.004 Y0 I0.5 J0 \r\n", false},
        // The start is where the last move ended, the previous arc's end included.
        ArcRuleCase{"FromThePreviousArcsEnd",
                    "G21\r\nG0 X0 Y0 \r\nG2 X10 Y0 I5 J0 \r\nG2 X12 Y0 I5 J0 \r\n", false}),
    [](const auto& info) { return info.param.name; });

class MachineDialect : public CommandLineTest, public ::testing::WithParamInterface<Dialect> {};

TEST_P(MachineDialect, WritesOnlyWhatTheControllerTakes) {
    const Dialect& d = GetParam();
    for (const std::vector<std::string>& strategy :
         {std::vector<std::string>{},
          {"--strategy", "vcarve", "--text-height", "12"},
          {"--text-height", "12", "--arc", "-25", "--arc-angle", "10"},
          {"--strategy", "fill", "--hatch", "0.5", "--text-height", "12"},
          {"--text-height", "12", "--arcs"},
          {"--strategy", "vcarve", "--text-height", "12", "--arcs"},
          {"--strategy", "centerline", "--text-height", "12", "--arcs"},
          {"--text-height", "12", "--vertical"}}) {
        std::vector<std::string> arguments{"--font-file",    kDejaVuSans, "--machine", d.machine,
                                           "--feed",         "300",       "--spindle", "9000",
                                           "--spindle-wait", "1.5"};
        arguments.insert(arguments.end(), strategy.begin(), strategy.end());
        arguments.push_back("Hé8");
        const ProcessResult r = Run(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_GT(lines.size(), 10u);
        // A word: a letter and a plain decimal number, never an exponent.
        const std::regex word("[A-Z]-?[0-9]+(\\.[0-9]+)?");
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            EXPECT_LE(line.size(), d.longestLine);
            std::size_t start = 0;
            while (start < line.size()) {
                std::size_t stop = line.find(' ', start);
                if (stop == std::string::npos) stop = line.size();
                const std::string w = line.substr(start, stop - start);
                start = stop + 1;
                if (w.empty()) continue;
                EXPECT_TRUE(std::regex_match(w, word)) << w;
                EXPECT_NE(w[0], 'T') << "no tool change";
                if (w[0] == 'G' || w[0] == 'M') {
                    EXPECT_TRUE(d.commands.contains(w)) << w;
                }
            }
        }
        EXPECT_EQ(ArcRadiusProblem(lines), "");
        EXPECT_NE(std::find(lines.begin(), lines.end(), d.spindleStart), lines.end())
            << d.spindleStart;
        EXPECT_NE(std::find(lines.begin(), lines.end(), d.dwell), lines.end()) << d.dwell;
        if (d.end.empty()) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "M2"), 0);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "M30"), 0);
            EXPECT_EQ(lines.back(), "M5");
        } else {
            EXPECT_EQ(lines.back(), d.end);
        }
    }
}

std::set<std::string> Plus(std::set<std::string> words, std::initializer_list<std::string> more) {
    words.insert(more);
    return words;
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, MachineDialect,
    ::testing::Values(
        // 80 bytes of line buffer, the line end included; G4 P in seconds.
        Dialect{"grbl", kGrblWords, 78, "M3 S9000", "G4 P1.5", "M2"},
        Dialect{"grblhal", kGrblWords, 255, "M3 S9000", "G4 P1.5", "M2"},
        // M4 is refused outside laser mode.
        Dialect{"fluidnc",
                {"G0", "G1", "G2", "G3", "G4", "G20", "G21", "G90", "G94", "M2", "M3", "M5"},
                255,
                "M3 S9000",
                "G4 P1.5",
                "M2"},
        Dialect{"linuxcnc", kGrblWords, 255, "M3 S9000", "G4 P1.5", "M2"},
        Dialect{"mach3", Plus(kGrblWords, {"G17", "G91.1"}), 255, "M3 S9000", "G4 P1.5", "M30"},
        // The spindle module takes M3 then S; G4 P in milliseconds; no G94.
        Dialect{"smoothie",
                {"G0", "G1", "G2", "G3", "G4", "G20", "G21", "G90", "M2", "M3", "M5"},
                127,
                "M3 S9000",
                "G4 P1500",
                "M2"},
        // 96 bytes per command; no G94, no G20 unless built so, G4 P in milliseconds, no M2.
        Dialect{"marlin",
                {"G0", "G1", "G2", "G3", "G4", "G21", "G90", "M3", "M5"},
                95,
                "M3 S9000",
                "G4 P1500",
                ""}),
    [](const auto& info) { return info.param.machine; });

TEST_F(CommandLineTest, ListsTheMachinesOneALine) {
    const ProcessResult r = Run({"--list-machines"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> names = {"grbl",  "grblhal",  "fluidnc", "linuxcnc",
                                            "mach3", "smoothie", "marlin",  "laser"};
    std::size_t start = 0;
    for (const std::string& name : names) {
        const std::size_t end = r.out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << name;
        const std::string line = r.out.substr(start, end - start);
        EXPECT_TRUE(line.starts_with(name + " ")) << line;
        EXPECT_GT(line.size(), name.size() + 5) << "a line saying what it is";
        start = end + 1;
    }
    EXPECT_EQ(start, r.out.size());
}

struct Refusal {
    std::string name;
    std::vector<std::string> arguments;
    std::string message;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class MachineRefusal : public CommandLineTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MachineRefusal, SaysWhyAndWritesNothing) {
    std::vector<std::string> arguments{"--font-file", kDejaVuSans};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    arguments.push_back("Hi");
    const ProcessResult r = Run(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "scrivafresa-cli: " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, MachineRefusal,
    ::testing::Values(
        Refusal{"unknown_machine",
                {"--feed", "300", "--machine", "haas"},
                "unknown machine \"haas\"; the machines are grbl, grblhal, fluidnc, linuxcnc, "
                "mach3, smoothie, marlin, laser"},
        Refusal{"machine_without_feed", {"--machine", "grbl"}, "--machine needs --feed"},
        Refusal{"marlin_in_inches",
                {"--machine", "marlin", "--feed", "10", "--units", "inch", "--text-height", "0.5"},
                "--machine marlin takes no inch programs (G20 only in builds with inch support): "
                "use --units mm"}),
    [](const auto& info) { return info.param.name; });

// A machine of one's own: its words, its work area checked as --work-area is, and its file's
// problems named with the line.
TEST_F(CommandLineTest, WritesForTheMachineOfAMachineFile) {
    WriteFile(folder_ / "router.machine",
              "machine = marlin\ninches = yes\nprogram_end = M30\nwork_area = 30x20\n"
              "start = {units}\nstart = (Scrivafresa: {text})\nstart = {spindle}\n");
    const std::vector<std::string> job = {"--font-file", kDejaVuSans, "--feed",        "300",
                                          "--spindle",   "9000",      "--text-height", "5"};
    std::vector<std::string> arguments = job;
    arguments.insert(arguments.end(), {"--machine-file", "router.machine", "Hi"});
    const ProcessResult r = Run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("G21\r\n(Scrivafresa: Hi)\r\nM3 S9000\r\nG4 P2000\r\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with("M5\r\nM30\r\n")) << r.out;

    // Too large for its work area: refused as --work-area refuses it, and --work-area wins.
    arguments = job;
    arguments.insert(arguments.end(), {"--machine-file", "router.machine", "Hello, wide world"});
    const ProcessResult outside = Run(arguments);
    EXPECT_EQ(outside.status, 2);
    EXPECT_TRUE(
        outside.err.starts_with("scrivafresa-cli: --work-area: the job does not fit the "
                                "work area 30 x 20"))
        << outside.err;
    arguments.insert(arguments.end() - 1, {"--work-area", "500x500"});
    EXPECT_EQ(Run(arguments).status, 0);
}

TEST_F(CommandLineTest, RefusesABadMachineFile) {
    WriteFile(folder_ / "bad.machine", "machine = grbl\n# fine\nspindle_wait = 3\n");
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments{"--font-file", kDejaVuSans, "--feed", "300"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.push_back("Hi");
        return Run(arguments);
    };
    const ProcessResult bad = run({"--machine-file", "bad.machine"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err,
              "scrivafresa-cli: machine file \"bad.machine\", line 3: unknown key "
              "\"spindle_wait\"\n");
    EXPECT_EQ(run({"--machine-file", "none.machine"}).err,
              "scrivafresa-cli: cannot read the machine file \"none.machine\"\n");
    WriteFile(folder_ / "good.machine", "machine = grbl\n");
    EXPECT_EQ(run({"--machine", "grbl", "--machine-file", "good.machine"}).err,
              "scrivafresa-cli: --machine and --machine-file cannot be used together: the file "
              "names its machine\n");
}

// GRBL's laser mode: no Z at all, dynamic power once, the power on every cut, the beam off on
// every travel (G0), M5 at the end.
TEST_F(CommandLineTest, WritesALaserProgramWithoutZ) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{},
          {"--power", "350"},
          {"--strategy", "centerline"},
          {"--passes", "2"},
          {"--strategy", "fill", "--hatch", "0.4", "--hatch-angle", "-60", "--text-height", "8"}}) {
        std::vector<std::string> arguments{"--font-file", kDejaVuSans, "--machine",
                                           "laser",       "--feed",    "1200"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("Hi");
        const ProcessResult r = Run(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string power = options.size() == 2 && options[0] == "--power" ? "S350" : "S1000";
        const std::vector<std::string> lines = Lines(r.out);
        ASSERT_GT(lines.size(), 8u);
        EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 4),
                  (std::vector<std::string>{"G90", "G94", "G21", "M4 S0"}));
        EXPECT_EQ(std::vector(lines.end() - 2, lines.end()),
                  (std::vector<std::string>{"M5", "M2"}));
        std::size_t cuts = 0;
        for (const std::string& line : lines) {
            SCOPED_TRACE(line);
            EXPECT_EQ(line.find('Z'), std::string::npos);
            if (line.starts_with("G1 ")) {
                ++cuts;
                EXPECT_NE(line.find(" " + power + " "), std::string::npos);
            }
            if (line.starts_with("G0 ")) {
                EXPECT_EQ(line.find('S'), std::string::npos);
            }
        }
        EXPECT_GT(cuts, 4u);
    }
}

// A program's moves as paths: each a rapid to its start, then the points it cuts through.
std::vector<std::vector<std::pair<std::string, std::string>>> PathsOf(const std::string& program) {
    std::vector<std::vector<std::pair<std::string, std::string>>> paths;
    const std::regex move("G([01]) X(-?[0-9.]+) Y(-?[0-9.]+).*");
    for (const std::string& line : Lines(program)) {
        std::smatch m;
        if (!std::regex_match(line, m, move)) continue;
        if (m[1] == "0") paths.emplace_back();
        if (!paths.empty()) paths.back().emplace_back(m[2], m[3]);
    }
    return paths;
}

// --passes: each path again straight after itself, a closed one from its start each time, an
// open one back and forth; the whole-pixel outline and the real-size paths alike.
TEST_F(CommandLineTest, GoesOverEachPathForEveryPass) {
    for (const std::vector<std::string>& job :
         {std::vector<std::string>{},
          {"--text-height", "10"},
          {"--text-height", "10", "--strategy", "centerline"}}) {
        SCOPED_TRACE(job.empty() ? "outline" : job.back());
        auto run = [&](const std::string& passes) {
            std::vector<std::string> arguments{"--font-file", kDejaVuSans, "--machine", "laser",
                                               "--feed",      "1200",      "--passes",  passes};
            arguments.insert(arguments.end(), job.begin(), job.end());
            arguments.push_back("Hi");
            const ProcessResult r = Run(arguments);
            EXPECT_EQ(r.status, 0) << r.err;
            return PathsOf(r.out);
        };
        const auto once = run("1");
        const auto thrice = run("3");
        ASSERT_GT(once.size(), 1u);
        ASSERT_EQ(thrice.size(), 3 * once.size());
        bool anyOpen = false;
        for (std::size_t i = 0; i < once.size(); ++i) {
            auto path = once[i];
            const bool closed = path.front() == path.back();
            anyOpen |= !closed;
            EXPECT_EQ(thrice[3 * i], path);
            auto back = path;
            if (!closed) std::reverse(back.begin(), back.end());
            EXPECT_EQ(thrice[3 * i + 1], back) << i;
            EXPECT_EQ(thrice[3 * i + 2], path);
        }
        EXPECT_EQ(anyOpen, job.size() == 4) << "centre lines are open, outlines closed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, MachineRefusal,
    ::testing::Values(
        Refusal{"for_a_spindle",
                {"--machine", "grbl", "--feed", "300", "--passes", "2"},
                "--passes is a laser's: a spindle machine would cut the same groove at the same "
                "depth again (use --machine laser)"},
        Refusal{"without_feed", {"--passes", "2"}, "--passes needs --feed"},
        Refusal{"none",
                {"--machine", "laser", "--feed", "300", "--passes", "0"},
                "--passes needs a whole number from 1 to 100, not \"0\""},
        Refusal{"too_many",
                {"--machine", "laser", "--feed", "300", "--passes", "101"},
                "--passes needs a whole number from 1 to 100, not \"101\""}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Fill, MachineRefusal,
    ::testing::Values(
        Refusal{"without_hatch",
                {"--machine", "laser", "--feed", "300", "--strategy", "fill", "--text-height", "5"},
                "--strategy fill needs --hatch, the spacing of its scan lines"},
        Refusal{"without_text_height",
                {"--machine", "laser", "--feed", "300", "--strategy", "fill", "--hatch", "0.2"},
                "--strategy fill needs --text-height: the spacing is in program units"},
        Refusal{"hatch_without_fill",
                {"--feed", "300", "--hatch-angle", "45", "--text-height", "5"},
                "--hatch-angle needs --strategy fill"},
        Refusal{"no_spacing",
                {"--feed", "300", "--strategy", "fill", "--hatch", "0", "--text-height", "5"},
                "--hatch needs a number from 0.001 to 1000 with at most three decimals, not "
                "\"0\""},
        Refusal{"negative_spacing",
                {"--feed", "300", "--strategy", "fill", "--hatch", "-1", "--text-height", "5"},
                "--hatch needs a number from 0.001 to 1000 with at most three decimals, not "
                "\"-1\""},
        Refusal{"angle_beyond_half_a_turn",
                {"--feed", "300", "--strategy", "fill", "--hatch", "1", "--hatch-angle", "181",
                 "--text-height", "5"},
                "--hatch-angle needs a number from -180 to 180 with at most three decimals, not "
                "\"181\""},
        Refusal{"too_fine_for_the_job",
                {"--machine", "laser", "--feed", "300", "--strategy", "fill", "--hatch", "0.003",
                 "--text-height", "500"},
                "--hatch: a spacing of 0.004 or more is needed for these letters: a finer one "
                "takes more than 200000 scan lines"}),
    [](const auto& info) { return info.param.name; });

// The least spacing a refusal names is taken: the same job is then written whole.
TEST_F(CommandLineTest, TakesTheSpacingAFineFillIsToldToUse) {
    const ProcessResult r =
        Run({"--font-file", kDejaVuSans, "--machine", "laser", "--feed", "300", "--strategy",
             "fill", "--hatch", "0.004", "--text-height", "500", "--stats", "Hi"});
    EXPECT_EQ(r.status, 0) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Laser, MachineRefusal,
    ::testing::Values(
        Refusal{"vcarve",
                {"--machine", "laser", "--feed", "300", "--strategy", "vcarve"},
                "a laser has no V-bit: --strategy vcarve cannot be cut with it; outline, "
                "centerline and fill can"},
        Refusal{"spindle",
                {"--machine", "laser", "--feed", "300", "--spindle", "9000"},
                "--spindle makes no sense for a laser: its beam's power is --power"},
        Refusal{"too_much_power",
                {"--machine", "laser", "--feed", "300", "--power", "1001"},
                "--power 1001 is above the laser's full power, 1000"},
        Refusal{"power_for_a_spindle",
                {"--machine", "grbl", "--feed", "300", "--power", "10"},
                "--power is a laser's: this machine has a spindle (use --spindle, or --machine "
                "laser)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
