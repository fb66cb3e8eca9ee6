// The short order on a crafted face whose "A" is 4,000 tiny squares: thousands of figures per
// character, where an order that looks at every remaining figure for each step grows with the
// square of the text. Outlines of 8 to 32 characters at em 150 px (all within the point limit),
// and the same letters as tool paths, as a run with a text height lays them out, up to 255 in
// rows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "generation/paths/outline_source.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_program.h"
#include "tests/support/crafted_font.h"

namespace {

using namespace scrivafresa;
using namespace scrivafresa::test_support;

constexpr int kEmPixels = 150;

// 64 columns by 63 rows of squares 7 units wide, 14 apart: about one pixel each at em 150.
const std::filesystem::path& TinySquaresFont() {
    static const std::filesystem::path file = [] {
        CraftedGlyph a;
        a.advanceWidth = 1000;
        for (int row = 0; row < 63; ++row)
            for (int column = 0; column < 64; ++column)
                a.contours.push_back(SquareGlyph(static_cast<std::int16_t>(50 + 14 * column),
                                                 static_cast<std::int16_t>(14 * row), 7, 1000)
                                         .contours.front());
        CraftedFont font;
        font.family = "Tiny Squares";
        font.missing = SquareGlyph(100, 0, 400, 600);
        font.characters.push_back({U'A', a});
        return WriteFont(font, std::filesystem::temp_directory_path() / "tiny-squares-bench.ttf");
    }();
    return file;
}

TextOutline TinySquaresOutline(std::size_t characters) {
    OutlineSource source(TinySquaresFont().string());
    EngravingFont font;
    font.Name = "Tiny Squares";
    font.Height = -kEmPixels;
    return source.GetTextOutline(std::string(characters, 'A'), font);
}

void BM_TinySquaresOutlineShortOrder(benchmark::State& state) {
    const TextOutline outline = TinySquaresOutline(static_cast<std::size_t>(state.range(0)));
    std::size_t figures = 0;
    for (const OutlinePoint& point : outline) figures += StartsFigure(point) ? 1 : 0;
    for (auto _ : state) benchmark::DoNotOptimize(OrderFiguresForShortRapids(outline).data());
    state.counters["figures"] = static_cast<double>(figures);
}
BENCHMARK(BM_TinySquaresOutlineShortOrder)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

// One closed path per figure of one letter, the letters in rows of 16 so that all of them lie
// within the point limit and are ordered.
ToolPaths TinySquaresPaths(std::size_t characters) {
    const TextOutline letter = TinySquaresOutline(1);
    ToolPaths paths;
    for (std::size_t c = 0; c < characters; ++c) {
        const double right = static_cast<double>(c % 16 * kEmPixels);
        const double down = static_cast<double>(c / 16 * kEmPixels);
        for (const OutlinePoint& point : letter) {
            if (StartsFigure(point)) paths.push_back({{}, true, PathDepth::Engraving, 0, c});
            paths.back().points.push_back({point.x + right, point.y + down, 0});
        }
    }
    return paths;
}

void BM_TinySquaresToolPathShortOrder(benchmark::State& state) {
    const ToolPaths paths = TinySquaresPaths(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(OrderToolPathsForShortRapids(paths, {0, 0, 0}).data());
    state.counters["paths"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_TinySquaresToolPathShortOrder)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(255)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
