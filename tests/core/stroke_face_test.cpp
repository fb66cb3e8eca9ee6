#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generation/fonts/hershey_face.h"
#include "generation/paths/outline_source.h"
#include "generation/program/engraving_program.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

using test_support::kDejaVuSans;
using test_support::kRomanSimplex;

using ::testing::HasSubstr;

EngravingFont Font(std::string name, int height = -32) {
    EngravingFont font;
    font.Name = std::move(name);
    font.Height = height;
    return font;
}

std::vector<TextOutline> FiguresOf(const TextOutline& outline) {
    std::vector<TextOutline> figures;
    for (const OutlinePoint& p : outline) {
        if (p.type == PT_MOVETO || figures.empty()) figures.emplace_back();
        figures.back().push_back(p);
    }
    return figures;
}

bool IsOpen(const TextOutline& figure) {
    return figure.front().type == PT_MOVETO &&
           std::all_of(figure.begin() + 1, figure.end(),
                       [](const OutlinePoint& p) { return p.type == PT_LINETO; });
}

struct Box {
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
};

Box BoxOf(const TextOutline& outline) {
    Box b;
    for (const OutlinePoint& p : outline) {
        b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y), b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// A glyph as its font file defines it: the coordinate characters after the number and count.
struct GlyphCase {
    std::string name;
    std::string face;
    char character;
    std::string definition;
    std::size_t strokes;
};

void PrintTo(const GlyphCase& c, std::ostream* os) {
    *os << c.name;
}

// The definition's strokes in whole pixels at an em of 32 px (one font unit a pixel), placed
// as a single character of text: x from the glyph's left bound, the baseline 25 px down.
std::vector<TextOutline> Expected(const std::string& definition) {
    const int left = definition[0] - 'R';
    std::vector<TextOutline> strokes;
    bool penDown = false;
    for (std::size_t i = 2; i + 1 < definition.size(); i += 2) {
        if (definition.compare(i, 2, " R") == 0) {
            penDown = false;
            continue;
        }
        if (!penDown) strokes.emplace_back();
        penDown = true;
        const OutlinePoint p{definition[i] - 'R' - left, definition[i + 1] - 'R' + 16,
                             strokes.back().empty() ? PT_MOVETO : PT_LINETO};
        strokes.back().push_back(p);
    }
    return strokes;
}

class HersheyGlyphs : public ::testing::TestWithParam<GlyphCase> {
  protected:
    OutlineSource source;
};

TEST_P(HersheyGlyphs, AreOpenStrokesCutOnceAsTheFileDefinesThem) {
    const GlyphCase& c = GetParam();
    const std::string text(1, c.character);
    const TextOutline outline = source.GetTextOutline(text, Font(c.face));
    const std::vector<TextOutline> figures = FiguresOf(outline);
    ASSERT_EQ(figures.size(), c.strokes);
    EXPECT_EQ(figures, Expected(c.definition));
    for (const TextOutline& figure : figures) EXPECT_TRUE(IsOpen(figure));

    // The program travels to each stroke's start and cuts through its points, never back.
    const EngravingProgram program = GenerateProgram(outline, ProgramSettings{});
    std::vector<PreviewStroke> expected;
    for (const TextOutline& figure : figures)
        for (const OutlinePoint& p : figure)
            expected.push_back(
                {p.x, p.y, 0, p.type == PT_MOVETO ? StrokeKind::Travel : StrokeKind::Cut});
    ASSERT_EQ(program.strokes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(program.strokes[i].x, expected[i].x);
        EXPECT_EQ(program.strokes[i].y, expected[i].y);
        EXPECT_EQ(program.strokes[i].kind, expected[i].kind);
    }

    // The same strokes with sub-pixel precision, as open paths of this character.
    const TextStrokes strokes = source.GetTextStrokes(text, Font(c.face, -40));
    ASSERT_EQ(strokes.paths.size(), c.strokes);
    EXPECT_EQ(strokes.drawnByStrokes, std::vector<bool>{true});
    for (std::size_t s = 0; s < c.strokes; ++s) {
        const ToolPath& path = strokes.paths[s];
        EXPECT_FALSE(path.closed);
        EXPECT_EQ(path.character, 0u);
        ASSERT_EQ(path.points.size(), figures[s].size());
        for (std::size_t i = 0; i < path.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(path.points[i].x, figures[s][i].x * 1.25);
            // The baseline lies on a whole pixel: 31 px down at this em.
            EXPECT_DOUBLE_EQ(path.points[i].y, (figures[s][i].y - 25) * 1.25 + 31);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, HersheyGlyphs,
    ::testing::Values(
        GlyphCase{"RomanSimplexH", "Hershey Roman Simplex", 'H', "G]KFK[ RYFY[ RKPYP", 3},
        GlyphCase{"RomanSimplexClosedLoopO", "Hershey Roman Simplex", 'O',
                  "G]PFNGLIKKJNJSKVLXNZP[T[VZXXYVZSZNYKXIVGTFPF", 1},
        GlyphCase{"RomanSimplexDottedI", "Hershey Roman Simplex", 'i', "NVQFRGSFREQF RRMR[", 2},
        GlyphCase{"RomanTriplexA", "Hershey Roman Triplex", 'A',
                  "H\\RFKZ RQIW[ RRIX[ RRFY[ RMUVU RI[O[ RT[[[ RKZJ[ RKZM[ RWZU[ RWYV[ RXYZ[", 12},
        GlyphCase{"ScriptSimplexA", "Hershey Script Simplex", 'a',
                  "L\\UUTSRRPRNSMTLVLXMZO[Q[SZTXVRUWUZV[W[YZZY\\V", 1},
        GlyphCase{"GothicEnglishE", "Hershey Gothic English", 'E',
                  "G]IHKFMFOGQF RLGNG RIHKGMHOHQF RNKMLLNLOJOIPIRJQLQLW RMMMU RJPMP "
                  "RNKNTMVLW RQMRJSHTGVFXF[G RTHVGXGZH RRJSIUHWHYI[G RQURRSPTOVOXP RTPVPWQ "
                  "RRRSQUQVRXP RK[NYRXWX[Y RMZPYWYZZ RK[OZVZY[[Y RQMQX",
                  17},
        GlyphCase{"TimesItalicK", "Hershey Times Italic", 'k',
                  "H\\PFJ[ RQFK[ RXNWOXPYOYNXMWMUNQROSMS ROSQTSZT[ ROSPTRZS[U[WZYW RMFQF", 6},
        GlyphCase{"SansLightFour", "Hershey Sans Light", '4', "H\\UFKTZT RUFU[", 2},
        GlyphCase{"RomanDuplexPercent", "Hershey Roman Duplex", '%',
                  "F^[FI[ RNFPHPJOLMMKMIKIIJGLFNFPGSHVHYG[F RWTUUTWTYV[X[ZZ[X[VYTWT", 3}),
    [](const ::testing::TestParamInfo<GlyphCase>& info) { return info.param.name; });

class StrokeFaceTest : public ::testing::Test {
  protected:
    OutlineSource source;
    const EngravingFont simplex = Font("Hershey Roman Simplex");
};

TEST_F(StrokeFaceTest, ListsExactlyTheOfferedFacesAndResolvesThemByName) {
    std::vector<std::string> names;
    for (const StrokeFaceName& face : StrokeFaceNames()) {
        names.emplace_back(face.name);
        const FaceInUse resolved = source.Resolve(Font(std::string(face.name)));
        EXPECT_TRUE(resolved.usable) << face.name << ": " << resolved.problem;
        EXPECT_EQ(resolved.family, face.name);
    }
    EXPECT_THAT(names, ::testing::ElementsAre("Hershey Roman Simplex", "Hershey Roman Duplex",
                                              "Hershey Roman Triplex", "Hershey Sans Light",
                                              "Hershey Sans Medium", "Hershey Script Simplex",
                                              "Hershey Script Complex", "Hershey Gothic English",
                                              "Hershey Times Roman", "Hershey Times Italic"));
    EXPECT_EQ(source.Resolve(Font("hershey roman simplex")).family, "Hershey Roman Simplex");
}

struct SizeCase {
    std::string name;
    int height;
    int em;
};

class StrokeFaceSize : public StrokeFaceTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(StrokeFaceSize, TheCapitalHStandsTwentyOneThirtySecondsOfTheEmOnTheBaseline) {
    const SizeCase& c = GetParam();
    const Box h = BoxOf(source.GetTextOutline("H", Font(simplex.Name, c.height)));
    const double unit = c.em / 32.0;
    EXPECT_EQ(h.maxY, std::lround(25 * unit)) << "the baseline";
    EXPECT_NEAR(h.maxY - h.minY, 21 * unit, 1.0) << "the cap height";
    // Two H advance by their bounds, 22 units, rounded to whole pixels.
    const Box two = BoxOf(source.GetTextOutline("HH", Font(simplex.Name, c.height)));
    EXPECT_EQ(two.maxX - h.maxX, std::lround(22 * unit));
}

INSTANTIATE_TEST_SUITE_P(Heights, StrokeFaceSize,
                         ::testing::Values(SizeCase{"Em32", -32, 32}, SizeCase{"Em48", -48, 48},
                                           SizeCase{"Em100", -100, 100}, SizeCase{"Em7", -7, 7},
                                           // The cell of a stroke face is its em.
                                           SizeCase{"Cell48", 48, 48},
                                           SizeCase{"Cell100", 100, 100}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             return info.param.name;
                         });

TEST_F(StrokeFaceTest, ItalicSlantsLikeAnOutlineFaceAndLeavesAnItalicFaceAlone) {
    EngravingFont italic = Font(simplex.Name, -320);
    italic.Style.italic = true;
    const TextOutline upright = source.GetTextOutline("H", Font(simplex.Name, -320));
    const TextOutline slanted = source.GetTextOutline("H", italic);
    ASSERT_EQ(slanted.size(), upright.size());
    for (std::size_t i = 0; i < upright.size(); ++i) {
        // 0.2 of the height above the baseline, at 250 px.
        EXPECT_NEAR(slanted[i].x - upright[i].x, 0.2 * (250 - upright[i].y), 1.0) << i;
        EXPECT_EQ(slanted[i].y, upright[i].y);
    }
    italic.Name = "Hershey Times Italic";
    EXPECT_EQ(source.GetTextOutline("k", italic),
              source.GetTextOutline("k", Font(italic.Name, -320)));
}

TEST_F(StrokeFaceTest, UnderlineAndStrikeOutAreSingleOpenStrokesAcrossTheText) {
    EngravingFont lined = Font(simplex.Name, -64);
    lined.Style.underline = lined.Style.strikeOut = true;
    const TextOutline plain = source.GetTextOutline("Hi", Font(simplex.Name, -64));
    const TextOutline outline = source.GetTextOutline("Hi", lined);
    ASSERT_EQ(outline.size(), plain.size() + 4);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), outline.begin()));
    const int advance = 44 + 16;  // H and i: 22 and 8 units at 2 px a unit
    const int baseline = 50;
    EXPECT_THAT(TextOutline(outline.end() - 4, outline.end()),
                // Each bar starts with the first character and ends with the last.
                ::testing::ElementsAre(OutlinePoint{0, baseline + 8, PT_MOVETO, 0},
                                       OutlinePoint{advance, baseline + 8, PT_LINETO, 1},
                                       OutlinePoint{0, baseline - 14, PT_MOVETO, 0},
                                       OutlinePoint{advance, baseline - 14, PT_LINETO, 1}));
    const TextStrokes strokes = source.GetTextStrokes("Hi", lined);
    ASSERT_GE(strokes.paths.size(), 2u);
    EXPECT_EQ(strokes.paths.back().character, 2u);
    EXPECT_EQ(strokes.paths.back().points.back().x, advance);
}

