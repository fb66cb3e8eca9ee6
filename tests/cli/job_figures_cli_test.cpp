// The job figures line: printed with --feed or --stats, just before the extents; --stats
// writes no program, and says the job's size. --work-area refuses a job that does not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace scrivafresa {

using namespace test_support;

namespace {

const std::vector<std::string> kEngraving = {"--font-file", kDejaVuSans, "--underline", "Hé8"};

std::vector<std::string> With(std::vector<std::string> options) {
    options.insert(options.end(), kEngraving.begin(), kEngraving.end());
    return options;
}

TEST_F(CommandLineTest, StatsSaysTheFiguresAndTheExtentsAndWritesNoProgram) {
    const ProcessResult program = Run(kEngraving);
    ASSERT_EQ(program.status, 0) << program.err;
    EXPECT_EQ(program.err.find("cut "), std::string::npos) << "no figures without --feed";

    const ProcessResult stats = Run(With({"--stats", "--svg", "path.svg"}));
    EXPECT_EQ(stats.status, 0) << stats.err;
    EXPECT_EQ(stats.out, "");
    const std::string figures = stats.err.substr(0, stats.err.find('\n') + 1);
    EXPECT_TRUE(figures.starts_with("scrivafresa-cli: cut ")) << figures;
    EXPECT_TRUE(figures.ends_with(" (program units)\n")) << figures;
    const std::string size =
        stats.err.substr(figures.size(), stats.err.find('\n', figures.size()) + 1 - figures.size());
    EXPECT_TRUE(size.starts_with("scrivafresa-cli: job ")) << size;
    EXPECT_EQ(stats.err, figures + size + program.err);
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"path.svg"});

    // With a feed, the same line as alongside the program, now with the time.
    const ProcessResult fed = Run(With({"--feed", "300", "--plunge-feed", "100"}));
    ASSERT_EQ(fed.status, 0) << fed.err;
    EXPECT_NE(fed.err.find(" mm, about "), std::string::npos) << fed.err;
    EXPECT_NE(fed.err.find(" at F300/F100\n"), std::string::npos) << fed.err;
    const ProcessResult fedStats = Run(With({"--feed", "300", "--plunge-feed", "100", "--stats"}));
    EXPECT_EQ(fedStats.status, 0);
    EXPECT_EQ(fedStats.out, "");
    const std::size_t extents = fed.err.rfind('\n', fed.err.size() - 2) + 1;
    EXPECT_EQ(fedStats.err, fed.err.substr(0, extents) + "scrivafresa-cli: job " +
                                size.substr(21, size.find(" (program") - 21) + " mm" +
                                size.substr(size.find(" (program units)") + 16) +
                                fed.err.substr(extents));
}

// Rapids run at the machine's axis rates (GRBL's 500 mm/min); a rapid rate below them caps
// them and takes longer, one above them changes nothing.
TEST_F(CommandLineTest, RapidRateAndInchesChangeOnlyTheTime) {
    const ProcessResult inches =
        Run(With({"--feed", "10", "--units", "inch", "--text-height", "1", "--stats"}));
    ASSERT_EQ(inches.status, 0) << inches.err;
    EXPECT_NE(inches.err.find(" at F10\n"), std::string::npos) << inches.err;
    const ProcessResult slower = Run(With({"--feed", "10", "--units", "inch", "--text-height", "1",
                                           "--rapid-rate", "5.5", "--stats"}));
    ASSERT_EQ(slower.status, 0) << slower.err;
    EXPECT_NE(slower.err.find(" at F10\n"), std::string::npos) << slower.err;
    const auto lengths = [](const std::string& err) { return err.substr(0, err.find(", about")); };
    EXPECT_EQ(lengths(slower.err), lengths(inches.err));
    EXPECT_NE(slower.err, inches.err);
    const ProcessResult beyond = Run(With({"--feed", "10", "--units", "inch", "--text-height", "1",
                                           "--rapid-rate", "80.5", "--stats"}));
    ASSERT_EQ(beyond.status, 0) << beyond.err;
    EXPECT_EQ(beyond.err, inches.err);
}

