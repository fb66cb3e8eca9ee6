// Programs made ready for a controller are run through LinuxCNC's standalone interpreter:
// it must accept them, and cut exactly where the bare program cuts, at the asked feeds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tests/cli/cli_process.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// A straight move at feed, in program units.
struct FeedMove {
    double x = 0, y = 0, z = 0;
    double feed = 0;
};

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

double Number(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The value of a word ("X", "Z") in a program line, if the line has that word.
std::optional<double> WordValue(std::string_view line, char word) {
    for (std::size_t start = 0; start < line.size();) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start && line[start] == word)
            return Number(line.substr(start + 1, end - start - 1));
        start = end + 1;
    }
    return std::nullopt;
}

// The plunges and cuts of a bare program, where a machine following it would feed.
std::vector<FeedMove> CuttingMovesOf(std::string_view program, double plungeFeed, double cutFeed) {
    std::vector<FeedMove> moves;
    FeedMove at;
    for (std::string_view line : Lines(program)) {
        const auto x = WordValue(line, 'X'), y = WordValue(line, 'Y'), z = WordValue(line, 'Z');
        if (x) at.x = *x;
        if (y) at.y = *y;
        if (z) at.z = *z;
        if (line.starts_with("G1 ")) {
            // A plunge moves Z alone; a V-carve cut moves Z along with X and Y.
            at.feed = z && !x ? plungeFeed : cutFeed;
            moves.push_back(at);
        }
    }
    return moves;
}

// The arguments of a canonical call such as "STRAIGHT_FEED(1.0000, 2.0000, ...)".
std::vector<double> Arguments(std::string_view line) {
    std::vector<double> values;
    std::size_t i = line.find('(');
    while (i != std::string_view::npos && i + 1 < line.size()) {
        const std::size_t next = line.find_first_of(",)", i + 1);
        std::string_view value = line.substr(i + 1, next - i - 1);
        while (value.starts_with(' ')) value.remove_prefix(1);
        values.push_back(Number(value));
        i = next != std::string_view::npos && line[next] == ',' ? next : std::string_view::npos;
    }
    return values;
}

// The feed moves in the interpreter's canonical output, each with the feed rate in force.
std::vector<FeedMove> FeedMovesOf(std::string_view canonical) {
    std::vector<FeedMove> moves;
    double feed = 0;
    for (std::string_view line : Lines(canonical)) {
        if (line.find("SET_FEED_RATE(") != std::string_view::npos) {
            feed = Arguments(line).at(0);
        } else if (line.find("STRAIGHT_FEED(") != std::string_view::npos) {
            const std::vector<double> v = Arguments(line);
            moves.push_back({v.at(0), v.at(1), v.at(2), feed});
        }
    }
    return moves;
}

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

class Interpreter : public CommandLineTest {
  protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        rs274_ = FindOnPath("rs274");
        if (!rs274_.empty()) return;
        // The set-up script installs it, so a missing interpreter is a broken machine; a
        // developer without LinuxCNC may skip these tests on purpose.
        if (std::getenv("SCRIVAFRESA_ALLOW_MISSING_RS274"))
            GTEST_SKIP() << "rs274 not found; skipped as SCRIVAFRESA_ALLOW_MISSING_RS274 asks";
        FAIL()
            << "rs274 not found on PATH: install linuxcnc-uspace (scripts/setup-debian test does), "
               "or set SCRIVAFRESA_ALLOW_MISSING_RS274=1 to skip these tests";
    }

    // Runs the interpreter in batch mode on a program and returns its canonical moves.
    ProcessResult Interpret(const std::string& program) const {
        WriteFile(folder_ / "program.ngc", program);
        ProcessOptions options;
        options.folder = folder_;
        // The interpreter keeps a tool table mapped at $HOME/.tool.mmap and truncates it as it
        // starts: interpreters sharing one home end each other with SIGBUS.
        options.environment["HOME"] = folder_.string();
        ProcessResult r = RunProcess(rs274_, {"-g", "program.ngc", "canonical.txt"}, options);
        r.out = ReadFile(folder_ / "canonical.txt");
        return r;
    }

    std::string rs274_;
};

