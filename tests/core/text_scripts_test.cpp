#include "generation/text/text_scripts.h"

#include <gtest/gtest.h>

#include <string>

#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa {
namespace {

struct ScriptCase {
    std::string name;
    std::string text;
    std::string script;  // empty: nothing to shape
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

class UnshapedScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(UnshapedScriptTest, NamesTheFirstScriptThatNeedsShaping) {
    EXPECT_EQ(UnshapedScript(GetParam().text), GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnshapedScriptTest,
    ::testing::Values(ScriptCase{"latin", "Hello, World!", ""}, ScriptCase{"empty", "", ""},
                      ScriptCase{"cjk_and_accents", "中文 é ß °", ""},
                      ScriptCase{"thai_reads_in_order", "สวัสดี", ""},
                      ScriptCase{"hebrew", "shalom שלום", "Hebrew"},
                      ScriptCase{"arabic", "سلام", "Arabic"},
                      ScriptCase{"arabic_presentation_form", "\uFEFB", "Arabic"},
                      ScriptCase{"first_of_two", "abc سلام שלום", "Arabic"},
                      ScriptCase{"syriac", "ܫܠܡܐ", "Syriac"}, ScriptCase{"thaana", "ދިވެހި", "Thaana"},
                      ScriptCase{"nko", "ߒߞߏ", "N'Ko"},
                      ScriptCase{"devanagari", "नमस्ते", "Devanagari"},
                      ScriptCase{"byte_order_mark_is_no_arabic", "\uFEFFabc", ""},
                      ScriptCase{"malformed_bytes_skipped", "\xFF\xD7\x90", "Hebrew"}),
    [](const auto& info) { return info.param.name; });

// Every strategy's run says so when it lays the text out unshaped: at the pixel scale, or in
// units without shaping. A shaped run in units has nothing to warn of.
TEST(UnshapedScriptTest, EveryUnshapedRunOfAnyStrategyCarriesIt) {
    OutlineSource source(test_support::kDejaVuSans);
    TextPaths paths(1);
    EngravingFont font;
    font.Height = -20;
    ProgramSettings inUnits;
    inUnits.unitSize = UnitSize{};
    for (const Strategy strategy : {Strategy::Outline, Strategy::Centerline, Strategy::VCarve})
        for (const ProgramSettings& settings : {ProgramSettings{}, inUnits}) {
            const StrategySettings chosen{strategy, 90, std::nullopt};
            for (const bool shaped : {false, true}) {
                const LayoutSettings layout{.shaped = shaped};
                const bool warned = !settings.unitSize || !shaped;
                EXPECT_EQ(EngraveText(source, paths, "a שלום", font, settings, chosen, std::nullopt,
                                      PathOrder::AsIs, layout)
                              .unshapedScript,
                          warned ? "Hebrew" : "");
                EXPECT_EQ(EngraveText(source, paths, "abc", font, settings, chosen, std::nullopt,
                                      PathOrder::AsIs, layout)
                              .unshapedScript,
                          "");
            }
        }
}

}  // namespace
}  // namespace scrivafresa