// The machine the time is reckoned on: faster axes, a higher acceleration or a larger junction
// deviation each shorten the time and nothing else; a machine setting needs --feed and three
// positive numbers for the axes.
TEST_F(CommandLineTest, MachineSettingsChangeOnlyTheTime) {
    const auto seconds = [](const std::string& err) {
        const std::size_t at = err.find(", about ") + 8;
        const std::string time = err.substr(at, err.find(" at F") - at);
        int minutes = 0, secs = 0;
        if (std::sscanf(time.c_str(), "%d min %d s", &minutes, &secs) == 2)
            return minutes * 60 + secs;
        return std::stoi(time);
    };
    const ProcessResult grbl = Run(With({"--feed", "300", "--stats"}));
    ASSERT_EQ(grbl.status, 0) << grbl.err;
    const auto lengths = [](const std::string& err) { return err.substr(0, err.find(", about")); };
    for (const std::vector<std::string>& machine :
         {std::vector<std::string>{"--max-rate", "2000,2000,1000"},
          std::vector<std::string>{"--acceleration", "100,100,50"},
          std::vector<std::string>{"--junction-deviation", "0.05"}}) {
        std::vector<std::string> arguments{"--feed", "300", "--stats"};
        arguments.insert(arguments.end(), machine.begin(), machine.end());
        const ProcessResult other = Run(With(arguments));
        ASSERT_EQ(other.status, 0) << other.err;
        EXPECT_EQ(lengths(other.err), lengths(grbl.err));
        EXPECT_LT(seconds(other.err), seconds(grbl.err)) << machine.front();
    }
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--feed", "300", "--max-rate", "500,500"},
          std::vector<std::string>{"--feed", "300", "--acceleration", "10,0,10"},
          std::vector<std::string>{"--feed", "300", "--junction-deviation", "0"},
          std::vector<std::string>{"--max-rate", "500,500,500"}}) {
        const ProcessResult refused = Run(With(wrong));
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_NE(refused.err.find(wrong[wrong.size() - 2]), std::string::npos) << refused.err;
    }
}

// A machine's own rates, accelerations and junction deviation set the time unless the options
// give them: LinuxCNC's faster axes run the same program sooner, and given GRBL's numbers, by
// option or by machine file, it takes GRBL's time to the second.
TEST_F(CommandLineTest, TheMachinesKinematicsSetTheTime) {
    const std::vector<std::string> grblNumbers = {
        "--max-rate", "500,500,500", "--acceleration", "10,10,10", "--junction-deviation", "0.01"};
    const ProcessResult grbl = Run(With({"--feed", "300", "--stats"}));
    ASSERT_EQ(grbl.status, 0) << grbl.err;
    const ProcessResult linuxcnc = Run(With({"--feed", "300", "--machine", "linuxcnc", "--stats"}));
    ASSERT_EQ(linuxcnc.status, 0) << linuxcnc.err;
    const auto lengths = [](const std::string& err) { return err.substr(0, err.find(", about")); };
    EXPECT_EQ(lengths(linuxcnc.err), lengths(grbl.err));
    EXPECT_NE(linuxcnc.err, grbl.err) << "the time differs";

    std::vector<std::string> slowed = {"--feed", "300", "--machine", "linuxcnc", "--stats"};
    slowed.insert(slowed.end(), grblNumbers.begin(), grblNumbers.end());
    EXPECT_EQ(Run(With(slowed)).err, grbl.err);
    WriteFile(folder_ / "slow.machine",
              "machine = linuxcnc\nmax_rate_x = 500\nmax_rate_y = 500\nmax_rate_z = 500\n"
              "acceleration_x = 10\nacceleration_y = 10\nacceleration_z = 10\n"
              "junction_deviation = 0.01\n");
    EXPECT_EQ(Run(With({"--feed", "300", "--machine-file", "slow.machine", "--stats"})).err,
              grbl.err);
    // One option given overrides only its own numbers: the axes' rates alone leave LinuxCNC's
    // accelerations, so the time is not GRBL's.
    EXPECT_NE(Run(With({"--feed", "300", "--machine", "linuxcnc", "--max-rate", "500,500,500",
                        "--stats"}))
                  .err,
              grbl.err);
}