const std::vector<std::string> kEngraving = {"--font-file", kDejaVuSans, "--underline",
                                             "--svg",       "path.svg",  "Hé8"};

// The test's own check: the interpreter does refuse a program without a feed rate.
TEST_F(Interpreter, RefusesTheBareProgram) {
    const ProcessResult bare = Run(kEngraving);
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_NE(Interpret(bare.out).status, 0);
}

// Nothing to engrave: the controller still gets a program it runs to its end, moving nothing
// and leaving the spindle alone.
TEST_F(Interpreter, RunsTheProgramOfAnEmptyTextAndNothingMoves) {
    const ProcessResult empty =
        Run({"--font-file", kDejaVuSans, "--feed", "300", "--spindle", "9000", ""});
    ASSERT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "G90\r\nG94\r\nG21\r\nM2\r\n");
    const ProcessResult run = Interpret(empty.out);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* motion : {"STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "START_SPINDLE"})
        EXPECT_EQ(run.out.find(motion), std::string::npos) << run.out;
}

struct ControllerCase {
    std::string name;
    std::vector<std::string> options;
    double plungeFeed, cutFeed;
    std::string units;                       // the interpreter's name for the unit word
    double spindle;                          // 0: the spindle must not start
    std::vector<std::string> strategy = {};  // options of the bare program as well
    double dwell = 2;                        // seconds after the spindle starts; 0: no wait
};

void PrintTo(const ControllerCase& c, std::ostream* os) {
    *os << c.name;
}

class ControllerReady : public Interpreter, public ::testing::WithParamInterface<ControllerCase> {};

