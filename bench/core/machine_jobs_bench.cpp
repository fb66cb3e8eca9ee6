// The two V-carve jobs at an em of 12 mm, 90° bit, F300, in the text's order and in the
// short order (joined paths): the compute time next to what the machine sees, as counters:
// plunges, rapid length, program lines and the machine time on GRBL's default settings; and
// the short order's jobs with arcs; the outline of "Hello, World!" with and without arcs.
#include <benchmark/benchmark.h>

#include <string>

#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/program/engraving_run.h"
#include "generation/program/job_figures.h"
#include "generation/program/machine_time.h"
#include "tests/support/peer_jobs.h"
#include "tests/support/test_fonts.h"

namespace {

using scrivafresa::test_support::kDejaVuSans;
using scrivafresa::test_support::kUMing;
using scrivafresa::test_support::Plunges;
using scrivafresa::test_support::RunPeerJob;

using namespace scrivafresa;

// 85 distinct CJK characters, and the ten.
const std::string kDistinctCjk =
    "雕刻文字的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着"
    "去之过家学对可她里后小么心多天而能好都然没日于起还发成事只作当想看山水火木金土春夏";
const std::string kTenCjk = "天地玄黄宇宙洪荒日月";

void RunJob(benchmark::State& state, const std::string& text, const std::string& fontFile,
            PathOrder order, bool arcs = false) {
    EngravingProgram program;
    for (auto _ : state) {
        OutlineSource source(fontFile);
        TextPaths paths;
        program = RunPeerJob(source, paths, text, order, arcs).program;
        benchmark::DoNotOptimize(program.text.data());
    }
    state.counters["plunges"] = static_cast<double>(Plunges(program.text));
    state.counters["rapid_mm"] = MeasureProgram(program.text, 2).rapidLength;
    state.counters["lines"] = static_cast<double>(program.lineCount);
    state.counters["machine_min"] = MachineMinutes(program.text, {}, 2);
}

BENCHMARK_CAPTURE(RunJob, hello_world_as_is, "Hello, World!", kDejaVuSans, PathOrder::AsIs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunJob, hello_world_short, "Hello, World!", kDejaVuSans, PathOrder::Short)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunJob, ten_cjk_as_is, kTenCjk, kUMing, PathOrder::AsIs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunJob, ten_cjk_short, kTenCjk, kUMing, PathOrder::Short)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunJob, distinct_cjk_85_as_is, kDistinctCjk, kUMing, PathOrder::AsIs)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunJob, distinct_cjk_85_short, kDistinctCjk, kUMing, PathOrder::Short)
    ->Unit(benchmark::kMillisecond);
// The same jobs with arcs (G2/G3, helical where the depth changes evenly).
BENCHMARK_CAPTURE(RunJob, hello_world_short_arcs, "Hello, World!", kDejaVuSans, PathOrder::Short,
                  true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunJob, ten_cjk_short_arcs, kTenCjk, kUMing, PathOrder::Short, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunJob, distinct_cjk_85_short_arcs, kDistinctCjk, kUMing, PathOrder::Short, true)
    ->Unit(benchmark::kMillisecond);

// The outline of "Hello, World!" at an em of 12 mm, in lines and with arcs fitted to the font's
// curves.
void RunOutline(benchmark::State& state, bool arcs) {
    EngravingFont font;
    font.Name = "any";
    font.Height = -48;
    ProgramSettings settings;
    settings.unitSize = UnitSize{3, 12'000, 2'000, -1'000, 0, arcs};
    ControllerWords controller;
    controller.feed = 300'000;
    EngravingProgram program;
    for (auto _ : state) {
        OutlineSource source(kDejaVuSans);
        TextPaths paths;
        program = EngraveText(source, paths, "Hello, World!", font, settings,
                              {Strategy::Outline, 90, std::nullopt}, controller)
                      .program;
        benchmark::DoNotOptimize(program.text.data());
    }
    state.counters["lines"] = static_cast<double>(program.lineCount);
}

BENCHMARK_CAPTURE(RunOutline, hello_world_outline, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunOutline, hello_world_outline_arcs, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
