// Programs with a border, with V-carve passes and of an inlay's halves, made for a controller:
// GRBL's rules hold on every line, and LinuxCNC's interpreter runs them to their end, feeding every
// cut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/grbl_rules.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// Searches each PATH entry for an executable of that name, treating an empty entry as the current
// folder and falling back to "/usr/bin:/bin" when PATH is unset. It returns the first match, or ""
// when none is found.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

struct ProgramCase {
    std::string name;
    std::vector<std::string> options;
    // When written is set, the program is read from that file in folder_ rather than from standard
    // output; the last two cases use this.
    std::string written = {};  // the file of the program to check, when not standard output
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class CarvedProgram : public CommandLineTest, public ::testing::WithParamInterface<ProgramCase> {};

// Every case carves "Ag" in DejaVu Serif with a feed and a spindle speed. The program must pass
// the GRBL checks line by line and as a whole, and rs274 must run it to PROGRAM_END.
TEST_P(CarvedProgram, KeepsGrblsRulesAndRunsInTheInterpreter) {
    std::vector<std::string> arguments = {"--font-file", kDejaVuSerif, "--feed",
                                          "300",         "--spindle",  "10000"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.push_back("Ag");
    const ProcessResult r = Run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string program =
        GetParam().written.empty() ? r.out : ReadFile(folder_ / GetParam().written);
    std::size_t feeds = 0;
    std::vector<std::string> checked;
    std::istringstream lines(program);
    for (std::string line; std::getline(lines, line);) {
        // Every line must end with CRLF; the carriage return is removed before the checks.
        ASSERT_TRUE(line.ends_with('\r')) << line;
        line.pop_back();
        EXPECT_EQ(GrblLineProblem(line), "") << line;
        // Counts the G1 lines, which are later matched against the interpreter's straight feeds.
        feeds += line.starts_with("G1 ");
        checked.push_back(line);
    }
    EXPECT_EQ(ArcRadiusProblem(checked), "");

    const std::string rs274 = FindOnPath("rs274");
    // A missing rs274 fails the test unless SCRIVAFRESA_ALLOW_MISSING_RS274 is set, in which case
    // the test is skipped.
    if (rs274.empty()) {
        if (std::getenv("SCRIVAFRESA_ALLOW_MISSING_RS274")) GTEST_SKIP() << "rs274 not found";
        FAIL() << "rs274 not found on PATH: install linuxcnc-uspace (scripts/setup-debian test "
                  "does), or set SCRIVAFRESA_ALLOW_MISSING_RS274=1 to skip it";
    }
    WriteFile(folder_ / "program.ngc", program);
    ProcessOptions options;
    // Runs in folder_, so the relative names program.ngc and canonical.txt resolve there.
    options.folder = folder_;
    // The interpreter truncates a tool table at $HOME/.tool.mmap as it starts.
    options.environment["HOME"] = folder_.string();
    const ProcessResult run = RunProcess(rs274, {"-g", "program.ngc", "canonical.txt"}, options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string canonical = ReadFile(folder_ / "canonical.txt");
    EXPECT_NE(canonical.find("PROGRAM_END()"), std::string::npos);
    std::size_t fed = 0;
    // The ++at steps past each match, so the next search cannot find the same STRAIGHT_FEED again.
    for (std::size_t at = 0; (at = canonical.find("STRAIGHT_FEED(", at)) != std::string::npos; ++at)
        ++fed;
    // One STRAIGHT_FEED per G1 line means the interpreter fed every cut and none was dropped or
    // merged.
    EXPECT_EQ(fed, feeds);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, CarvedProgram,
    ::testing::Values(
        ProgramCase{"RoundedBorder",
                    {"--text-height", "12", "--border", "3", "--border-radius", "2.5"}},
        ProgramCase{
            "VCarveBorderInPasses",
            {"--text-height", "20", "--strategy", "vcarve", "--max-depth", "2", "--step-down",
             "0.4", "--border", "2", "--border-radius", "1", "--order", "short"}},
        ProgramCase{"InchPasses",
                    {"--units", "inch", "--text-height", "1.5", "--strategy", "vcarve",
                     "--step-down", "0.05", "--border", "0.25", "--origin", "center"}},
        ProgramCase{"InlayPocket",
                    {"--text-height", "15", "--strategy", "vcarve", "--inlay", "pocket",
                     "--inlay-depth", "1.5", "--order", "short"}},
        ProgramCase{"InlayPlugInPasses",
                    {"--text-height", "15", "--strategy", "vcarve", "--inlay", "plug",
                     "--inlay-depth", "1.5", "--border", "3", "--border-radius", "1", "--step-down",
                     "0.5", "--order", "short"}},
        ProgramCase{
            "InlayPlugWithArcs",
            {"--text-height", "15", "--strategy", "vcarve", "--inlay", "plug", "--inlay-depth",
             "1.5", "--border", "3", "--border-radius", "1", "--arcs", "--order", "short"}},
        ProgramCase{"InlayPlugBesideItsEndMill",
                    {"--text-height", "15", "--strategy", "vcarve", "--inlay", "plug",
                     "--inlay-depth", "1.5", "--border", "4", "--clear-tool", "2", "-o", "plug.gc"},
                    "plug.gc"},
        ProgramCase{"InlayPlugFloorByEndMillInPasses",
                    {"--text-height",
                     "15",
                     "--strategy",
                     "vcarve",
                     "--inlay",
                     "plug",
                     "--inlay-depth",
                     "1.5",
                     "--border",
                     "4",
                     "--border-radius",
                     "1",
                     "--clear-tool",
                     "2",
                     "--step-down",
                     "0.5",
                     "--order",
                     "short",
                     "-o",
                     "plug"},
                    "plug.clear"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace scrivafresa
