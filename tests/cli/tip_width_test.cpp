// A V-bit with a flat tip: every cut is shallower by the tip's half-width over the flank's
// slope, a letter part narrower than the tip is cut by the tip alone at the surface and
// counted, and --svg draws the width the bit truly cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/support/crafted_font.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// The deepest Z the program cuts at.
double DeepestZ(const std::string& program) {
    double deepest = 0;
    std::istringstream words(program);
    for (std::string word; words >> word;)
        if (word.size() > 1 && word[0] == 'Z')
            deepest = std::min(deepest, std::stod(word.substr(1)));
    return deepest;
}

// The widest disc of the picture's carved area, drawn to the hundredth of a program unit: its
// discs are drawn as arcs, "a" radius radius ...
double WidestCarvedRadius(const std::string& picture) {
    const std::size_t carved = picture.find("fill-opacity");
    if (carved == std::string::npos) return 0;
    double widest = 0;
    const std::size_t end = picture.find("/>", carved);
    for (std::size_t a = picture.find('a', carved); a != std::string::npos && a < end;
         a = picture.find('a', a + 1)) {
        double radius = 0;
        std::from_chars(picture.data() + a + 1, picture.data() + picture.size(), radius);
        widest = std::max(widest, radius);
    }
    return widest;
}

struct TipCase {
    std::string name;
    std::string text;
    std::vector<std::string> tip;  // the option, if any
    double deepest;                // Z
    std::string note;              // what standard error says of the narrow parts, if anything
    double widest;                 // the carved area's widest radius
};

void PrintTo(const TipCase& c, std::ostream* os) {
    *os << c.name;
}

class TipWidth : public CommandLineTest, public ::testing::WithParamInterface<TipCase> {
  protected:
    // "H" a square one em wide and high; "I" a hairline a hundredth of an em wide.
    std::string Font() const {
        CraftedFont font;
        font.characters.push_back({U'H', SquareGlyph(0, 0, 1000, 1100)});
        CraftedGlyph hairline;
        hairline.contours = {{{0, 0}, {0, 1000}, {10, 1000}, {10, 0}}};
        hairline.advanceWidth = 100;
        font.characters.push_back({U'I', hairline});
        return WriteFont(font, folder_ / "tips.ttf").string();
    }
};

// With a 90° bit, a cut's depth is its half-width less half the tip.
TEST_P(TipWidth, CutsShallowerByTheTipAndDrawsTheTrueWidth) {
    const TipCase& c = GetParam();
    std::vector<std::string> arguments = {"--font-file",   Font(),   "--feed",     "300",
                                          "--text-height", "10",     "--strategy", "vcarve",
                                          "--svg",         "cut.svg"};
    arguments.insert(arguments.end(), c.tip.begin(), c.tip.end());
    arguments.push_back(c.text);
    const ProcessResult r = Run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(DeepestZ(r.out), c.deepest, 0.0015);
    const std::size_t note = r.err.find("scrivafresa-cli: note: ");
    if (c.note.empty()) {
        EXPECT_EQ(note, std::string::npos) << r.err;
    } else {
        EXPECT_EQ(r.err.substr(note, r.err.find('\n', note) - note),
                  "scrivafresa-cli: note: " + c.note);
    }
    EXPECT_NEAR(WidestCarvedRadius(ReadFile(folder_ / "cut.svg")), c.widest, 0.0101);
}

INSTANTIATE_TEST_SUITE_P(
    Bits, TipWidth,
    ::testing::Values(
        TipCase{"SharpV", "H", {}, -5, "", 5},
        TipCase{"FlatTip", "H", {"--tip-width", "0.2"}, -4.9, "", 5},
        TipCase{"HairlineUnderTheTip",
                "HI",
                {"--tip-width", "0.2"},
                -4.9,
                "1 character has parts narrower than the 0.2 tip: the tip alone cuts them, at "
                "the surface, wider than they are",
                5},
        TipCase{"OnlyTheHairline",
                "I",
                {"--tip-width", "0.2"},
                0,
                "1 character has parts narrower than the 0.2 tip: the tip alone cuts them, at "
                "the surface, wider than they are",
                0.1},
        TipCase{"HairlineWiderThanTheTip", "I", {"--tip-width", "0.05"}, -0.025, "", 0.05}),
    [](const auto& info) { return info.param.name; });

TEST_F(CommandLineTest, TipWidthIsAVCarveOption) {
    const ProcessResult r = Run({"--font-file", kDejaVuSans, "--feed", "300", "--text-height", "10",
                                 "--tip-width", "0.2", "H"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "scrivafresa-cli: --tip-width needs --strategy vcarve\n");
}

}  // namespace
}  // namespace scrivafresa