TEST_P(ControllerReady, RunsInTheInterpreterWithTheBareProgramsCuts) {
    const ControllerCase& c = GetParam();
    std::vector<std::string> engraving = c.strategy;
    engraving.insert(engraving.end(), kEngraving.begin(), kEngraving.end());
    const ProcessResult bare = Run(engraving);
    ASSERT_EQ(bare.status, 0) << bare.err;
    const std::string barePicture = ReadFile(folder_ / "path.svg");

    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), engraving.begin(), engraving.end());
    const ProcessResult ready = Run(arguments);
    ASSERT_EQ(ready.status, 0) << ready.err;
    // The job figures come first; the extents stay the last line, as without --feed.
    EXPECT_TRUE(ready.err.starts_with("scrivafresa-cli: cut ")) << ready.err;
    EXPECT_TRUE(ready.err.ends_with("\n" + bare.err)) << "the extents text changed";
    EXPECT_EQ(Lines(ready.err).size(), 2u) << ready.err;
    EXPECT_TRUE(ReadFile(folder_ / "path.svg") == barePicture) << "the picture changed";

    const ProcessResult interpreted = Interpret(ready.out);
    ASSERT_EQ(interpreted.status, 0) << interpreted.err;
    const std::vector<FeedMove> expected = CuttingMovesOf(bare.out, c.plungeFeed, c.cutFeed);
    const std::vector<FeedMove> actual = FeedMovesOf(interpreted.out);
    ASSERT_GT(expected.size(), 20u);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("feed move " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9);
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-9);
        EXPECT_EQ(actual[i].feed, expected[i].feed);
    }

    const std::string& canonical = interpreted.out;
    // After the interpreter's own start-up, the program states its unit before any move.
    const std::size_t reset = canonical.find("ON_RESET()");
    const std::size_t unit = canonical.find("USE_LENGTH_UNITS(" + c.units + ")", reset);
    EXPECT_LT(unit, canonical.find("STRAIGHT_TRAVERSE(")) << c.units;
    EXPECT_NE(canonical.find("PROGRAM_END()"), std::string::npos);
    const bool started = canonical.find("START_SPINDLE_CLOCKWISE") != std::string::npos;
    EXPECT_EQ(started, c.spindle > 0);
    if (c.spindle > 0) {
        std::ostringstream speed;
        speed.precision(4);
        speed << std::fixed << "SET_SPINDLE_SPEED(0, " << c.spindle << ")";
        EXPECT_NE(canonical.find(speed.str()), std::string::npos) << speed.str();
        // The spindle reaches its speed before the cutter goes into the work.
        const std::size_t dwell = canonical.find("DWELL(");
        if (c.dwell > 0) {
            std::ostringstream seconds;
            seconds.precision(4);
            seconds << std::fixed << "DWELL(" << c.dwell << ")";
            EXPECT_EQ(dwell, canonical.find(seconds.str())) << seconds.str();
            EXPECT_LT(canonical.find("START_SPINDLE_CLOCKWISE"), dwell);
            EXPECT_LT(dwell, canonical.find("STRAIGHT_FEED("));
        } else {
            EXPECT_EQ(dwell, std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rs274, ControllerReady,
    ::testing::Values(
        ControllerCase{"feed", {"--feed", "300"}, 300, 300, "CANON_UNITS_MM", 0},
        // LinuxCNC's own profile, and Mach3's words (the plane, incremental arc centres, M30).
        ControllerCase{"machine_linuxcnc",
                       {"--machine", "linuxcnc", "--feed", "800", "--spindle", "10000"},
                       800,
                       800,
                       "CANON_UNITS_MM",
                       10000},
        ControllerCase{"machine_mach3",
                       {"--machine", "mach3", "--feed", "800", "--spindle", "10000"},
                       800,
                       800,
                       "CANON_UNITS_MM",
                       10000},
        ControllerCase{"slower_plunge",
                       {"--feed", "300", "--plunge-feed", "100.5"},
                       100.5,
                       300,
                       "CANON_UNITS_MM",
                       0},
        ControllerCase{
            "millimetres", {"--units", "mm", "--feed", "0.005"}, 0.005, 0.005, "CANON_UNITS_MM", 0},
        ControllerCase{
            "spindle", {"--feed", "800", "--spindle", "10000"}, 800, 800, "CANON_UNITS_MM", 10000},
        ControllerCase{"every_option",
                       {"--feed", "800", "--plunge-feed", "120", "--units", "mm", "--spindle",
                        "12000.5", "--spindle-wait", "0.25"},
                       120,
                       800,
                       "CANON_UNITS_MM",
                       12000.5,
                       {},
                       0.25},
        ControllerCase{"spindle_without_wait",
                       {"--feed", "800", "--spindle", "10000", "--spindle-wait", "0"},
                       800,
                       800,
                       "CANON_UNITS_MM",
                       10000,
                       {},
                       0},
        ControllerCase{"centerline",
                       {"--feed", "300", "--plunge-feed", "100"},
                       100,
                       300,
                       "CANON_UNITS_MM",
                       0,
                       {"--strategy", "centerline"}},
        ControllerCase{"vcarve",
                       {"--feed", "300", "--plunge-feed", "100", "--spindle", "12000"},
                       100,
                       300,
                       "CANON_UNITS_MM",
                       12000,
                       {"--strategy", "vcarve", "--bit-angle", "60"}},
        ControllerCase{"vcarve_flat_floor",
                       {"--feed", "12.05"},
                       12.05,
                       12.05,
                       "CANON_UNITS_MM",
                       0,
                       {"--strategy", "vcarve", "--max-depth", "0.5"}}),
    [](const auto& info) { return info.param.name; });

// A text sized in program units: the interpreter takes every unit, strategy and option
// together, and feeds exactly where the program says.
struct SizedCase {
    std::string name;
    std::vector<std::string> options;
    double plungeFeed, cutFeed;
    std::string units;
};

void PrintTo(const SizedCase& c, std::ostream* os) {
    *os << c.name;
}

class SizedText : public Interpreter, public ::testing::WithParamInterface<SizedCase> {};

TEST_P(SizedText, RunsInTheInterpreterAsWritten) {
    const SizedCase& c = GetParam();
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), kEngraving.begin(), kEngraving.end());
    const ProcessResult ready = Run(arguments);
    ASSERT_EQ(ready.status, 0) << ready.err;
    const ProcessResult interpreted = Interpret(ready.out);
    ASSERT_EQ(interpreted.status, 0) << interpreted.err;
    const std::vector<FeedMove> expected = CuttingMovesOf(ready.out, c.plungeFeed, c.cutFeed);
    const std::vector<FeedMove> actual = FeedMovesOf(interpreted.out);
    ASSERT_GT(expected.size(), 20u);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("feed move " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9);
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-9);
        EXPECT_EQ(actual[i].feed, expected[i].feed);
    }
    EXPECT_NE(interpreted.out.find("USE_LENGTH_UNITS(" + c.units + ")"), std::string::npos);
}

