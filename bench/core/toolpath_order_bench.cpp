// The short toolpath order on the reference CJK workload: the rapid distance of the program
// before and after ordering (as counters) and the time the ordering adds.
#include <benchmark/benchmark.h>

#include <string>

#include "generation/paths/outline_source.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_program.h"
#include "generation/program/job_figures.h"
#include "tests/support/test_fonts.h"

namespace {

using scrivafresa::test_support::kUMing;

using namespace scrivafresa;

// 85 distinct CJK characters; at em 200 px the first 25 fit the 5000-pixel limit.
const std::string kCjkText =
    "雕刻文字永和九年岁在癸丑暮春之初会于稽山阴兰亭修禊事也群贤毕至少长咸集此地有崇峻岭茂林竹又"
    "清流激湍映带左右引以为觞曲水列坐其次虽无丝管弦盛一咏亦足畅叙幽情是日天朗气惠风仰";

// The rapid distance of the outline's program in program units (scale 100: one per pixel).
// With the travel height at the engraving depth the lifts have no length, so this is the
// distance between figures alone.
double RapidDistance(const TextOutline& outline) {
    const ProgramSettings settings{100, 0, 0};
    return MeasureProgram(GenerateProgram(outline, settings).text, 0).rapidLength;
}

void BM_Cjk85UMing200ShortOrder(benchmark::State& state) {
    OutlineSource source(kUMing);
    EngravingFont font;
    font.Name = "AR PL UMing CN";
    font.Height = -200;
    const TextOutline outline = source.GetTextOutline(kCjkText, font);
    TextOutline ordered;
    for (auto _ : state) {
        ordered = OrderFiguresForShortRapids(outline);
        benchmark::DoNotOptimize(ordered.data());
    }
    const double before = RapidDistance(outline);
    const double after = RapidDistance(ordered);
    state.counters["rapid_before"] = before;
    state.counters["rapid_after"] = after;
    state.counters["rapid_ratio"] = after / before;
    state.counters["points"] = static_cast<double>(outline.size());
}
BENCHMARK(BM_Cjk85UMing200ShortOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
