#include "generation/fonts/hershey_font.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

using test_support::kStrokeFonts;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Breaks every line after `width` characters, as the fonts were once distributed.
std::string Wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t column = 0;
    for (char c : text) {
        if (c != '\n' && column == width) {
            out += '\n';
            column = 0;
        }
        out += c;
        column = c == '\n' ? 0 : column + 1;
    }
    return out;
}

TEST(HersheyFontTest, ReadsGlyphsWithTheirBoundsAndStrokes) {
    // The space, then an H of three strokes; the pair " R" lifts the pen.
    const HersheyFontReading reading = ReadHersheyFont(
        "  699  1JZ\n"
        "  508  9G]KFK[ RYFY[ RKPYP\n");
    ASSERT_TRUE(reading.Read()) << reading.problem;
    ASSERT_EQ(reading.font.glyphs.size(), 2u);
    EXPECT_EQ(reading.font.glyphs[0], (HersheyGlyph{-8, 8, {}}));
    EXPECT_EQ(
        reading.font.glyphs[1],
        (HersheyGlyph{-11, 11, {{{-7, -12}, {-7, 9}}, {{7, -12}, {7, 9}}, {{-7, -2}, {7, -2}}}}));
}

TEST(HersheyFontTest, ReadsEveryOfferedFileWhetherItsLinesEndInCrLfOrRunOn) {
    for (const char* name : {"rowmans", "rowmand", "rowmant", "futural", "futuram", "scripts",
                             "scriptc", "gothiceng", "timesr", "timesi"}) {
        SCOPED_TRACE(name);
        const std::string bytes = Contents(kStrokeFonts + name + ".jhf");
        const HersheyFontReading plain = ReadHersheyFont(bytes);
        ASSERT_TRUE(plain.Read()) << plain.problem;
        EXPECT_EQ(plain.font.glyphs.size(), 96u);

        const HersheyFontReading crLf = ReadHersheyFont(WithCrLf(bytes));
        ASSERT_TRUE(crLf.Read()) << crLf.problem;
        EXPECT_EQ(crLf.font.glyphs, plain.font.glyphs);

        // Broken at 72 and at 9 columns: pairs and the pen-up " R" split over lines.
        for (std::size_t width : {72u, 9u}) {
            const HersheyFontReading wrapped = ReadHersheyFont(WithCrLf(Wrapped(bytes, width)));
            ASSERT_TRUE(wrapped.Read()) << width << ": " << wrapped.problem;
            EXPECT_EQ(wrapped.font.glyphs, plain.font.glyphs) << width;
        }
    }
}

TEST(HersheyFontTest, AcceptsBlankLinesTrailingSpacesAndNoFinalLineEnd) {
    const HersheyFontReading reading = ReadHersheyFont("\n  699  1JZ   \r\n\n   \n  508  2G]KF");
    ASSERT_TRUE(reading.Read()) << reading.problem;
    ASSERT_EQ(reading.font.glyphs.size(), 2u);
    EXPECT_EQ(reading.font.glyphs[1].strokes,
              (std::vector<std::vector<HersheyPoint>>{{{-7, -12}}}));
}

struct RefusedCase {
    std::string name;
    std::string bytes;
    std::string problem;  // a part of the message
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class HersheyFontRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(HersheyFontRefusal, GivesAProblemAndNoGlyphs) {
    const HersheyFontReading reading = ReadHersheyFont(GetParam().bytes);
    EXPECT_FALSE(reading.Read());
    EXPECT_THAT(reading.problem, ::testing::HasSubstr(GetParam().problem));
    EXPECT_TRUE(reading.font.glyphs.empty());
}

std::string GlyphLines(std::size_t count) {
    std::string lines;
    for (std::size_t i = 0; i < count; ++i) lines += "  508  9G]KFK[ RYFY[ RKPYP\n";
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, HersheyFontRefusal,
    ::testing::Values(
        RefusedCase{"EmptyFile", "", "holds no glyphs"},
        RefusedCase{"OnlyBlankLines", "\r\n  \n\n", "holds no glyphs"},
        RefusedCase{"TruncatedLastLine", "  699  1JZ\n  508  9G]KFK[ RYF",
                    "line 2: the glyph's count is 9 coordinate pairs but it holds only 5"},
        RefusedCase{"CountLargerThanTheLine", "  508 12G]KFK[ RYFY[ RKPYP\n  699  1JZ\n",
                    "line 1: the glyph's count is 12 coordinate pairs but it holds only 9"},
        RefusedCase{"CountSmallerThanTheLine", "  508  3G]KFK[ RYFY[\n",
                    "line 1: the glyph holds more coordinate pairs than its count of 3"},
        RefusedCase{"OddCoordinates", "  508  3G]KFK\n  699  1JZ\n",
                    "line 1: the glyph ends in half a coordinate pair"},
        RefusedCase{"OddCoordinatesAtTheEnd", "  508  3G]KFK", "half a coordinate pair"},
        RefusedCase{"ZeroCount", "  699  0\n", "line 1: the glyph's count is 0"},
        RefusedCase{"BoundsTheWrongWayRound", "  699  1ZJ\n",
                    "left bound 8 lies right of its right bound -8"},
        RefusedCase{"NoNumberOrCount", "  699  1JZ\nKFK[\n",
                    "line 2: a glyph must start with a 5-character number"},
        RefusedCase{"ShortHeader", "  699\n", "line 1: a glyph must start"},
        RefusedCase{"LettersInTheCount", "  699  xJZ\n", "line 1: a glyph must start"},
        RefusedCase{"ControlCharacterInACoordinate", "  508  2G]K\x01\n",
                    "line 1: column 12 holds the byte 0x01"},
        RefusedCase{"NonAsciiCoordinate", "  508  2G]K\xC3\xA9\n", "column 12 holds the byte 0xC3"},
        RefusedCase{"TabInTheHeader", "\t 699  1JZ\n", "column 1 holds the byte 0x09"},
        RefusedCase{"CarriageReturnInsideALine", "  508  2G]\rKF\n",
                    "column 11 holds the byte 0x0D"},
        RefusedCase{"NulByte", std::string("  699  1JZ\n\0", 12),
                    "line 2: column 1 holds the byte 0x00"},
        RefusedCase{"MoreGlyphsThanCharacters", GlyphLines(300), "line 97: more than 96 glyphs"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Every cut of a real file is read or refused, never read past its end (run under the
// sanitizers), and a refusal always says why.
TEST(HersheyFontTest, EveryPrefixOfAFileIsReadOrRefused) {
    const std::string bytes = Contents(kStrokeFonts + "rowmans.jhf");
    ASSERT_FALSE(bytes.empty());
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
        const HersheyFontReading reading = ReadHersheyFont(std::string_view(bytes).substr(0, size));
        EXPECT_EQ(reading.Read(), reading.problem.empty());
        EXPECT_LE(reading.font.glyphs.size(), kMaxHersheyGlyphs);
    }
}

}  // namespace
}  // namespace scrivafresa
