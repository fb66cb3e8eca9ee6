// The two halves of a V-carve inlay, 90° bit, 5 mm deep, the glue gap and the flat at their
// defaults, F300: "Love" in DejaVu Serif at 40 mm and ten CJK characters at 12 mm, each with a
// border. Each iteration makes the pocket and the plug from fresh caches; the counters give
// both halves' times and the plug's over the pocket's (to be kept at 3 or under).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"
#include "generation/program/inlay_depths.h"
#include "tests/support/test_fonts.h"

namespace {

using scrivafresa::test_support::kDejaVuSerif;
using scrivafresa::test_support::kUMing;

using namespace scrivafresa;

double HalfMilliseconds(const std::string& text, const std::string& fontFile, double emMm,
                        double borderMm, Inlay half) {
    EngravingFont font;
    font.Name = "any";
    font.Height = -48;
    ProgramSettings settings;
    settings.unitSize = UnitSize{3, static_cast<std::int64_t>(emMm * 1000), 2'000, -1'000};
    ControllerWords controller;
    controller.feed = 300'000;  // thousandths
    const InlayDepths depths = SettleInlayDepths({}, ProgramUnits::Millimetres);
    StrategySettings strategy{Strategy::VCarve, 90, depths.depth};
    strategy.inlay = half;
    strategy.plugStart = depths.plugStart;
    if (half == Inlay::Pocket) strategy.floorRidge = PocketFloorRidge(depths);
    LayoutSettings layout{.shaped = true};
    layout.pointLimit = false;
    if (half == Inlay::Plug) layout.borderMargin = borderMm / emMm;
    const auto start = std::chrono::steady_clock::now();
    OutlineSource source(fontFile);
    TextPaths paths;
    const EngravingRun run = EngraveText(source, paths, text, font, settings, strategy, controller,
                                         PathOrder::Short, layout);
    benchmark::DoNotOptimize(run.program.text.data());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void PocketAndPlug(benchmark::State& state, const std::string& text, const std::string& fontFile,
                   double emMm, double borderMm) {
    double pocket = 0, plug = 0;
    for (auto _ : state) {
        pocket += HalfMilliseconds(text, fontFile, emMm, borderMm, Inlay::Pocket);
        plug += HalfMilliseconds(text, fontFile, emMm, borderMm, Inlay::Plug);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["pocket_ms"] = pocket / runs;
    state.counters["plug_ms"] = plug / runs;
    state.counters["plug_over_pocket"] = plug / pocket;
}

BENCHMARK_CAPTURE(PocketAndPlug, love_serif_40mm, "Love", kDejaVuSerif, 40, 6)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PocketAndPlug, ten_cjk_12mm, "天地玄黄宇宙洪荒日月", kUMing, 12, 4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
