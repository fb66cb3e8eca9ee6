// The job figures line: printed with --feed or --stats, just before the extents; --stats
// writes no program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"

namespace scrivafresa::testing {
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
    EXPECT_EQ(stats.err, figures + program.err);
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"path.svg"});

    // With a feed, the same line as alongside the program, now with the time.
    const ProcessResult fed = Run(With({"--feed", "300", "--plunge-feed", "100"}));
    ASSERT_EQ(fed.status, 0) << fed.err;
    EXPECT_NE(fed.err.find(" mm, about "), std::string::npos) << fed.err;
    EXPECT_NE(fed.err.find(" at F300/F100, rapids 1000 mm/min\n"), std::string::npos) << fed.err;
    const ProcessResult fedStats = Run(With({"--feed", "300", "--plunge-feed", "100", "--stats"}));
    EXPECT_EQ(fedStats.status, 0);
    EXPECT_EQ(fedStats.out, "");
    EXPECT_EQ(fedStats.err, fed.err);
}

TEST_F(CommandLineTest, RapidRateAndInchesChangeOnlyTheTime) {
    const ProcessResult inches = Run(With({"--feed", "10", "--units", "inch", "--stats"}));
    ASSERT_EQ(inches.status, 0) << inches.err;
    EXPECT_NE(inches.err.find(" at F10, rapids 40 in/min\n"), std::string::npos) << inches.err;
    const ProcessResult faster =
        Run(With({"--feed", "10", "--units", "inch", "--rapid-rate", "80.5", "--stats"}));
    ASSERT_EQ(faster.status, 0) << faster.err;
    EXPECT_NE(faster.err.find(" at F10, rapids 80.5 in/min\n"), std::string::npos) << faster.err;
    const auto lengths = [](const std::string& err) { return err.substr(0, err.find(", about")); };
    EXPECT_EQ(lengths(faster.err), lengths(inches.err));
    EXPECT_NE(faster.err, inches.err);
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

}  // namespace
}  // namespace scrivafresa::testing
