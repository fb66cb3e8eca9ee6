// Outline plus program for the three reference workloads, with one outline source kept warm as
// the window and the command line keep it, and the program formatting on its own.
#include <benchmark/benchmark.h>

#include <string>

#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_program.h"
#include "generation/program/engraving_run.h"
#include "generation/program/program_text.h"
#include "tests/support/test_fonts.h"

namespace {

using scrivafresa::test_support::kDejaVuSans;
using scrivafresa::test_support::kUMing;

using namespace scrivafresa;

std::string Repeat(const std::string& unit, std::size_t characters, std::size_t unitCharacters) {
    std::string text;
    for (std::size_t n = 0; n < characters; n += unitCharacters) text += unit;
    return text;
}

// 255 Latin characters: the pangram repeated and cut.
std::string LatinText() {
    return Repeat("The quick brown fox jumps over the lazy dog. ", 255, 45).substr(0, 255);
}

// 85 CJK characters: the four repeated, cut after the 85th.
std::string CjkText() {
    std::string text;
    const char* units[] = {"雕", "刻", "文", "字"};
    for (int i = 0; i < 85; ++i) text += units[i % 4];
    return text;
}

EngravingFont FontNamed(const char* name, int height) {
    EngravingFont font;
    font.Name = name;
    font.Height = height;
    return font;
}

void RunWorkload(benchmark::State& state, const std::string& text, const EngravingFont& font) {
    OutlineSource source;
    std::size_t lines = GenerateProgram(source.GetTextOutline(text, font), {}).lineCount;
    for (auto _ : state) {
        EngravingProgram program = GenerateProgram(source.GetTextOutline(text, font), {});
        benchmark::DoNotOptimize(program.text.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_HelloWorldDefaultFont(benchmark::State& state) {
    RunWorkload(state, "Hello, World!", FontNamed("Verdana", -48));
}
BENCHMARK(BM_HelloWorldDefaultFont)->Unit(benchmark::kMicrosecond);

void BM_Latin255DejaVuSans200(benchmark::State& state) {
    RunWorkload(state, LatinText(), FontNamed("DejaVu Sans", -200));
}
BENCHMARK(BM_Latin255DejaVuSans200)->Unit(benchmark::kMillisecond);

void BM_Cjk85UMing200(benchmark::State& state) {
    RunWorkload(state, CjkText(), FontNamed("AR PL UMing CN", -200));
}
BENCHMARK(BM_Cjk85UMing200)->Unit(benchmark::kMillisecond);

// The first run in a fresh source: the face opened and every glyph flattened.
void RunFirstTime(benchmark::State& state, const std::string& text, const std::string& fontFile) {
    for (auto _ : state) {
        OutlineSource source(fontFile);
        benchmark::DoNotOptimize(
            GenerateProgram(source.GetTextOutline(text, FontNamed("any", -200)), {}));
    }
}

void BM_Latin255FirstRun(benchmark::State& state) {
    RunFirstTime(state, LatinText(), kDejaVuSans);
}
BENCHMARK(BM_Latin255FirstRun)->Unit(benchmark::kMillisecond);

void BM_Cjk85FirstRun(benchmark::State& state) {
    RunFirstTime(state, CjkText(), kUMing);
}
BENCHMARK(BM_Cjk85FirstRun)->Unit(benchmark::kMillisecond);

// 85 distinct CJK characters, no glyph repeated; the first 10 alone are the short workload.
const std::string kDistinctCjk =
    "雕刻文字的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着"
    "去之过家学对可她里后小么心多天而能好都然没日于起还发成事只作当想看山水火木金土春夏";
const std::string kTenCjk = kDistinctCjk.substr(0, 10 * 3);

const StrategySettings kVCarve{Strategy::VCarve, 90, std::nullopt};
const StrategySettings kCenterline{Strategy::Centerline, 90, std::nullopt};

// A strategy's whole run as the command line makes it: a fresh source and a fresh path cache
// each time, so every glyph is traced and its paths computed.
void RunStrategyFirstTime(benchmark::State& state, const std::string& text,
                          const std::string& fontFile, int height,
                          const StrategySettings& strategy) {
    std::size_t lines = 0;
    for (auto _ : state) {
        OutlineSource source(fontFile);
        TextPaths paths;
        const EngravingProgram program =
            EngraveText(source, paths, text, FontNamed("any", height), {}, strategy).program;
        lines = program.lineCount;
        benchmark::DoNotOptimize(program.text.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// The window's case: the same source and cache kept from run to run.
void RunStrategyWarm(benchmark::State& state, const std::string& text, const std::string& fontFile,
                     int height, const StrategySettings& strategy) {
    OutlineSource source(fontFile);
    TextPaths paths;
    const EngravingFont font = FontNamed("any", height);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            EngraveText(source, paths, text, font, {}, strategy).program.text.data());
}

BENCHMARK_CAPTURE(RunStrategyFirstTime, vcarve_hello_world_dejavu_48, "Hello, World!", kDejaVuSans,
                  -48, kVCarve)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStrategyFirstTime, vcarve_10_distinct_cjk_200, kTenCjk, kUMing, -200, kVCarve)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStrategyFirstTime, vcarve_85_distinct_cjk_200, kDistinctCjk, kUMing, -200,
                  kVCarve)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStrategyFirstTime, centerline_hello_world_dejavu_48, "Hello, World!",
                  kDejaVuSans, -48, kCenterline)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStrategyFirstTime, centerline_10_distinct_cjk_200, kTenCjk, kUMing, -200,
                  kCenterline)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStrategyFirstTime, centerline_85_distinct_cjk_200, kDistinctCjk, kUMing, -200,
                  kCenterline)
    ->Unit(benchmark::kMillisecond);
// Repeated text: the 85 characters of the four-character unit, each glyph computed once.
BENCHMARK_CAPTURE(RunStrategyFirstTime, vcarve_85_repeated_cjk_200, CjkText(), kUMing, -200,
                  kVCarve)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunStrategyWarm, vcarve_hello_world_dejavu_48, "Hello, World!", kDejaVuSans, -48,
                  kVCarve)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunStrategyWarm, vcarve_85_distinct_cjk_200, kDistinctCjk, kUMing, -200, kVCarve)
    ->Unit(benchmark::kMillisecond);

void BM_ProgramFormatting(benchmark::State& state) {
    constexpr int kLines = 100000;
    for (auto _ : state) {
        ProgramText program;
        program.Reserve(kLines);
        for (int i = 0; i < kLines; i += 4) {
            program.Lift(2);
            program.Rapid(123456 + i, 98765 - i);
            program.Plunge(-1);
            program.Cut(-150 - i, 4000 + i);
        }
        benchmark::DoNotOptimize(program.Text().data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ProgramFormatting)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
