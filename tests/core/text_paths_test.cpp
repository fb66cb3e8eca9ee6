#include "generation/paths/text_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "generation/paths/medial_axis.h"
#include "generation/program/engraving_run.h"
#include "generation/program/toolpath_program.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

using test_support::kDejaVuSans;

EngravingFont Font(int height) {
    EngravingFont font;
    font.Name = "any";
    font.Height = height;
    return font;
}

const StrategySettings kVCarve{Strategy::VCarve, 60, 0.8};
const StrategySettings kCenterline{Strategy::Centerline, 90, std::nullopt};

// Any number of threads lays out the same paths in the same order, fresh or from the cache,
// and each glyph's paths are its own, computed alone, moved to its pen position.
TEST(TextPathsTest, EachGlyphsPathsMovedToItsPlaceInTheTextsOrder) {
    OutlineSource source(kDejaVuSans);
    const PlacedGlyphs glyphs = source.GetTextGlyphs("oHo Ho", Font(-48));
    for (const StrategySettings& strategy : {kVCarve, kCenterline}) {
        TextPaths one(1), many(4);
        const ToolPaths laidOut = one.LayOut(glyphs, strategy, 100);
        EXPECT_EQ(many.LayOut(glyphs, strategy, 100), laidOut);
        EXPECT_EQ(many.LayOut(glyphs, strategy, 100), laidOut);

        ToolPaths expected;
        for (const PlacedGlyph& glyph : glyphs) {
            VCarveSettings vcarve;
            vcarve.bitAngle = 60;
            vcarve.maxDepth = 0.8;  // at scale 100, program units are pixels
            ToolPaths paths = strategy.strategy == Strategy::VCarve
                                  ? VCarvePaths(*glyph.contours, vcarve)
                                  : CenterlinePaths(*glyph.contours, {});
            for (ToolPath& path : paths) {
                path.character = glyph.character;
                for (PathPoint& p : path.points) p.x += glyph.pen, p.y += glyph.baseline;
                expected.push_back(path);
            }
        }
        EXPECT_EQ(laidOut, expected);
    }
}

TEST(TextPathsTest, TheMaximumDepthIsInProgramUnits) {
    OutlineSource source(kDejaVuSans);
    const PlacedGlyphs glyphs = source.GetTextGlyphs("H", Font(-48));
    TextPaths paths;
    // Half the scale, half the pixels per program unit: the same cap in pixels.
    const StrategySettings half{Strategy::VCarve, 60, 0.4};
    EXPECT_EQ(paths.LayOut(glyphs, half, 50), paths.LayOut(glyphs, kVCarve, 100));
    EXPECT_NE(paths.LayOut(glyphs, half, 100), paths.LayOut(glyphs, kVCarve, 100));
}

// At em 3000 the second "W" crosses 5000 pixels and the third starts beyond: the third is
// not computed but stands as one point at the limit, so the program counts it.
TEST(TextPathsTest, AGlyphWhollyBeyondTheLimitIsNotComputedButCounted) {
    OutlineSource source(kDejaVuSans);
    const PlacedGlyphs glyphs = source.GetTextGlyphs("WWW", Font(-3000));
    ASSERT_GT(glyphs[2].pen, kPointLimit);
    TextPaths paths;
    const ToolPaths laidOut = paths.LayOut(glyphs, kCenterline, 100);
    ASSERT_FALSE(laidOut.empty());
    EXPECT_EQ(laidOut.back(), (ToolPath{{{5000, 5000}}, false, PathDepth::Engraving, 0, 2}));
    EXPECT_EQ(GeneratePathProgram(laidOut, {1, 2, -1}, 0).charactersLeftOut, 2u);
}

