// A glyph FreeType cannot load engraves nothing but keeps its place: the characters after it
// stay where they were, and the run counts and names it as a character left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"
#include "generation/program/job_figures.h"
#include "tests/support/crafted_font.h"

namespace scrivafresa {
namespace {

class UnreadableGlyphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("scrivafresa-unreadable-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        file_ = test_support::WriteFont(test_support::BrokenLetterFont(), folder_ / "broken.ttf")
                    .string();
        font_.Height = -100;  // 1000 units to the em: a tenth of a pixel each
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::string file_;
    EngravingFont font_;
};

std::int32_t LeftmostX(const TextOutline& outline, std::uint16_t character) {
    std::int32_t x = INT32_MAX;
    for (const OutlinePoint& p : outline)
        if (p.character == character) x = std::min(x, p.x);
    return x;
}

TEST_F(UnreadableGlyphTest, KeepsItsAdvanceAndIsReportedByItsPlaceInTheText) {
    OutlineSource source(file_);
    const TracedText traced = source.TraceText("HAND", font_);
    EXPECT_EQ(traced.unreadable, std::vector<std::size_t>{1});
    EXPECT_EQ(LeftmostX(traced.outline, 1), INT32_MAX);  // "A" has no points
    // "H" advances 70 pixels and "A" 90: "N" starts 10 pixels into its cell at 160.
    EXPECT_EQ(LeftmostX(traced.outline, 0), 10);
    EXPECT_EQ(LeftmostX(traced.outline, 2), 170);
    EXPECT_EQ(LeftmostX(traced.outline, 3), 240);
}

TEST_F(UnreadableGlyphTest, EveryStrategyCountsItAsLeftOutAndTheNoticeNamesIt) {
    OutlineSource source(file_);
    TextPaths paths(1);
    ProgramSettings inUnits;
    inUnits.unitSize = UnitSize{};
    for (const Strategy strategy : {Strategy::Outline, Strategy::Centerline, Strategy::VCarve})
        for (const ProgramSettings& settings : {ProgramSettings{}, inUnits}) {
            const EngravingRun run =
                EngraveText(source, paths, "HAAND", font_, settings, {strategy, 90, std::nullopt});
            ASSERT_EQ(run.problem, "");
            EXPECT_EQ(run.unreadableCharacters, (std::vector<std::size_t>{1, 2}));
            EXPECT_EQ(run.program.charactersLeftOut, 2u);
            EXPECT_FALSE(run.program.strokes.empty());
        }
    EXPECT_EQ(LeftOutNotice(2, "HAAND", {1, 2}),
              "2 of 5 characters left out wholly or in part: the font cannot give the glyph of "
              "\"A\"");
    EXPECT_EQ(LeftOutNotice(3, "éAxD", {0, 3}),
              "3 of 4 characters left out wholly or in part: the font cannot give the glyph of "
              "\"é\" and \"D\"; no point 5000 pixels or more right of or below the text's "
              "top-left corner is engraved");
}

}  // namespace
}  // namespace scrivafresa
