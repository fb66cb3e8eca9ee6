// The command line end to end: the programs it writes, byte for byte, and its options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/golden_text.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {

using namespace test_support;

namespace {

const std::filesystem::path kGolden = SCRIVAFRESA_GOLDEN_DIR;

// Set SCRIVAFRESA_UPDATE_GOLDEN=1 to rewrite the golden files from the current build; review
// the difference before committing it.
bool UpdatingGolden() {
    return std::getenv("SCRIVAFRESA_UPDATE_GOLDEN") != nullptr;
}

void ExpectGolden(const std::string& file, const std::string& actual) {
    if (UpdatingGolden()) WriteFile(kGolden / file, actual);
    const std::string expected = ReadFile(kGolden / file);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << file;
    EXPECT_TRUE(SameAsGolden(file, expected, actual));
}

struct GoldenCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string extents;  // standard error without its last newline
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

class GoldenProgram : public CommandLineTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenProgram, WritesTheSameBytesToStandardOutputAndToAFile) {
    std::vector<std::string> arguments{"--font-file", kDejaVuSans};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const ProcessResult shown = Run(arguments);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, GetParam().extents + "\n");
    ExpectGolden(GetParam().name + ".gc", shown.out);

    arguments.insert(arguments.end(), {"-o", "saved.gc"});
    const ProcessResult saved = Run(arguments);
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(saved.err, GetParam().extents + "\n");
    EXPECT_TRUE(ReadFile(folder_ / "saved.gc") == shown.out);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, GoldenProgram,
    ::testing::Values(
        GoldenCase{"word_at_defaults", {"Scrivafresa"}, "-x=0 -y=0 x=263 y=46"},
        GoldenCase{"styled_large_scale",
                   {"--bold", "--italic", "--underline", "--height", "40", "--scale", "250",
                    "--travel", "5", "--depth", "-2", "Aj"},
                   "-x=0 -y=0 x=95 y=97"},
        // "j" reaches left of its cell: negative X and "-x=", at a scale that leaves hundredths.
        GoldenCase{"overhang_left",
                   {"--height", "-100", "--scale", "60", "--strikeout", "--travel", "10", "j;"},
                   "-x=-1 -y=0 x=37 y=68"},
        // Header, feeds restated after each slower plunge, lift out of the work, end; the job
        // figures just before the extents.
        GoldenCase{"controller_ready",
                   {"--feed", "300", "--plunge-feed", "100.5", "--units", "inch", "--text-height",
                    "0.5", "--spindle", "10000", "--kerning", "off", "Hi"},
                   // F300 in/min is far beyond GRBL's 500 mm/min: the axes set the time.
                   "scrivafresa-cli: cut 3.1 in, rapid 1.2 in, about 32 s at F300/F100.5\n"
                   "-x=0 -y=0 x=0 y=0"},
        // The two controllers the program was first written for: the same bytes as --feed alone.
        GoldenCase{"machine_grbl",
                   {"--machine", "grbl", "--feed", "300", "--plunge-feed", "100.5", "--units",
                    "inch", "--text-height", "0.5", "--spindle", "10000", "--kerning", "off", "Hi"},
                   "scrivafresa-cli: cut 3.1 in, rapid 1.2 in, about 32 s at F300/F100.5\n"
                   "-x=0 -y=0 x=0 y=0"},
        GoldenCase{"machine_linuxcnc",
                   {"--feed", "300", "--plunge-feed", "100.5", "--units", "inch", "--text-height",
                    "0.5", "--spindle", "10000", "--machine=linuxcnc", "--kerning", "off", "Hi"},
                   // The same program, on LinuxCNC's faster axes.
                   "scrivafresa-cli: cut 3.1 in, rapid 1.2 in, about 8 s at F300/F100.5\n"
                   "-x=0 -y=0 x=0 y=0"}),
    [](const auto& info) { return info.param.name; });

// A real-size program is shaped: kerning moves the V towards the A, and Hebrew needs no
// warning. --kerning off lays it out character by character, as before shaping.
TEST_F(CommandLineTest, ShapesRealSizeTextUnlessKerningIsOff) {
    const std::vector<std::string> realSize{"--font-file", kDejaVuSans,     "--feed",
                                            "300",         "--text-height", "10"};
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = realSize;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments);
    };
    const ProcessResult kerned = run({"AV"});
    const ProcessResult plain = run({"--kerning", "off", "AV"});
    const ProcessResult on = run({"--kerning", "on", "AV"});
    ASSERT_EQ(kerned.status, 0) << kerned.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(kerned.out, plain.out);
    EXPECT_EQ(on.out, kerned.out);

    const ProcessResult hebrew = run({"שלום"});
    ASSERT_EQ(hebrew.status, 0) << hebrew.err;
    EXPECT_EQ(hebrew.err.find("not shaped"), std::string::npos) << hebrew.err;
    EXPECT_NE(run({"--kerning", "off", "שלום"}).err.find("Hebrew text is not shaped"),
              std::string::npos);
}

