// What the command line says besides the program, and in which order: the face it engraves
// with, warnings, the characters the point limit left out, then the extents, always last.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/crafted_font.h"

namespace scrivafresa {

using namespace test_support;

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct RefusedCase {
    std::string name;
    std::vector<std::string> arguments;  // run with the pinned font file and "-o out.gc"
    std::string message;                 // part of the one line on standard error
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedText : public CommandLineTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedText, IsAUsageErrorAndWritesNothing) {
    std::vector<std::string> arguments{"--font-file", kDejaVuSans, "-o", "out.gc"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const ProcessResult r = Run(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(LinesOf(r.err).size(), 1u) << r.err;
    EXPECT_TRUE(r.err.starts_with("scrivafresa-cli: ")) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_TRUE(FolderEntries(folder_).empty());
}

INSTANTIATE_TEST_SUITE_P(ControlCharacters, RefusedText,
                         ::testing::Values(RefusedCase{"tab", {"a\tb"}, "control character U+0009"},
                                           RefusedCase{
                                               "line_feed", {"a\n"}, "control character U+000A"},
                                           RefusedCase{"unit_separator", {"\x1F"}, "U+001F"},
                                           RefusedCase{"delete", {"x\x7Fy"}, "U+007F"},
                                           RefusedCase{"next_line", {"a\xC2\x85"}, "U+0085"},
                                           RefusedCase{"last_c1", {"\xC2\x9F"}, "U+009F"}),
                         [](const auto& info) { return info.param.name; });

// A controller runs the program as it is: a travel height in or on the work would rapid
// through it.
INSTANTIATE_TEST_SUITE_P(
    TravelWithFeed, RefusedText,
    ::testing::Values(RefusedCase{"on_the_surface",
                                  {"--feed", "300", "--travel", "0", "x"},
                                  "--travel 0 is not above the work surface (Z 0)"},
                      RefusedCase{"below_the_surface",
                                  {"--feed", "300", "--travel", "-3", "--depth", "-5", "x"},
                                  "--travel -3 is not above the work surface"},
                      RefusedCase{"at_the_depth",
                                  {"--feed", "300", "--travel", "4", "--depth", "4", "x"},
                                  "--travel 4 is not above --depth 4"},
                      RefusedCase{"below_the_depth",
                                  {"--feed", "300", "--travel", "1", "--depth", "5", "x"},
                                  "--travel 1 is not above --depth 5"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CommandLineTest, TakesTheCharactersNextToTheControlRanges) {
    // U+0020, U+007E and U+00A0 lie right beside the refused ranges.
    const ProcessResult r = Run({"--font-file", kDejaVuSans,
                                 " ~\xC2\xA0"
                                 "A"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out, "");
}

TEST_F(CommandLineTest, WithFeedATravelJustAboveTheSurfaceAndTheDepthIsTaken) {
    const ProcessResult r =
        Run({"--font-file", kDejaVuSans, "--feed", "300", "--travel", "1", "--depth", "0", "x"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the depth's warning, the job figures and the extents.
    const std::vector<std::string> lines = LinesOf(r.err);
    ASSERT_EQ(lines.size(), 3u) << r.err;
    EXPECT_EQ(lines[0],
              "scrivafresa-cli: warning: --depth 0 is not below the work surface (Z 0): it cuts "
              "nothing");
}

// The bare program is read before it is run: it keeps the numbers as given and says why
// they are dangerous.
TEST_F(CommandLineTest, TheBareProgramWarnsOfATravelInTheWork) {
    const ProcessResult r =
        Run({"--font-file", kDejaVuSans, "--travel", "-1", "--depth", "-1", "x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("G0 Z-1\r\n")) << r.out;
    const std::vector<std::string> lines = LinesOf(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0],
              "scrivafresa-cli: warning: --travel -1 is not above the work surface (Z 0): the "
              "rapid moves run through the work");
}

TEST_F(CommandLineTest, SaysHowManyCharactersThePointLimitLeftOut) {
    const ProcessResult partly = Run({"--font-file", kDejaVuSans, "--height", "-4000", "Hello"});
    EXPECT_EQ(partly.status, 0);
    EXPECT_EQ(partly.err,
              "scrivafresa-cli: 4 of 5 characters left out wholly or in part: no point 5000 "
              "pixels or more right of or below the text's top-left corner is engraved\n"
              "-x=0 -y=0 x=4999 y=3770\n");

    // Nothing fits at all: an empty program, still done, and said.
    const ProcessResult wholly = Run({"--font-file", kDejaVuSans, "--height", "-20000", "AB"});
    EXPECT_EQ(wholly.status, 0);
    EXPECT_EQ(wholly.out, "");
    EXPECT_TRUE(wholly.err.starts_with("scrivafresa-cli: 2 of 2 characters left out"))
        << wholly.err;

    const ProcessResult whole = Run({"--font-file", kDejaVuSans, "Hello"});
    EXPECT_EQ(LinesOf(whole.err).size(), 1u) << whole.err;
}

class CraftedFontRun : public CommandLineTest {
  protected:
    std::string Write(const CraftedFont& font) {
        return WriteFont(font, folder_ / "crafted.ttf").string();
    }
};

// 10,000 curves at the far ends of the coordinates: millions of points a letter. The run is
// refused within bounded time and memory, in words.
TEST_F(CraftedFontRun, RefusesAnOutlineTooComplexToTrace) {
    const std::string font = Write(ManyConicsFont());
    for (const std::string& text : {std::string("A"), std::string(255, 'A')}) {
        const ProcessResult r = Run({"--font-file", font, "-o", "out.gc", text});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "scrivafresa-cli: the outline of \"" + text +
                             "\" in \"Crafted Knot\" is too complex (more than 1000000 points)\n");
        EXPECT_EQ(r.err.find("std::"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "out.gc"));
    }
}

// "HAND" with an "A" that FreeType cannot load: "H ND" engraved, the "A" named as left out.
TEST_F(CraftedFontRun, AGlyphTheFontCannotGiveIsNamedAsLeftOut) {
    const std::string font = Write(BrokenLetterFont());
    const ProcessResult r = Run({"--font-file", font, "--height", "-100", "HAND"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = LinesOf(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0],
              "scrivafresa-cli: 1 of 4 characters left out wholly or in part: the font cannot "
              "give the glyph of \"A\"");
    // The "A" keeps its 90 pixels: the "N" starts at 160 plus its 10.
    EXPECT_NE(r.out.find("G0 X170.00 "), std::string::npos) << r.out;
    EXPECT_EQ(lines[1], "-x=0 -y=0 x=290 y=80");
}

TEST_F(CraftedFontRun, HugeAdvancesLeaveTheRestOutInsteadOfWrapping) {
    const std::string font = Write(HugeAdvanceFont());
    const ProcessResult r = Run({"--font-file", font, "--height", "-20000", std::string(255, 'A')});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("X-"), std::string::npos);
    EXPECT_TRUE(r.err.starts_with("scrivafresa-cli: 254 of 255 characters left out")) << r.err;
}

// Which face engraves is said only when it is not the family asked for.
TEST_F(CommandLineTest, NamesTheFaceThatStandsInForAMissingFamily) {
    const ProcessResult missing = Run({"--font", "NoSuchFontXYZ", "Hi"});
    ASSERT_EQ(missing.status, 0) << missing.err;
    const std::vector<std::string> lines = LinesOf(missing.err);
    ASSERT_EQ(lines.size(), 2u) << missing.err;
    EXPECT_TRUE(lines[0].starts_with(
        "scrivafresa-cli: no installed face is called \"NoSuchFontXYZ\"; engraving with \""))
        << lines[0];

    for (const std::vector<std::string>& asked :
         {std::vector<std::string>{"--font", "DejaVu Sans"},
          {"--font", "dejavu  sans"},
          {"--font", "NoSuchFontXYZ", "--font-file", kDejaVuSans}}) {
        std::vector<std::string> arguments = asked;
        arguments.push_back("Hi");
        const ProcessResult r = Run(arguments);
        EXPECT_EQ(LinesOf(r.err).size(), 1u) << r.err;
    }
}

TEST_F(CommandLineTest, StandardErrorKeepsOneOrderWithTheExtentsLast) {
    const ProcessResult r =
        Run({"--font", "NoSuchFontXYZ", "--travel", "0", "--height", "-20000", "AB"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = LinesOf(r.err);
    ASSERT_EQ(lines.size(), 4u) << r.err;
    EXPECT_TRUE(
        lines[0].starts_with("scrivafresa-cli: no installed face is called \"NoSuchFontXYZ\""));
    EXPECT_TRUE(lines[1].starts_with("scrivafresa-cli: warning: --travel 0"));
    EXPECT_TRUE(lines[2].starts_with("scrivafresa-cli: 2 of 2 characters left out"));
    EXPECT_EQ(lines[3], "-x=0 -y=0 x=0 y=0");
}

// Text in a script the layout cannot shape is engraved as it comes, with a warning among the
// warnings, for every strategy.
TEST_F(CommandLineTest, WarnsOfTextInAScriptThatIsNotShaped) {
    for (const char* strategy : {"outline", "centerline", "vcarve"}) {
        const ProcessResult r = Run({"--font", "NoSuchFontXYZ", "--travel", "0", "--height",
                                     "-20000", "--strategy", strategy, "Aש"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = LinesOf(r.err);
        ASSERT_EQ(lines.size(), 5u) << r.err;
        EXPECT_TRUE(lines[0].starts_with("scrivafresa-cli: no installed face is called"));
        EXPECT_TRUE(lines[1].starts_with("scrivafresa-cli: warning: --travel 0"));
        EXPECT_EQ(lines[2],
                  "scrivafresa-cli: warning: Hebrew text is not shaped: its letters are laid out "
                  "left to right and unjoined");
        EXPECT_TRUE(lines[3].starts_with("scrivafresa-cli: 2 of 2 characters left out"));
        EXPECT_EQ(lines[4], "-x=0 -y=0 x=0 y=0");
    }
    const ProcessResult arabic = Run({"--font-file", kDejaVuSans, "سلام"});
    EXPECT_EQ(arabic.err,
              "scrivafresa-cli: warning: Arabic text is not shaped: its letters are laid out left "
              "to right and unjoined\n" +
                  LinesOf(Run({"--font-file", kDejaVuSans, "سلام"}).err).back() + "\n");
}

}  // namespace
}  // namespace scrivafresa
