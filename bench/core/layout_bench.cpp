// The layout on its own, with one outline source kept warm as the front ends keep it: a line
// of 255 characters and a text file of 1,000 lines, shaped, aligned and spaced, beside the
// same line laid out as the default program lays it out (one glyph per character).
#include <benchmark/benchmark.h>

#include <string>

#include "generation/paths/outline_source.h"
#include "tests/support/test_fonts.h"

namespace {

using namespace scrivafresa;

// 255 Latin characters: the pangram repeated and cut.
std::string LatinLine() {
    std::string text;
    while (text.size() < 255) text += "The quick brown fox jumps over the lazy dog. ";
    return text.substr(0, 255);
}

// 1,000 lines of 40 to 60 characters, about 50 KiB, under the text file's 64 KiB.
std::string ThousandLines() {
    const std::string line = LatinLine();
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        if (i > 0) text += '\n';
        text +=
            line.substr(static_cast<std::size_t>(i % 7) * 5, 40 + static_cast<std::size_t>(i % 21));
    }
    return text;
}

LayoutSettings Laid(bool shaped) {
    LayoutSettings settings;
    settings.shaped = shaped;
    if (shaped) {
        settings.align = LineAlignment::Center;
        settings.letterSpacing = 0.02;
        settings.wordSpacing = 0.1;
    }
    return settings;
}

void LayOut(benchmark::State& state, const std::string& text, const LayoutSettings& settings) {
    OutlineSource source;
    EngravingFont font;
    font.Name = "DejaVu Sans";
    font.Height = -48;
    std::size_t glyphs = source.LayOut(text, font, settings).glyphs.size();
    for (auto _ : state) {
        TextLayout layout = source.LayOut(text, font, settings);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
}

void BM_Line255AsTheDefaultProgram(benchmark::State& state) {
    LayOut(state, LatinLine(), Laid(false));
}
BENCHMARK(BM_Line255AsTheDefaultProgram)->Unit(benchmark::kMicrosecond);

void BM_Line255ShapedAlignedSpaced(benchmark::State& state) {
    LayOut(state, LatinLine(), Laid(true));
}
BENCHMARK(BM_Line255ShapedAlignedSpaced)->Unit(benchmark::kMicrosecond);

void BM_TextFile1000LinesShapedAlignedSpaced(benchmark::State& state) {
    LayOut(state, ThousandLines(), Laid(true));
}
BENCHMARK(BM_TextFile1000LinesShapedAlignedSpaced)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
