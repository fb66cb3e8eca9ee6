// Shaped layouts against HarfBuzz's own command-line shaper (hb-shape, libharfbuzz-bin) on the
// same font file: the same glyphs at the same positions, run by run in visual order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "generation/fonts/font_resolution.h"
#include "generation/geometry/glyph_cache.h"
#include "generation/layout/text_layout.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

// An em of 1000 pixels; hb-shape's scale of 64000 gives the same em in 64ths of a pixel.
constexpr int kEm = 1000;
// Two 64ths of a pixel at an em of 1000: a 10 mm text would move by 0.0003 mm.
constexpr double kTolerance = 2.0 / 64;

struct Glyph {
    unsigned glyph = 0;
    double x = 0;
    double y = 0;  // upward from the baseline
};

// One run as hb-shape shapes it, its glyphs placed from `start`.
std::vector<Glyph> HbShape(const std::string& font, const std::string& text,
                           const std::string& direction, double& start) {
    std::string command = "hb-shape --font-size=64000 --no-glyph-names --output-format=json";
    if (!direction.empty()) command += " --direction=" + direction;
    command += " '" + font + "' '" + text + "'";
    std::vector<Glyph> glyphs;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return glyphs;
    std::string out;
    char buffer[4096];
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
    pclose(pipe);
    static const std::regex entry(
        R"re(\{"g":(\d+),"cl":\d+,"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+),"ay":-?\d+\})re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        glyphs.push_back({static_cast<unsigned>(std::stoul(m[1])), start + std::stod(m[2]) / 64,
                          std::stod(m[3]) / 64});
        start += std::stod(m[4]) / 64;
    }
    return glyphs;
}

struct ShapedRun {
    std::string text;
    std::string direction;  // empty: as hb-shape guesses it from the text
};

struct ShapingCase {
    const char* name;
    std::string font;
    std::string text;
    std::vector<ShapedRun> runs;  // in visual order; none: the whole text is one run
};

class ShapedLayout : public ::testing::TestWithParam<ShapingCase> {};