std::vector<SizedCase> SizedCases() {
    std::vector<SizedCase> cases;
    const std::vector<std::pair<std::string, std::vector<std::string>>> strategies = {
        {"outline", {}},
        {"centerline", {"--strategy", "centerline"}},
        {"vcarve", {"--strategy", "vcarve", "--bit-angle", "60"}},
        {"fill", {"--strategy", "fill", "--hatch-angle", "30"}}};
    for (const auto& [strategy, options] : strategies) {
        std::vector<std::string> mm = {"--feed",         "300",    "--plunge-feed", "100.5",
                                       "--text-height",  "12.345", "--travel",      "1.5",
                                       "--depth",        "-0.125", "--spindle",     "9000",
                                       "--spindle-wait", "1.5"};
        mm.insert(mm.end(), options.begin(), options.end());
        if (strategy == "fill") mm.insert(mm.end(), {"--hatch", "0.4"});
        cases.push_back({"mm_" + strategy, mm, 100.5, 300, "CANON_UNITS_MM"});
        std::vector<std::string> inch = {"--feed",        "12.05",  "--units", "inch",
                                         "--text-height", "0.4321", "--order", "short"};
        inch.insert(inch.end(), options.begin(), options.end());
        if (strategy == "vcarve") inch.insert(inch.end(), {"--max-depth", "0.01"});
        if (strategy == "fill") inch.insert(inch.end(), {"--hatch", "0.015"});
        cases.push_back({"inch_" + strategy, inch, 12.05, 12.05, "CANON_UNITS_INCHES"});
        // Bent onto a circle, the cuts are many and short.
        mm.insert(mm.end(), {"--arc", "30"});
        cases.push_back({"mm_arc_" + strategy, mm, 100.5, 300, "CANON_UNITS_MM"});
        inch.insert(inch.end(), {"--arc", "-1.5", "--arc-angle", "-30"});
        cases.push_back({"inch_arc_" + strategy, inch, 12.05, 12.05, "CANON_UNITS_INCHES"});
        // In a column instead, the Latin letters turned.
        inch.resize(inch.size() - 4);
        inch.push_back("--vertical");
        cases.push_back({"inch_vertical_" + strategy, inch, 12.05, 12.05, "CANON_UNITS_INCHES"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rs274, SizedText, ::testing::ValuesIn(SizedCases()),
                         [](const auto& info) { return info.param.name; });

// Arcs as the interpreter reads them, with LinuxCNC's own check of every arc's radius: each
// strategy, in mm and in inches, and Mach3's words.
class ArcsRun : public Interpreter,
                public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ArcsRun, EveryArcRunsInTheInterpreter) {
    std::vector<std::string> arguments = GetParam();
    arguments.insert(arguments.end(), {"--arcs", "--font-file", kDejaVuSans, "Hé8 Ooc"});
    const ProcessResult ready = Run(arguments);
    ASSERT_EQ(ready.status, 0) << ready.err;
    std::size_t arcs = 0;
    for (std::string_view line : Lines(ready.out))
        if (line.starts_with("G2 ") || line.starts_with("G3 ")) ++arcs;
    EXPECT_GT(arcs, 10u);
    const ProcessResult interpreted = Interpret(ready.out);
    ASSERT_EQ(interpreted.status, 0) << interpreted.err << interpreted.out;
    std::size_t read = 0;
    for (std::string_view line : Lines(interpreted.out))
        if (line.find("ARC_FEED(") != std::string::npos) ++read;
    EXPECT_EQ(read, arcs);
}

INSTANTIATE_TEST_SUITE_P(
    Rs274, ArcsRun,
    ::testing::Values(
        std::vector<std::string>{"--feed", "300", "--text-height", "12"},
        std::vector<std::string>{"--feed", "300", "--text-height", "12", "--strategy",
                                 "centerline"},
        std::vector<std::string>{"--feed", "300", "--text-height", "12", "--strategy", "vcarve",
                                 "--order", "short"},
        std::vector<std::string>{"--feed", "300", "--text-height", "3", "--tolerance", "0.002",
                                 "--depth", "-0.2"},
        std::vector<std::string>{"--feed", "12", "--units", "inch", "--text-height", "0.5"},
        std::vector<std::string>{"--feed", "12", "--units", "inch", "--text-height", "0.5",
                                 "--strategy", "vcarve"},
        std::vector<std::string>{"--machine", "mach3", "--feed", "300", "--text-height", "12"}));

// A straight move of the interpreter's canonical output, from where the last one ended.
using Segment = std::tuple<double, double, double, double, double, double>;

struct CanonicalPath {
    // Each the same whichever way it is cut; plunges aside, as they go down wherever a figure
    // starts.
    std::multiset<Segment> cuts;
    double feedLength = 0;
    double traverseLength = 0;
};

CanonicalPath PathOf(std::string_view canonical) {
    CanonicalPath path;
    double x = 0, y = 0, z = 0;  // where the interpreter starts
    for (std::string_view line : Lines(canonical)) {
        const bool feed = line.find("STRAIGHT_FEED(") != std::string_view::npos;
        if (!feed && line.find("STRAIGHT_TRAVERSE(") == std::string_view::npos) continue;
        const std::vector<double> v = Arguments(line);
        const double length = std::hypot(v.at(0) - x, v.at(1) - y, v.at(2) - z);
        if (feed) {
            path.feedLength += length;
            const Segment there{x, y, z, v[0], v[1], v[2]}, back{v[0], v[1], v[2], x, y, z};
            if (length > 0 && v[2] == z) path.cuts.insert(std::min(there, back));
        } else {
            path.traverseLength += length;
        }
        x = v[0], y = v[1], z = v[2];
    }
    return path;
}

// "scrivafresa-cli: cut 356.3 mm, rapid 86.2 mm, ...": the two lengths.
std::pair<double, double> LengthsSaid(std::string_view err) {
    const std::size_t cut = err.find("cut "), rapid = err.find(", rapid ");
    return {Number(err.substr(cut + 4, err.find(' ', cut + 4) - cut - 4)),
            Number(err.substr(rapid + 8, err.find(' ', rapid + 8) - rapid - 8))};
}

// The short order cuts the same segments, in the interpreter's own reading, with shorter
// traverses; and the lengths the command line says are those the interpreter travels.
TEST_F(Interpreter, RunsTheShortOrderWithTheSameCutsAndShorterTraverses) {
    const std::vector<std::string> engraving = {"--feed",    "300",         "--font-file",
                                                kDejaVuSans, "--strikeout", "Scrivafresa 8"};
    const ProcessResult asIs = Run(engraving);
    std::vector<std::string> shortOrder = engraving;
    shortOrder.insert(shortOrder.begin(), {"--order", "short"});
    const ProcessResult reordered = Run(shortOrder);
    ASSERT_EQ(asIs.status, 0) << asIs.err;
    ASSERT_EQ(reordered.status, 0) << reordered.err;
    EXPECT_NE(reordered.out, asIs.out);
    EXPECT_EQ(Lines(reordered.err).back(), Lines(asIs.err).back()) << "the extents changed";

    const ProcessResult asIsRun = Interpret(asIs.out);
    ASSERT_EQ(asIsRun.status, 0) << asIsRun.err;
    const ProcessResult reorderedRun = Interpret(reordered.out);
    ASSERT_EQ(reorderedRun.status, 0) << reorderedRun.err;
    const CanonicalPath before = PathOf(asIsRun.out), after = PathOf(reorderedRun.out);
    ASSERT_GT(before.cuts.size(), 100u);
    EXPECT_TRUE(after.cuts == before.cuts);
    EXPECT_LT(after.traverseLength, 0.8 * before.traverseLength);

    // The interpreter starts at Z0 where the command line counts from the travel height, 2.
    for (const auto& [result, path] : {std::pair{asIs, before}, std::pair{reordered, after}}) {
        const auto [cut, rapid] = LengthsSaid(result.err);
        EXPECT_NEAR(cut, path.feedLength, 0.051) << result.err;
        EXPECT_NEAR(rapid, path.traverseLength - 2, 0.051) << result.err;
    }
}

// Open strokes, and the outline faces that give what a stroke face lacks, in one program.
TEST_F(Interpreter, RunsAStrokeFontProgramWithTheBareProgramsCuts) {
    const std::vector<std::string> engraving = {"--font", "Hershey Roman Simplex", "--italic",
                                                "--underline", "Hé8"};
    const ProcessResult bare = Run(engraving);
    ASSERT_EQ(bare.status, 0) << bare.err;
    std::vector<std::string> arguments{"--feed", "300", "--plunge-feed", "100"};
    arguments.insert(arguments.end(), engraving.begin(), engraving.end());
    const ProcessResult ready = Run(arguments);
    ASSERT_EQ(ready.status, 0) << ready.err;

    const ProcessResult interpreted = Interpret(ready.out);
    ASSERT_EQ(interpreted.status, 0) << interpreted.err;
    const std::vector<FeedMove> expected = CuttingMovesOf(bare.out, 100, 300);
    const std::vector<FeedMove> actual = FeedMovesOf(interpreted.out);
    ASSERT_GT(expected.size(), 20u);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("feed move " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9);
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-9);
        EXPECT_EQ(actual[i].feed, expected[i].feed);
    }
}