// Lines from TEXT or from a file (whose last line feed ends its last line) make the same
// program: two lines, the second one line spacing lower than the first.
TEST_F(CommandLineTest, SetsLinesFromTextOrFromAFile) {
    const std::vector<std::string> realSize{"--font-file",   kDejaVuSans, "--feed", "300",
                                            "--text-height", "10",        "--stats"};
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = realSize;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments);
    };
    WriteFile(folder_ / "lines.txt", "HH\r\nHH\n");
    const ProcessResult fromText = run({"HH\nHH"});
    const ProcessResult fromFile = run({"--text-file", "lines.txt"});
    const ProcessResult spaced = run({"--line-spacing", "2", "HH\nHH"});
    ASSERT_EQ(fromText.status, 0) << fromText.err;
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.err, fromText.err);
    // The job is one cap height plus one line spacing tall: 7.29 + 12 mm, or 7.29 + 20 mm.
    EXPECT_NE(fromText.err.find("x 19.29"), std::string::npos) << fromText.err;
    EXPECT_NE(spaced.err.find("x 27.29"), std::string::npos) << spaced.err;
}

// A mirrored job keeps its box; an origin moves X0 Y0 onto the job's box.
TEST_F(CommandLineTest, MirrorsAndMovesTheOrigin) {
    const std::vector<std::string> realSize{"--font-file", kDejaVuSans,     "--feed",
                                            "300",         "--text-height", "10"};
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = realSize;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments);
    };
    const ProcessResult plain = run({"--stats", "HF"});
    const ProcessResult mirrored = run({"--stats", "--mirror", "HF"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The rapids differ, the box does not.
    auto box = [](const std::string& err) { return err.substr(err.find("job ")); };
    EXPECT_EQ(box(mirrored.err), box(plain.err));
    EXPECT_NE(run({"--mirror", "HF"}).out, run({"HF"}).out);
    EXPECT_NE(run({"--stats", "--origin", "center", "HF"})
                  .err.find("X -5.854 to 5.854, Y -3.646 to 3.646"),
              std::string::npos);
    EXPECT_NE(
        run({"--stats", "--origin", "top-right", "HF"}).err.find("to 0.000, Y -7.292 to 0.000"),
        std::string::npos);
}

TEST_F(CommandLineTest, DrawsTheToolpathAsAnSvgPicture) {
    const ProcessResult r =
        Run({"--font-file", kDejaVuSans, "-o", "hi.gc", "--svg", "hi.svg", "Hi"});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectGolden("hi.svg", ReadFile(folder_ / "hi.svg"));
}

TEST_F(CommandLineTest, EmptyTextGivesAnEmptyProgram) {
    const ProcessResult shown = Run({"--font-file", kDejaVuSans, ""});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, "-x=0 -y=0 x=0 y=0\n");

    WriteFile(folder_ / "old.gc", "G0 Z2\r\n");
    const ProcessResult saved = Run({"--font-file", kDejaVuSans, "-o", "old.gc", ""});
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(ReadFile(folder_ / "old.gc"), "");
}

// The window's default font is 36 points, an em height of 48 pixels.
TEST_F(CommandLineTest, SizeAndHeightSpellTheSameFont) {
    const std::string text = "Hg";
    const ProcessResult reference = Run({"--font-file", kDejaVuSans, text});
    ASSERT_EQ(reference.status, 0);
    for (const std::vector<std::string>& spelling : {std::vector<std::string>{"--size", "36"},
                                                     {"--height", "-48"},
                                                     {"--height=-48"},
                                                     {"--size", "10", "--height", "-48"},
                                                     {"--height", "-48", "--size", "10"}}) {
        std::vector<std::string> arguments{"--font-file", kDejaVuSans};
        arguments.insert(arguments.end(), spelling.begin(), spelling.end());
        arguments.push_back(text);
        const ProcessResult r = Run(arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out == reference.out) << ::testing::PrintToString(spelling);
    }
    // A positive height is a cell height, so the same number gives a smaller em.
    const ProcessResult cell = Run({"--font-file", kDejaVuSans, "--height", "48", text});
    EXPECT_NE(cell.out, reference.out);
    EXPECT_NE(cell.err, reference.err);
}

TEST_F(CommandLineTest, TakesTextsOfUpTo255Characters) {
    std::string chinese;
    for (int i = 0; i < 255; ++i) chinese += "雕";
    for (const std::string& text : {std::string(255, 'a'), chinese}) {
        const ProcessResult r = Run({"--font-file", kDejaVuSans, "-o", "long.gc", text});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(ReadFile(folder_ / "long.gc").empty());
    }
}