// Under the short order the machine weighs the linking too: where its rapids and lifts are
// quick (its own, or given by option) a letter's branches are reached by a lift rather than
// along the groove; where its rapids are capped slow, by the groove.
TEST_F(CommandLineTest, TheShortOrderLinksOnTheMachine) {
    const auto plunges = [this](std::vector<std::string> machine) {
        std::vector<std::string> arguments{"--font-file",   kDejaVuSans, "--strategy",   "vcarve",
                                           "--order",       "short",     "--feed",       "300",
                                           "--text-height", "12",        "Hello, World!"};
        arguments.insert(arguments.end() - 1, machine.begin(), machine.end());
        const ProcessResult result = Run(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        std::size_t lifts = 0;
        for (std::size_t at = result.out.find("G0 Z"); at != std::string::npos;
             at = result.out.find("G0 Z", at + 1))
            ++lifts;
        return lifts;
    };
    const std::size_t grbl = plunges({});
    EXPECT_GT(plunges({"--max-rate", "5000,5000,5000", "--acceleration", "500,500,500"}), grbl);
    WriteFile(folder_ / "quick.machine",
              "machine = grbl\nmax_rate_x = 5000\nmax_rate_y = 5000\nmax_rate_z = 5000\n"
              "acceleration_x = 500\nacceleration_y = 500\nacceleration_z = 500\n");
    EXPECT_GT(plunges({"--machine-file", "quick.machine"}), grbl);
    EXPECT_LE(plunges({"--machine-file", "quick.machine", "--rapid-rate", "20"}), grbl);
}

TEST_F(CommandLineTest, ShortOrderKeepsTheCutLengthAndShortensTheRapids) {
    const ProcessResult asIs = Run(With({"--stats", "--order", "as-is"}));
    const ProcessResult byDefault = Run(With({"--stats"}));
    const ProcessResult reordered = Run(With({"--stats", "--order", "short"}));
    ASSERT_EQ(reordered.status, 0) << reordered.err;
    EXPECT_EQ(asIs.err, byDefault.err);
    // "scrivafresa-cli: cut 356.3, rapid 86.2 (program units)"
    const auto cut = [](const std::string& err) { return err.substr(0, err.find(", rapid")); };
    const auto rapid = [](const std::string& err) {
        const std::size_t at = err.find(", rapid ") + 8;
        return std::stod(err.substr(at, err.find(' ', at) - at));
    };
    EXPECT_EQ(cut(reordered.err), cut(asIs.err));
    EXPECT_LT(rapid(reordered.err), rapid(asIs.err));
}

// Where the bare program's moves reach, the origin included, read from its lines.
struct Reach {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Reach ReachOf(const std::string& program) {
    Reach r;
    std::istringstream lines(program);
    for (std::string word; lines >> word;) {
        if (word.size() < 2 || (word[0] != 'X' && word[0] != 'Y')) continue;
        const double v = std::stod(word.substr(1));
        double& low = word[0] == 'X' ? r.minX : r.minY;
        double& high = word[0] == 'X' ? r.maxX : r.maxY;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return r;
}

std::string TwoDecimals(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// "j" reaches left of its cell: the job starts left of X0.
const std::vector<std::string> kOverhang = {"--font-file", kDejaVuSans, "--height", "-100",
                                            "--scale",     "60",        "j;"};

TEST_F(CommandLineTest, StatsSaysHowFarTheJobReachesFromTheOrigin) {
    for (const auto& engraving : {kEngraving, kOverhang}) {
        const ProcessResult program = Run(engraving);
        ASSERT_EQ(program.status, 0) << program.err;
        const Reach r = ReachOf(program.out);
        std::vector<std::string> arguments = engraving;
        arguments.insert(arguments.begin(), "--stats");
        const ProcessResult stats = Run(arguments);
        ASSERT_EQ(stats.status, 0) << stats.err;
        const std::string expected = "scrivafresa-cli: job " + TwoDecimals(r.maxX - r.minX) +
                                     " x " + TwoDecimals(r.maxY - r.minY) + " (program units), X " +
                                     TwoDecimals(r.minX) + " to " + TwoDecimals(r.maxX) + ", Y " +
                                     TwoDecimals(r.minY) + " to " + TwoDecimals(r.maxY) + "\n";
        EXPECT_NE(stats.err.find(expected), std::string::npos) << stats.err << expected;
        EXPECT_TRUE(stats.err.ends_with(expected + program.err)) << "the extents stay last";
    }
}

struct WorkAreaCase {
    std::string name;
    std::vector<std::string> engraving;
    // The work area as offsets from the job's own reach, in program units: 0 0 is exactly
    // the job's reach.
    double widthMore, heightMore;
    bool fits;
};

class WorkAreaTest : public CommandLineTest, public ::testing::WithParamInterface<WorkAreaCase> {};

TEST_P(WorkAreaTest, RefusesAJobWithAPointOutsideTheArea) {
    const WorkAreaCase& c = GetParam();
    const ProcessResult program = Run(c.engraving);
    ASSERT_EQ(program.status, 0) << program.err;
    const Reach r = ReachOf(program.out);
    std::vector<std::string> arguments = c.engraving;
    arguments.insert(arguments.begin(), {"-o", "job.gc", "--work-area",
                                         TwoDecimals(r.maxX + c.widthMore) + "x" +
                                             TwoDecimals(r.maxY + c.heightMore)});
    const ProcessResult ready = Run(arguments);
    if (c.fits) {
        EXPECT_EQ(ready.status, 0) << ready.err;
        EXPECT_EQ(ready.err, program.err) << "nothing changes for a job that fits";
        EXPECT_TRUE(ReadFile(folder_ / "job.gc") == program.out);
        return;
    }
    EXPECT_EQ(ready.status, 2);
    const std::string reach = "it reaches X " + TwoDecimals(r.minX) + " to " + TwoDecimals(r.maxX) +
                              ", Y " + TwoDecimals(r.minY) + " to " + TwoDecimals(r.maxY) + "\n";
    EXPECT_TRUE(
        ready.err.starts_with("scrivafresa-cli: --work-area: the job does not fit the "
                              "work area "))
        << ready.err;
    EXPECT_TRUE(ready.err.ends_with(reach)) << ready.err;
    EXPECT_TRUE(FolderEntries(folder_).empty()) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, WorkAreaTest,
    ::testing::Values(WorkAreaCase{"exactly_the_reach", kEngraving, 0, 0, true},
                      WorkAreaCase{"room_to_spare", kEngraving, 100.5, 0.25, true},
                      WorkAreaCase{"a_hundredth_too_narrow", kEngraving, -0.01, 0, false},
                      WorkAreaCase{"a_hundredth_too_low", kEngraving, 0, -0.01, false},
                      WorkAreaCase{"left_of_the_origin", kOverhang, 1000, 1000, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