// Take the header, the end and the feed words away and the bare program is left, byte for byte.
TEST_F(CommandLineTest, ControllerWordsOnlyAddToTheBareProgram) {
    const ProcessResult bare = Run(kEngraving);
    const ProcessResult ready = Run({"--feed", "300", "--plunge-feed", "90", "--spindle", "9000",
                                     "--font-file", kDejaVuSans, "--underline", "Hé8"});
    ASSERT_EQ(ready.status, 0) << ready.err;

    std::vector<std::string_view> lines = Lines(ready.out);
    const std::vector<std::string_view> header{"G90", "G94", "G21", "M3 S9000", "G4 P2"};
    const std::vector<std::string_view> end{"G0 Z2", "M5", "M2"};
    ASSERT_GT(lines.size(), header.size() + end.size());
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + header.size()), header);
    EXPECT_EQ(std::vector(lines.end() - 3, lines.end()), end);

    std::string body;
    for (std::size_t i = header.size(); i + end.size() < lines.size(); ++i) {
        std::string line(lines[i]);
        for (std::string_view feed : {" F90", "F300"})
            if (line.ends_with(feed)) line.resize(line.size() - feed.size());
        body += line + "\r\n";
    }
    EXPECT_TRUE(body == bare.out);
}

// The wait for the spindle: its own line right after the spindle start, in seconds.
struct DwellCase {
    std::string name;
    std::vector<std::string> options;
    std::vector<std::string_view> start;  // the lines from the spindle start to the first lift
};

class SpindleWait : public CommandLineTest, public ::testing::WithParamInterface<DwellCase> {};

TEST_P(SpindleWait, FollowsTheSpindleStart) {
    const DwellCase& c = GetParam();
    std::vector<std::string> arguments = {"--font-file", kDejaVuSans, "--feed",
                                          "300",         "--spindle", "9000"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("Hi");
    const ProcessResult r = Run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string_view> lines = Lines(r.out);
    ASSERT_GT(lines.size(), 3 + c.start.size());
    EXPECT_EQ(std::vector(lines.begin() + 3, lines.begin() + 3 + c.start.size()), c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Dwell, SpindleWait,
    ::testing::Values(
        DwellCase{"two_seconds_by_default", {}, {"M3 S9000", "G4 P2", "G0 Z2"}},
        DwellCase{"decimals", {"--spindle-wait", "1.5"}, {"M3 S9000", "G4 P1.5", "G0 Z2"}},
        DwellCase{"zero_writes_no_wait", {"--spindle-wait", "0.000"}, {"M3 S9000", "G0 Z2"}},
        DwellCase{"centerline",
                  {"--spindle-wait", "3", "--strategy", "centerline"},
                  {"M3 S9000", "G4 P3", "G0 Z2"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