TEST_F(CommandLineTest, TextMayStartWithAMinusAfterDoubleDash) {
    const ProcessResult minusOne = Run({"--font-file", kDejaVuSans, "--", "-1"});
    EXPECT_EQ(minusOne.status, 0) << minusOne.err;
    EXPECT_NE(minusOne.out, "");
    const ProcessResult dash = Run({"--font-file", kDejaVuSans, "-"});
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_NE(dash.out, "");
}

// fonts-dejavu-core is installed by the set-up script, so matching the family by name finds
// the very file the golden programs use.
TEST_F(CommandLineTest, MatchesAFontByName) {
    const ProcessResult byFile = Run({"--font-file", kDejaVuSans, "Hi"});
    const ProcessResult byName = Run({"--font", "DejaVu Sans", "Hi"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    EXPECT_TRUE(byName.out == byFile.out);
    EXPECT_EQ(byName.err, byFile.err);
}

TEST_F(CommandLineTest, ListsTheStrokeFacesOneALine) {
    const ProcessResult r = Run({"--list-fonts"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Hershey Roman Simplex\nHershey Roman Duplex\nHershey Roman Triplex\n"
              "Hershey Sans Light\nHershey Sans Medium\nHershey Script Simplex\n"
              "Hershey Script Complex\nHershey Gothic English\nHershey Times Roman\n"
              "Hershey Times Italic\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CommandLineTest, EngravesAStrokeFaceByNameAsFromItsFile) {
    const ProcessResult byFile = Run({"--font-file", kRomanSimplex, "--italic", "Hi"});
    const ProcessResult byName = Run({"--font", "Hershey Roman Simplex", "--italic", "Hi"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    EXPECT_TRUE(byName.out == byFile.out);
    EXPECT_EQ(byName.err, byFile.err);
    // Open strokes: the H's three strokes are three plunges, and nothing cuts back.
    const ProcessResult h = Run({"--font", "Hershey Roman Simplex", "--height", "-32", "H"});
    EXPECT_EQ(h.out,
              "G0 Z2\r\nG0 X4.00 Y21.00 \r\nG1 Z-1\r\nG1 X4.00 Y0.00 \r\n"
              "G0 Z2\r\nG0 X18.00 Y21.00 \r\nG1 Z-1\r\nG1 X18.00 Y0.00 \r\n"
              "G0 Z2\r\nG0 X4.00 Y11.00 \r\nG1 Z-1\r\nG1 X18.00 Y11.00 \r\n");
}

TEST_F(CommandLineTest, RefusesBoldOnAStrokeFace) {
    const ProcessResult r = Run({"--font", "Hershey Sans Light", "--bold", "-o", "out.gc", "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("scrivafresa-cli: a stroke face has no bold")) << r.err;
    EXPECT_TRUE(FolderEntries(folder_).empty());
}

TEST_F(CommandLineTest, RefusesAMalformedStrokeFontSayingWhere) {
    WriteFile(folder_ / "broken.jhf", "  699  1JZ\r\n  508 90G]KFK[\r\n");
    const ProcessResult r = Run({"--font-file", "broken.jhf", "-o", "out.gc", "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("broken.jhf is malformed: line 2: "), std::string::npos) << r.err;
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"broken.jhf"});
}

TEST_F(CommandLineTest, ShowsUsageAndVersion) {
    for (const char* help : {"--help", "-h"}) {
        const ProcessResult r = Run({"--travel", "1", help, "--bogus"});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.starts_with("Usage: scrivafresa-cli [options] TEXT\n")) << r.out;
        EXPECT_EQ(r.err, "");
    }
    const ProcessResult version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "scrivafresa-cli " SCRIVAFRESA_VERSION "\n");
}

// The options the help lists under "These need --feed" do need it: none of them answers on
// its own, as --list-machines does.
TEST_F(CommandLineTest, HelpListsUnderTheFeedOnlyOptionsThatNeedIt) {
    const std::string help = Run({"--help"}).out;
    const std::size_t start = help.find("For a controller that runs the program");
    const std::size_t end = help.find("These need --feed", start);
    ASSERT_NE(end, std::string::npos);
    std::istringstream block(help.substr(start, end - start));
    int options = 0;
    for (std::string line; std::getline(block, line);) {
        if (!line.starts_with("  --")) continue;
        const std::string option = line.substr(2, line.find_first_of(" ,", 2) - 2);
        ++options;
        const ProcessResult alone = Run({option});
        EXPECT_NE(alone.status, 0) << option << " answers without --feed: " << alone.out;
    }
    EXPECT_GT(options, 10);
}

}  // namespace
}  // namespace scrivafresa
