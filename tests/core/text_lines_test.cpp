// Lines, alignment and spacing, by hand on a crafted font whose metrics are known: an em of
// 1000 units, an ascent of 800, "a" 500 wide, "b" 300, a space 250 and "א" 400.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "generation/fonts/font_resolution.h"
#include "generation/geometry/glyph_cache.h"
#include "generation/layout/text_layout.h"
#include "tests/support/crafted_font.h"

namespace scrivafresa {
namespace {

using test_support::CraftedFont;
using test_support::SquareGlyph;

CraftedFont KnownMetricsFont() {
    CraftedFont font;
    font.missing = SquareGlyph(0, 0, 100, 200);
    font.characters = {{U'a', SquareGlyph(0, 0, 400, 500)},
                       {U'b', SquareGlyph(0, 0, 200, 300)},
                       {U' ', {{}, 250, false}},
                       {U'א', SquareGlyph(0, 0, 300, 400)}};
    return font;
}

struct Expected {
    std::size_t character;
    double pen;
    double baseline;
};

struct LinesCase {
    const char* name;
    std::string text;
    LayoutSettings settings;
    std::vector<Expected> glyphs;
    double width;
};

class TextLines : public ::testing::TestWithParam<LinesCase> {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("scrivafresa-lines-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        file_ = test_support::WriteFont(KnownMetricsFont(), folder_ / "known.ttf").string();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    static inline std::filesystem::path folder_;
    static inline std::string file_;
};

TEST_P(TextLines, PlaceEveryGlyphWhereTheMetricsSay) {
    const LinesCase& c = GetParam();
    for (const bool shaped : {false, true}) {
        FontFaces faces(file_);
        GlyphCache cache;
        EngravingFont font;
        font.Height = -1000;
        LayoutSettings settings = c.settings;
        settings.shaped = shaped;
        const TextLayout layout = LayOutText(c.text, font, faces, cache, 1, settings);
        ASSERT_EQ(layout.metrics.baseline, 800);
        ASSERT_EQ(layout.glyphs.size(), c.glyphs.size()) << (shaped ? "shaped" : "unshaped");
        for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
            EXPECT_EQ(layout.glyphs[i].character, c.glyphs[i].character) << "glyph " << i;
            EXPECT_DOUBLE_EQ(layout.glyphs[i].pen, c.glyphs[i].pen) << "glyph " << i;
            EXPECT_DOUBLE_EQ(layout.glyphs[i].baseline, c.glyphs[i].baseline) << "glyph " << i;
        }
        EXPECT_DOUBLE_EQ(layout.width, c.width);
        EXPECT_FALSE(layout.folded);
    }
}

LayoutSettings Aligned(LineAlignment align) {
    LayoutSettings settings;
    settings.align = align;
    return settings;
}

LayoutSettings Spaced(double lineSpacing, double letterSpacing, double wordSpacing) {
    LayoutSettings settings;
    settings.lineSpacing = lineSpacing;
    settings.letterSpacing = letterSpacing;
    settings.wordSpacing = wordSpacing;
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    ::testing::Values(
        LinesCase{"two_lines_left", "ab\nb", {}, {{0, 0, 800}, {1, 500, 800}, {3, 0, 2000}}, 800},
        LinesCase{"crlf_is_one_line_feed",
                  "ab\r\nb",
                  {},
                  {{0, 0, 800}, {1, 500, 800}, {4, 0, 2000}},
                  800},
        LinesCase{"centred",
                  "ab\nb",
                  Aligned(LineAlignment::Center),
                  {{0, 0, 800}, {1, 500, 800}, {3, 250, 2000}},
                  800},
        LinesCase{"right",
                  "b\nab",
                  Aligned(LineAlignment::Right),
                  {{0, 500, 800}, {2, 0, 2000}, {3, 500, 2000}},
                  800},
        LinesCase{"right_to_left_line_right_by_default",
                  "ab\nא",
                  {},
                  {{0, 0, 800}, {1, 500, 800}, {3, 400, 2000}},
                  800},
        LinesCase{"double_spaced_empty_line_between",
                  "a\n\nb",
                  Spaced(2, 0, 0),
                  {{0, 0, 800}, {3, 0, 4800}},
                  500},
        LinesCase{"letter_spacing",
                  "aab",
                  Spaced(1.2, 0.1, 0),
                  {{0, 0, 800}, {1, 600, 800}, {2, 1200, 800}},
                  1500},
        LinesCase{"word_spacing",
                  "a a",
                  Spaced(1.2, 0, 0.2),
                  {{0, 0, 800}, {1, 500, 800}, {2, 950, 800}},
                  1450},
        LinesCase{
            "tighter_letters", "ab", Spaced(1.2, -0.1, 0), {{0, 0, 800}, {1, 400, 800}}, 700}),
    [](const auto& info) { return std::string(info.param.name); });

// A spacing so negative that a character moves back past the one before it folds the text.
TEST_F(TextLines, FoldedBySpacingIsSaid) {
    FontFaces faces(file_);
    GlyphCache cache;
    EngravingFont font;
    font.Height = -1000;
    EXPECT_TRUE(LayOutText("ab", font, faces, cache, 1, Spaced(1.2, -0.6, 0)).folded);
    EXPECT_FALSE(LayOutText("ab", font, faces, cache, 1, Spaced(1.2, -0.5, 0)).folded);
    EXPECT_TRUE(LayOutText("a b", font, faces, cache, 1, Spaced(1.2, 0, -0.8)).folded);
}

}  // namespace
}  // namespace scrivafresa