// Clearing a floor under a very shallow cap would take passes without end: such a cap is
// refused before anything is computed, with the smallest depth that would do.
TEST(TextPathsTest, ACapTooShallowForTheLettersIsRefused) {
    OutlineSource source(kDejaVuSans);
    TextPaths paths;
    const StrategySettings shallow{Strategy::VCarve, 90, 0.001};
    const EngravingRun refused = EngraveText(source, paths, "Hi", Font(-48), {}, shallow);
    EXPECT_NE(refused.problem.find("a maximum depth of 0.002 or more is needed"), std::string::npos)
        << refused.problem;
    // The same refusal as values, for a message in another language.
    EXPECT_EQ(refused.problemKind, RunProblem::MaxDepth);
    EXPECT_EQ(refused.maxDepthNeeded, 2);
    EXPECT_EQ(refused.program.text, "");

    const StrategySettings enough{Strategy::VCarve, 90, 0.002};
    const EngravingRun run = EngraveText(source, paths, "Hi", Font(-48), {}, enough);
    EXPECT_EQ(run.problem, "");
    EXPECT_EQ(run.problemKind, RunProblem::None);
    EXPECT_NE(run.program.text, "");
    // Without a cap, or at a coarser scale, nothing is too shallow.
    EXPECT_EQ(MaxDepthProblem(source.GetTextGlyphs("Hi", Font(-48)), shallow, 1), "");
    EXPECT_EQ(MaxDepthProblem(source.GetTextGlyphs("Hi", Font(-48)), kCenterline, 100), "");
}

TEST(TextPathsTest, TheOutlineStrategyHasNoPaths) {
    OutlineSource source(kDejaVuSans);
    TextPaths paths;
    EXPECT_TRUE(paths.LayOut(source.GetTextGlyphs("H", Font(-48)), {}, 100).empty());
}

// In a stroke face the strokes are the single lines: every strategy cuts them as they are, at
// the engraving depth, and only a character an outline face draws in its place (é, which the
// stroke face lacks) has a region of its own.
TEST(TextPathsTest, AStrokeFacesStrokesAreCutAsTheyAreByEveryStrategy) {
    EngravingFont font = Font(-64);
    font.Name = "Hershey Roman Simplex";
    OutlineSource source;
    const TextStrokes strokes = source.GetTextStrokes("Hi\xC3\xA9", font);
    ASSERT_EQ(strokes.drawnByStrokes, (std::vector<bool>{true, true, false}));
    const PlacedGlyphs glyphs = source.GetTextGlyphs("Hi\xC3\xA9", font);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].character, 2u);

    TextPaths paths;
    // A maximum depth deeper than the engraving depth leaves the strokes at it.
    const StrategySettings deepCap{Strategy::VCarve, 60, 1.5};
    for (const StrategySettings& strategy : {deepCap, kCenterline}) {
        const EngravingRun run = EngraveText(source, paths, "Hi\xC3\xA9", font, {}, strategy);
        ASSERT_EQ(run.problem, "");
        ToolPaths expected = strokes.paths;
        const ToolPaths regions = paths.LayOut(glyphs, strategy, 100);
        ASSERT_FALSE(regions.empty());
        expected.insert(expected.end(), regions.begin(), regions.end());
        EXPECT_EQ(run.program.text,
                  GeneratePathProgram(expected, {},
                                      OutlineFlip(source.GetTextOutline("Hi\xC3\xA9", font), 100))
                      .text);
    }
}

// The short order moves whole paths: the program holds the same cuts, only fewer rapids.
TEST(TextPathsTest, TheShortOrderKeepsEveryPath) {
    OutlineSource source(kDejaVuSans);
    TextPaths paths;
    const EngravingRun asIs = EngraveText(source, paths, "oHo Ho", Font(-48), {}, kVCarve);
    const EngravingRun reordered = EngraveText(source, paths, "oHo Ho", Font(-48), {}, kVCarve,
                                               std::nullopt, PathOrder::Short);
    EXPECT_NE(reordered.program.text, asIs.program.text);
    EXPECT_EQ(reordered.program.lineCount, asIs.program.lineCount);
    EXPECT_EQ(reordered.program.extents, asIs.program.extents);
}

// The Z of every feed move of a program, and its X and Y ranges.
struct Reach {
    double lowestZ = 0, minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
};