TEST_F(StrokeFaceTest, BoldIsRefusedWithAReason) {
    EngravingFont bold = simplex;
    bold.Style.bold = true;
    const FaceInUse resolved = source.Resolve(bold);
    EXPECT_FALSE(resolved.usable);
    EXPECT_THAT(resolved.problem, HasSubstr("no bold"));
    EXPECT_TRUE(source.GetTextOutline("H", bold).empty());
    EXPECT_TRUE(source.Resolve(simplex).usable);
}

TEST_F(StrokeFaceTest, CharactersTheFaceLacksComeFromOutlineFaces) {
    // é and 雕 are in no stroke font: fontconfig's faces give them, closed, after the H.
    const TextOutline h = source.GetTextOutline("H", simplex);
    const TextOutline outline = source.GetTextOutline("Hé雕", simplex);
    ASSERT_GT(outline.size(), h.size());
    EXPECT_TRUE(std::equal(h.begin(), h.end(), outline.begin()));
    const std::vector<TextOutline> rest = FiguresOf({outline.begin() + h.size(), outline.end()});
    ASSERT_GE(rest.size(), 4u);
    for (const TextOutline& figure : rest) {
        EXPECT_EQ(figure.back().type, PT_LINETO | PT_CLOSEFIGURE);
        EXPECT_GE(BoxOf(figure).minX, BoxOf(h).maxX);
    }
    // The CJK character is drawn, wider than the accented letter.
    const Box e = BoxOf(source.GetTextOutline("é", simplex));
    const Box cjk = BoxOf(source.GetTextOutline("雕", simplex));
    EXPECT_GT(cjk.maxX - cjk.minX, e.maxX - e.minX);
    EXPECT_EQ(source.GetTextStrokes("Hé雕", simplex).drawnByStrokes,
              (std::vector<bool>{true, false, false}));
}

