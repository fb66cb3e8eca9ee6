// The geometry of the medial-axis strategies alone, per glyph: contours traced once, then
// merged, their Voronoi diagram built, pruned and chained on every iteration.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "generation/fonts/font_faces.h"
#include "generation/paths/medial_axis.h"
#include "generation/paths/outline_source.h"
#include "tests/support/test_fonts.h"

namespace {

using scrivafresa::test_support::kDejaVuSans;
using scrivafresa::test_support::kUMing;

using namespace scrivafresa;

std::vector<GlyphContours> Trace(const std::string& file, const std::u32string& text, int em,
                                 double tolerance) {
    static FreeTypeLibrary library;
    std::string problem;
    auto face = FontFace::Open(library.Get(), file, 0, problem);
    std::vector<GlyphContours> glyphs;
    if (!face) return glyphs;
    for (char32_t c : text) {
        GlyphContours contours;
        if (TraceGlyphContours(*face, face->GlyphIndex(c), em, {}, tolerance,
                               scrivafresa::kMaxGlyphPoints, contours)) {
            glyphs.push_back(std::move(contours));
        }
    }
    return glyphs;
}

// Ten distinct CJK characters at em 200; state.range(0) is the flattening tolerance in
// hundredths of a pixel. Time per iteration is for all ten glyphs.
template <typename Strategy>
void RunGlyphs(benchmark::State& state, const std::string& file, const std::u32string& text, int em,
               Strategy&& strategy) {
    const auto glyphs = Trace(file, text, em, state.range(0) / 100.0);
    std::size_t segments = 0, paths = 0;
    for (const auto& g : glyphs) {
        for (const auto& c : g) segments += c.size();
    }
    for (auto _ : state) {
        paths = 0;
        for (const auto& g : glyphs) {
            const ToolPaths p = strategy(g);
            paths += p.size();
            benchmark::DoNotOptimize(p.data());
        }
    }
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
    state.counters["segments"] = static_cast<double>(segments);
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["us_per_glyph"] = benchmark::Counter(
        static_cast<double>(glyphs.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const std::u32string kCjk = U"雕刻文字永東國酬鬱龍";
const std::u32string kHello = U"HeloWrd,!";

void BM_VCarveCjk200(benchmark::State& state) {
    RunGlyphs(state, kUMing, kCjk, 200,
              [](const GlyphContours& g) { return VCarvePaths(g, VCarveSettings{}); });
}
BENCHMARK(BM_VCarveCjk200)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_VCarveCappedCjk200(benchmark::State& state) {
    VCarveSettings settings;
    settings.maxDepth = 3.0;
    RunGlyphs(state, kUMing, kCjk, 200,
              [&](const GlyphContours& g) { return VCarvePaths(g, settings); });
}
BENCHMARK(BM_VCarveCappedCjk200)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_CenterlineCjk200(benchmark::State& state) {
    RunGlyphs(state, kUMing, kCjk, 200,
              [](const GlyphContours& g) { return CenterlinePaths(g, CenterlineSettings{}); });
}
BENCHMARK(BM_CenterlineCjk200)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// The distinct glyphs of "Hello, World!" in DejaVu Sans at em 48.
void BM_VCarveHello48(benchmark::State& state) {
    RunGlyphs(state, kDejaVuSans, kHello, 48,
              [](const GlyphContours& g) { return VCarvePaths(g, VCarveSettings{}); });
}
BENCHMARK(BM_VCarveHello48)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