Reach ReachOf(const EngravingProgram& program) {
    Reach r;
    for (std::string_view line : program.Lines()) {
        for (std::size_t at = 0; at < line.size();) {
            std::size_t end = line.find(' ', at);
            if (end == std::string_view::npos) end = line.size();
            const std::string word(line.substr(at, end - at));
            at = end + 1;
            if (word.size() < 2) continue;
            const double v = std::stod(word.substr(1));
            if (word[0] == 'Z' && line.starts_with("G1")) r.lowestZ = std::min(r.lowestZ, v);
            if (word[0] == 'X') r.minX = std::min(r.minX, v), r.maxX = std::max(r.maxX, v);
            if (word[0] == 'Y') r.minY = std::min(r.minY, v), r.maxY = std::max(r.maxY, v);
        }
    }
    return r;
}

// A text sized in program units: every strategy in one frame (the centre lines within the
// outline's reach), the V-carve cap in program units of that size, and the same settings
// giving the same bytes every time, as the window and the command line both ask for them.
TEST(TextPathsTest, AUnitSizeKeepsEveryStrategyInOneFrameAndCapsInItsUnits) {
    OutlineSource source(kDejaVuSans);
    TextPaths paths;
    ProgramSettings settings;
    settings.unitSize = UnitSize{3, 10'000, 2'000, -100};
    const EngravingRun outline = EngraveText(source, paths, "Ho", Font(-48), settings, {});
    ASSERT_EQ(outline.program.decimals, 3);
    const Reach box = ReachOf(outline.program);
    EXPECT_DOUBLE_EQ(box.minY, 0);
    EXPECT_DOUBLE_EQ(box.lowestZ, -0.1);

    ProgramSettings flat = settings;
    flat.unitSize->emHeight = 0;
    EXPECT_NE(EngraveText(source, paths, "Ho", Font(-48), flat, {}).problem, "");

    const StrategySettings capped{Strategy::VCarve, 60, 0.2};
    for (const StrategySettings& strategy : {kCenterline, capped}) {
        const EngravingRun run = EngraveText(source, paths, "Ho", Font(-48), settings, strategy);
        ASSERT_EQ(run.problem, "");
        const Reach r = ReachOf(run.program);
        EXPECT_GE(r.minX, box.minX);
        EXPECT_LE(r.maxX, box.maxX);
        EXPECT_GE(r.minY, box.minY);
        EXPECT_LE(r.maxY, box.maxY);
        // The stems are about a millimetre wide: a 60-degree bit reaches the 0.2 floor.
        if (strategy.strategy == Strategy::VCarve) {
            EXPECT_DOUBLE_EQ(r.lowestZ, -0.2);
        }
        EXPECT_EQ(EngraveText(source, paths, "Ho", Font(-48), settings, strategy).program.text,
                  run.program.text);
    }
}

// A stroke has no width to carve: under V-carve it is cut at the engraving depth, but never
// deeper than the maximum depth, at the pixel scale and in units alike.
TEST(TextPathsTest, VCarveCutsStrokesAtTheDepthNoDeeperThanTheMaximum) {
    OutlineSource source(test_support::kRomanSimplex);
    TextPaths paths(1);
    ProgramSettings whole;
    ProgramSettings inUnits;
    inUnits.unitSize = UnitSize{3, 10'000, 2'000, -2'000};
    struct Case {
        ProgramSettings settings;
        std::optional<double> maxDepth;
        double lowestZ;
    };
    for (const auto& [settings, maxDepth, lowestZ] :
         {Case{[] {
                   ProgramSettings s;
                   s.engravingDepth = -5;
                   return s;
               }(),
               0.5, -0.5},
          Case{whole, 2, -1}, Case{whole, std::nullopt, -1}, Case{inUnits, 0.5, -0.5},
          Case{inUnits, 3, -2}}) {
        const StrategySettings strategy{Strategy::VCarve, 90, maxDepth};
        const EngravingRun run = EngraveText(source, paths, "Hi", Font(-48), settings, strategy);
        ASSERT_EQ(run.problem, "");
        EXPECT_DOUBLE_EQ(ReachOf(run.program).lowestZ, lowestZ);
        // The strokes are cut where the centre-line run cuts them, only at another depth.
        const EngravingRun outline =
            EngraveText(source, paths, "Hi", Font(-48), settings, kCenterline);
        EXPECT_EQ(ReachOf(run.program).minX, ReachOf(outline.program).minX);
        EXPECT_EQ(ReachOf(run.program).maxY, ReachOf(outline.program).maxY);
    }
}

}  // namespace
}  // namespace scrivafresa