TEST_P(ShapedLayout, PlacesTheGlyphsHarfBuzzGives) {
    if (std::system("command -v hb-shape >/dev/null") != 0)
        GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
    const ShapingCase& c = GetParam();
    FontFaces faces(c.font);
    GlyphCache cache;
    EngravingFont font;
    font.Height = -kEm;
    const TextLayout layout = LayOutText(c.text, font, faces, cache, 1, {.shaped = true});

    std::vector<Glyph> expected;
    double start = 0;
    if (c.runs.empty()) expected = HbShape(c.font, c.text, "", start);
    for (const ShapedRun& run : c.runs) {
        const auto glyphs = HbShape(c.font, run.text, run.direction, start);
        expected.insert(expected.end(), glyphs.begin(), glyphs.end());
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(layout.glyphs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PlacedGlyph& placed = layout.glyphs[i];
        EXPECT_EQ(placed.identity.glyph, expected[i].glyph) << "glyph " << i;
        EXPECT_NEAR(placed.pen, expected[i].x, kTolerance) << "glyph " << i;
        EXPECT_NEAR(layout.metrics.baseline - placed.baseline, expected[i].y, kTolerance)
            << "glyph " << i;
    }
    EXPECT_NEAR(layout.width, start, kTolerance * static_cast<double>(expected.size()));
}

using test_support::kAmiri;
using test_support::kDejaVuSans;
using test_support::kFrankRuehl;
using test_support::kGaruda;
using test_support::kLohitDevanagari;
using test_support::kUMing;

INSTANTIATE_TEST_SUITE_P(
    Texts, ShapedLayout,
    ::testing::Values(
        ShapingCase{"latin_kerning_pairs", kDejaVuSans, "AV To", {}},
        ShapingCase{"fi_ligature", kDejaVuSans, "fine", {}},
        ShapingCase{"hebrew_with_points", kFrankRuehl, "שָׁלוֹם עוֹלָם", {}},
        ShapingCase{"arabic_joining_forms", kAmiri, "سلام عليكم", {}},
        ShapingCase{"devanagari_conjunct_and_reordered_vowel", kLohitDevanagari, "क्षित्रिय", {}},
        ShapingCase{"thai", kGaruda, "สวัสดีครับ", {}},
        ShapingCase{"combining_marks", kDejaVuSans, "e\u0301a\u0308o\u0302", {}},
        ShapingCase{"cjk_line_with_a_latin_word",
                    kUMing,
                    "雕刻 Hello 字",
                    {{"雕刻 ", "ltr"}, {"Hello", "ltr"}, {" 字", "ltr"}}},
        ShapingCase{"mixed_left_to_right_and_right_to_left",
                    kDejaVuSans,
                    "abc שלום def",
                    {{"abc ", "ltr"}, {"שלום", "rtl"}, {" def", "ltr"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Kerning and the fi ligature change what an unshaped layout gives: shaping is what places
// them.
TEST(ShapedLayoutTest, DiffersFromTheCharacterByCharacterLayout) {
    FontFaces faces(test_support::kDejaVuSans);
    GlyphCache cache;
    EngravingFont font;
    font.Height = -kEm;
    const TextLayout shaped = LayOutText("AVfi", font, faces, cache, 1, {.shaped = true});
    const TextLayout plain = LayOutText("AVfi", font, faces, cache, 1, {.shaped = false});
    ASSERT_EQ(shaped.glyphs.size(), 3u);  // A, V and the ligature
    ASSERT_EQ(plain.glyphs.size(), 4u);
    EXPECT_LT(shaped.glyphs[1].pen, plain.glyphs[1].pen);  // V kerned towards A
    EXPECT_EQ(shaped.glyphs[2].character, 2u);             // the ligature starts at the f
}

// A character the font lacks comes from the fallback face that fontconfig sorts first, which
// shapes its run as HarfBuzz does on that face alone.
TEST(ShapedLayoutTest, AFallbackFaceShapesItsOwnRun) {
    if (std::system("command -v hb-shape >/dev/null") != 0)
        GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
    FontFaces faces;
    GlyphCache cache;
    EngravingFont font;
    font.Name = "DejaVu Sans";
    font.Height = -kEm;
    const TextLayout layout = LayOutText("Tक्षि", font, faces, cache, 1, {.shaped = true});
    ASSERT_GE(layout.glyphs.size(), 2u);
    double start = 0;
    HbShape(test_support::kDejaVuSans, "T", "", start);
    const auto devanagari = HbShape(test_support::kLohitDevanagari, "क्षि", "", start);
    ASSERT_EQ(layout.glyphs.size(), 1 + devanagari.size());
    const FontFace* own = layout.glyphs[0].identity.face;
    for (std::size_t i = 0; i < devanagari.size(); ++i) {
        const PlacedGlyph& placed = layout.glyphs[1 + i];
        EXPECT_NE(placed.identity.face, own);
        EXPECT_EQ(placed.identity.glyph, devanagari[i].glyph);
        EXPECT_NEAR(placed.pen, devanagari[i].x, kTolerance);
    }
}

// Left-to-right lines are shaped together for speed: each comes out as it does shaped alone,
// its kerning, ligatures, fallback faces and width, and an empty line is empty.
TEST(ShapedLayoutTest, LinesShapedTogetherEqualEachLineShapedAlone) {
    FontFaces faces;
    GlyphCache cache;
    EngravingFont font;
    font.Name = "DejaVu Sans";
    font.Height = -kEm;
    const std::vector<std::string> lines = {"AV To", "fine", "", "Tक्षि", "e\u0301a\u0308"};
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
    const TextLayout together = LayOutText(text, font, faces, cache, 1, {.shaped = true});
    std::size_t next = 0, firstCharacter = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const TextLayout alone = LayOutText(lines[i], font, faces, cache, 1, {.shaped = true});
        const double down = static_cast<double>(i) * 1.2 * together.emPixels;
        for (const PlacedGlyph& glyph : alone.glyphs) {
            ASSERT_LT(next, together.glyphs.size());
            const PlacedGlyph& set = together.glyphs[next++];
            EXPECT_EQ(set.identity, glyph.identity);
            EXPECT_EQ(set.character, firstCharacter + glyph.character);
            EXPECT_NEAR(set.pen, glyph.pen, 1e-9);
            EXPECT_NEAR(set.baseline, glyph.baseline + down, 1e-9);
        }
        ASSERT_LT(i, together.lines.size());
        EXPECT_NEAR(together.lines[i].width, alone.width, 1e-9);
        firstCharacter += alone.characters + 2;
    }
    EXPECT_EQ(next, together.glyphs.size());
}

// One run as hb-shape sets it top to bottom: x across from the column's centre line, y down
// from `top`, which moves down the run.
std::vector<Glyph> HbShapeColumn(const std::string& font, const std::string& text, double& top) {
    const std::string command =
        "hb-shape --font-size=64000 --no-glyph-names --output-format=json --direction=ttb '" +
        font + "' '" + text + "'";
    std::vector<Glyph> glyphs;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return glyphs;
    std::string out;
    char buffer[4096];
    while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
    pclose(pipe);
    static const std::regex entry(
        R"re(\{"g":(\d+),"cl":\d+,"dx":(-?\d+),"dy":(-?\d+),"ax":-?\d+,"ay":(-?\d+)\})re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        glyphs.push_back({static_cast<unsigned>(std::stoul(m[1])), std::stod(m[2]) / 64,
                          top - std::stod(m[3]) / 64});
        top -= std::stod(m[4]) / 64;
    }
    return glyphs;
}

class VerticalLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v hb-shape >/dev/null") != 0)
            GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
        font_.Name = "AR PL UMing CN";
        font_.Height = -kEm;
    }
    TextLayout LayOut(const std::string& text) {
        LayoutSettings settings{.shaped = true};
        settings.vertical = true;
        return LayOutText(text, font_, faces_, cache_, 1, settings);
    }

    FontFaces faces_;
    GlyphCache cache_;
    EngravingFont font_;
};

// A column is what HarfBuzz sets top to bottom: the vertical forms of the comma and the full
// stop (not the horizontal ones), each glyph where the font's vertical metrics put it.
TEST_F(VerticalLayout, SetsAColumnAsHarfBuzzDoes) {
    const std::string text = "雕刻、文字。";
    const TextLayout layout = LayOut(text);
    double top = 0;
    const auto expected = HbShapeColumn(test_support::kUMing, text, top);
    double across = 0;
    const auto horizontal = HbShape(test_support::kUMing, "、。", "", across);
    ASSERT_EQ(layout.glyphs.size(), expected.size());
    ASSERT_EQ(horizontal.size(), 2u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const PlacedGlyph& glyph = layout.glyphs[i];
        EXPECT_EQ(glyph.identity.glyph, expected[i].glyph);
        EXPECT_FALSE(glyph.turned);
        EXPECT_NEAR(glyph.pen, kEm / 2 + expected[i].x, kTolerance);
        EXPECT_NEAR(glyph.baseline, expected[i].y, kTolerance);
    }
    EXPECT_NE(layout.glyphs[2].identity.glyph, horizontal[0].glyph);
    EXPECT_NE(layout.glyphs[5].identity.glyph, horizontal[1].glyph);
}

// Columns run right to left, one line spacing apart and all from the top; a Latin run inside
// is set across as HarfBuzz sets it and turned a quarter clockwise, down its column.
TEST_F(VerticalLayout, SetsColumnsRightToLeftWithLatinTurned) {
    const TextLayout layout = LayOut("雕刻\n文AV字");
    ASSERT_EQ(layout.glyphs.size(), 6u);
    double top = 0;
    const auto first = HbShapeColumn(test_support::kUMing, "雕刻", top);
    top = 0;
    const auto before = HbShapeColumn(test_support::kUMing, "文", top);
    double across = 0;
    const auto latin = HbShape(test_support::kUMing, "AV", "", across);
    double after = top + across;
    const auto last = HbShapeColumn(test_support::kUMing, "字", after);
    ASSERT_EQ(latin.size(), 2u);
    const double spacing = 1.2 * kEm;
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(layout.glyphs[i].character, i);
        EXPECT_NEAR(layout.glyphs[i].pen, spacing + kEm / 2 + first[i].x, kTolerance);
        EXPECT_NEAR(layout.glyphs[i].baseline, first[i].y, kTolerance);
    }
    EXPECT_NEAR(layout.glyphs[2].pen, kEm / 2 + before[0].x, kTolerance);
    EXPECT_NEAR(layout.glyphs[2].baseline, before[0].y, kTolerance);
    for (std::size_t i = 0; i < 2; ++i) {
        const PlacedGlyph& glyph = layout.glyphs[3 + i];
        EXPECT_TRUE(glyph.turned);
        EXPECT_EQ(glyph.identity.glyph, latin[i].glyph);
        EXPECT_EQ(glyph.character, 4 + i);
        // Down the column by its pen across; its baseline a third of an em left of the middle.
        EXPECT_NEAR(glyph.baseline, top + latin[i].x, kTolerance);
        EXPECT_NEAR(glyph.pen, kEm / 2 - kEm / 3.0 + latin[i].y, kTolerance);
    }
    EXPECT_NEAR(layout.glyphs[5].baseline, last[0].y, kTolerance);
    // A point above a turned glyph's baseline lies right of it.
    const PlanePoint high = PlacedPoint(layout.glyphs[3], 0, -100);
    EXPECT_NEAR(high.x, layout.glyphs[3].pen + 100, 1e-9);
    EXPECT_NEAR(high.y, layout.glyphs[3].baseline, 1e-9);
}

}  // namespace
}  // namespace scrivafresa
