#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "generation/paths/outline_source.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

using test_support::kDejaVuSans;

EngravingFont Font(bool bold, bool italic, bool underline, bool strikeOut) {
    EngravingFont font;
    font.Name = "any";
    font.Height = -48;
    font.Style = {bold, italic, underline, strikeOut};
    return font;
}

// The whole-pixel figures the outline makes of one glyph's contours: each point rounded,
// then moved to the glyph's place; repeated points and a repeated first point dropped. A bar's
// left side belongs to the first character and its right side to the last.
void AppendFigures(const PlacedGlyph& glyph, TextOutline& out) {
    const bool bar = glyph.identity.source == 0;
    for (const auto& contour : *glyph.contours) {
        TextOutline figure;
        for (const PlanePoint& p : contour) {
            const std::int64_t x = std::lround(p.x) + glyph.pen;
            const std::size_t character = !bar ? glyph.character : x == 0 ? 0 : glyph.character - 1;
            const OutlinePoint point{static_cast<std::int32_t>(x),
                                     static_cast<std::int32_t>(std::lround(p.y) + glyph.baseline),
                                     PT_LINETO, static_cast<std::uint16_t>(character)};
            if (figure.empty() || figure.back() != point) figure.push_back(point);
        }
        while (figure.size() > 1 && figure.back() == figure.front()) figure.pop_back();
        if (figure.size() < 2) continue;
        figure.front().type = PT_MOVETO;
        figure.back().type = PT_LINETO | PT_CLOSEFIGURE;
        out.insert(out.end(), figure.begin(), figure.end());
    }
}

struct StyleCase {
    std::string name;
    EngravingFont font;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << c.name;
}

class TextGlyphs : public ::testing::TestWithParam<StyleCase> {};

// The glyphs are where the outline puts them: rounded, they are the outline, point for point,
// with the same fonts, pen positions, baseline, synthesis and bars.
TEST_P(TextGlyphs, RoundedToWholePixelsTheyAreTheOutline) {
    OutlineSource source(kDejaVuSans);
    // A character the face lacks (its missing-glyph box), a space, an overhanging "j".
    const std::string text = "Hé8 j雕Wj";
    const PlacedGlyphs glyphs = source.GetTextGlyphs(text, GetParam().font);
    TextOutline rebuilt;
    for (const PlacedGlyph& glyph : glyphs) AppendFigures(glyph, rebuilt);
    EXPECT_EQ(rebuilt, source.GetTextOutline(text, GetParam().font));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TextGlyphs,
    ::testing::Values(StyleCase{"regular", Font(false, false, false, false)},
                      StyleCase{"synthetic_bold_italic", Font(true, true, false, false)},
                      StyleCase{"underline_and_strike_out", Font(false, false, true, true)}),
    [](const auto& info) { return info.param.name; });

TEST(TextGlyphsTest, EachCharacterIsCountedAndEachGlyphTracedOnce) {
    OutlineSource source(kDejaVuSans);
    const EngravingFont font = Font(false, false, true, false);
    const PlacedGlyphs glyphs = source.GetTextGlyphs("éaé", font);
    ASSERT_EQ(glyphs.size(), 4u);  // three characters and the underline
    EXPECT_EQ(glyphs[0].character, 0u);
    EXPECT_EQ(glyphs[2].character, 2u);
    EXPECT_EQ(glyphs[3].character, 3u);
    EXPECT_EQ(glyphs[0].identity, glyphs[2].identity);
    EXPECT_EQ(glyphs[0].contours, glyphs[2].contours);
    EXPECT_FALSE(glyphs[0].identity == glyphs[1].identity);
    EXPECT_EQ(glyphs[3].identity.source, 0u);
    // Later runs reuse the traced contours.
    EXPECT_EQ(source.GetTextGlyphs("a", font)[0].contours, glyphs[1].contours);

    // Another source's glyphs are never taken for this one's.
    OutlineSource other(kDejaVuSans);
    EXPECT_FALSE(other.GetTextGlyphs("a", font)[0].identity == glyphs[1].identity);
}

TEST(TextGlyphsTest, NothingToTraceGivesNoGlyphsOrEmptyOnes) {
    OutlineSource source(kDejaVuSans);
    EXPECT_TRUE(source.GetTextGlyphs("", Font(false, false, true, true)).empty());
    const PlacedGlyphs spaces = source.GetTextGlyphs("  ", Font(false, false, false, false));
    ASSERT_EQ(spaces.size(), 2u);
    EXPECT_TRUE(spaces[0].contours->empty());
    EXPECT_GT(spaces[1].pen, 0);

    OutlineSource missing("/nonexistent/font.ttf");
    EXPECT_TRUE(missing.GetTextGlyphs("abc", Font(false, false, false, false)).empty());
}

}  // namespace
}  // namespace scrivafresa