TEST(StrokeFontFileTest, DrawsACharacterItLacksAsABoxWithoutFontconfig) {
    OutlineSource source{kRomanSimplex};
    const FaceInUse resolved = source.Resolve(Font("any"));
    ASSERT_TRUE(resolved.usable) << resolved.problem;
    const std::vector<TextOutline> figures = FiguresOf(source.GetTextOutline("é", Font("any")));
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_TRUE(IsOpen(figures[0]));
    ASSERT_EQ(figures[0].size(), 5u);
    EXPECT_EQ(figures[0].back().x, figures[0].front().x);
    EXPECT_EQ(figures[0].back().y, figures[0].front().y);
    const Box box = BoxOf(figures[0]);
    EXPECT_EQ(box.maxY, 25);
    EXPECT_EQ(box.maxY - box.minY, 21);
}

class StrokeFontFileProblem : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("stroke-face-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Problem(const std::filesystem::path& file) {
        OutlineSource source{file.string()};
        const FaceInUse resolved = source.Resolve(Font("any"));
        EXPECT_FALSE(resolved.usable);
        EXPECT_TRUE(source.GetTextOutline("H", Font("any")).empty());
        return resolved.problem;
    }

    void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::filesystem::path folder_;
};

TEST_F(StrokeFontFileProblem, IsSaidWithTheFileAndTheLine) {
    Write(folder_ / "broken.jhf", "  699  1JZ\n  508  9G]KFK[ RY\n");
    EXPECT_THAT(Problem(folder_ / "broken.jhf"),
                ::testing::AllOf(HasSubstr("broken.jhf"), HasSubstr("line 2:")));
    EXPECT_THAT(Problem(folder_ / "missing.JHF"), HasSubstr("cannot open the stroke font"));
}

TEST_F(StrokeFontFileProblem, AFifoOrAnOversizedFileIsRefusedWithoutReadingIt) {
    const std::filesystem::path fifo = folder_ / "pipe.jhf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THAT(Problem(fifo), HasSubstr("not a regular file"));

    Write(folder_ / "large.jhf", std::string((1 << 20) + 1, '\n'));
    EXPECT_THAT(Problem(folder_ / "large.jhf"), HasSubstr("larger than 1 MiB"));
}

TEST(StrokeTextTest, AnOutlineFaceHasNoStrokes) {
    OutlineSource source{kDejaVuSans};
    const TextStrokes strokes = source.GetTextStrokes("H", Font("any"));
    EXPECT_TRUE(strokes.paths.empty());
    EXPECT_TRUE(strokes.drawnByStrokes.empty());
}

}  // namespace
}  // namespace scrivafresa
