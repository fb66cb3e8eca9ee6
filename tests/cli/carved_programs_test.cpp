// Programs with a border, with V-carve passes and of an inlay's halves, made for a controller:
// GRBL's rules hold on every line, and LinuxCNC's interpreter runs them to their end, feeding every
// cut.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace scrivafresa {

using namespace test_support;

namespace {

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Why a line breaks a rule of GRBL 1.1, or empty: it fits the 80-byte line buffer with its CR
// LF, holds only the words this program writes, each a letter and a plain decimal number.
std::string GrblProblem(const std::string& line) {
    if (line.size() + 2 > 80) return "longer than GRBL's line buffer";
    static const std::set<std::string> kCodes = {"G0",  "G1",  "G4", "G17", "G20", "G21",
                                                 "G90", "G94", "M2", "M3",  "M5",  "M30"};
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        if (word.size() < 2 || std::string("GMXYZFSP").find(word[0]) == std::string::npos)
            return "a word GRBL does not take: " + word;
        for (std::size_t i = 1; i < word.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(word[i])) && word[i] != '.' &&
                !(i == 1 && word[i] == '-'))
                return "not a plain decimal number: " + word;
        if ((word[0] == 'G' || word[0] == 'M') && !kCodes.contains(word))
            return "a code GRBL does not take: " + word;
    }
    return "";
}

struct ProgramCase {
    std::string name;
    std::vector<std::string> options;
    std::string written = {};  // the file of the program to check, when not standard output
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}

class CarvedProgram : public CommandLineTest, public ::testing::WithParamInterface<ProgramCase> {};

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
    std::istringstream lines(program);
    for (std::string line; std::getline(lines, line);) {
        ASSERT_TRUE(line.ends_with('\r')) << line;
        line.pop_back();
        EXPECT_EQ(GrblProblem(line), "") << line;
        feeds += line.starts_with("G1 ");
    }

    const std::string rs274 = FindOnPath("rs274");
    if (rs274.empty()) {
        if (std::getenv("SCRIVAFRESA_ALLOW_MISSING_RS274")) GTEST_SKIP() << "rs274 not found";
        FAIL() << "rs274 not found on PATH: install linuxcnc-uspace (scripts/setup-debian test "
                  "does), or set SCRIVAFRESA_ALLOW_MISSING_RS274=1 to skip it";
    }
    WriteFile(folder_ / "program.ngc", program);
    ProcessOptions options;
    options.folder = folder_;
    // The interpreter truncates a tool table at $HOME/.tool.mmap as it starts.
    options.environment["HOME"] = folder_.string();
    const ProcessResult run = RunProcess(rs274, {"-g", "program.ngc", "canonical.txt"}, options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string canonical = ReadFile(folder_ / "canonical.txt");
    EXPECT_NE(canonical.find("PROGRAM_END()"), std::string::npos);
    std::size_t fed = 0;
    for (std::size_t at = 0; (at = canonical.find("STRAIGHT_FEED(", at)) != std::string::npos; ++at)
        ++fed;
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
