#include "generation/paths/text_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <unordered_map>
#include <vector>

#include "generation/paths/medial_axis.h"
#include "generation/paths/on_cores.h"

namespace scrivafresa {
namespace {

// Glyph paths kept before the cache starts afresh.
constexpr std::size_t kMaxCachedGlyphs = 20000;

struct PathKey {
    GlyphIdentity glyph;
    Strategy strategy = Strategy::Outline;
    double bitAngle = 0;
    double maxDepth = 0;    // pixels; 0: no cap
    double tipWidth = 0;    // pixels
    double floorRidge = 0;  // pixels
    bool operator==(const PathKey&) const = default;
};

struct PathKeyHash {
    std::size_t operator()(const PathKey& k) const {
        std::size_t h = GlyphIdentityHash()(k.glyph);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(k.strategy));
        mix(std::hash<double>()(k.bitAngle));
        mix(std::hash<double>()(k.maxDepth));
        mix(std::hash<double>()(k.tipWidth));
        mix(std::hash<double>()(k.floorRidge));
        return h;
    }
};

struct Bounds {
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    bool Empty() const { return !(left <= right); }
};

Bounds BoundsOf(const GlyphContours& contours) {
    Bounds b;
    for (const auto& contour : contours)
        for (const PlanePoint& p : contour) {
            b.left = std::min(b.left, p.x);
            b.top = std::min(b.top, p.y);
            b.right = std::max(b.right, p.x);
            b.bottom = std::max(b.bottom, p.y);
        }
    return b;
}

// True when no point of the glyph's region lies short of the limit: every path inside it
// would be left out. A glyph with no points (a space) has nothing to leave out.
bool LiesBeyondLimit(const PlacedGlyph& glyph, double limit) {
    const Bounds b = BoundsOf(*glyph.contours);
    if (b.Empty()) return false;
    const PlanePoint nearest =
        glyph.turned ? PlacedPoint(glyph, b.left, b.bottom) : PlacedPoint(glyph, b.left, b.top);
    return nearest.x >= limit || nearest.y >= limit;
}

ToolPaths GlyphPaths(const GlyphContours& contours, const PathKey& key) {
    if (key.strategy == Strategy::Centerline) return CenterlinePaths(contours, {});
    VCarveSettings settings;
    settings.bitAngle = key.bitAngle;
    if (key.maxDepth > 0) settings.maxDepth = key.maxDepth;
    settings.tipWidth = key.tipWidth;
    settings.floorRidge = key.floorRidge;
    return VCarvePaths(contours, settings);
}

}  // namespace

struct TextPaths::State {
    unsigned threads = 1;
    std::unordered_map<PathKey, ToolPaths, PathKeyHash> cache;
};

TextPaths::TextPaths(unsigned threads) : state_(std::make_unique<State>()) {
    state_->threads = threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
}

TextPaths::~TextPaths() = default;

ToolPaths TextPaths::LayOut(const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                            double scale, double pointLimit) {
    ToolPaths laidOut;
    if (strategy.strategy == Strategy::Outline || strategy.strategy == Strategy::Fill)
        return laidOut;
    auto& cache = state_->cache;
    if (cache.size() >= kMaxCachedGlyphs) cache.clear();

    auto keyOf = [&](const PlacedGlyph& glyph) {
        PathKey key{glyph.identity, strategy.strategy};
        if (strategy.strategy == Strategy::VCarve) {
            key.bitAngle = strategy.bitAngle;
            if (strategy.maxDepth) key.maxDepth = *strategy.maxDepth * 100 / scale;
            key.tipWidth = strategy.tipWidth * 100 / scale;
            key.floorRidge = strategy.floorRidge * 100 / scale;
        }
        return key;
    };

    // The glyphs to compute: each distinct one once, none that could not be written. Bars
    // are not glyphs: each is computed where it is and not kept.
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    struct Job {
        PathKey key;
        const GlyphContours* contours = nullptr;
        bool kept = true;
    };
    std::vector<Job> jobs;
    std::vector<std::size_t> jobOf(glyphs.size(), kNone);
    std::unordered_map<PathKey, std::size_t, PathKeyHash> pending;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const PlacedGlyph& glyph = glyphs[i];
        if (LiesBeyondLimit(glyph, pointLimit)) continue;
        const PathKey key = keyOf(glyph);
        const bool kept = glyph.identity.source != 0;
        if (kept && cache.contains(key)) continue;
        if (auto it = pending.find(key); kept && it != pending.end()) {
            jobOf[i] = it->second;
            continue;
        }
        jobOf[i] = jobs.size();
        if (kept) pending.emplace(key, jobs.size());
        jobs.push_back({key, glyph.contours.get(), kept});
    }

    // Each glyph's paths land in its own slot, so the order of the output never depends on the
    // threads.
    std::vector<ToolPaths> results(jobs.size());
    RunOnCores(jobs.size(), state_->threads,
               [&](std::size_t j) { results[j] = GlyphPaths(*jobs[j].contours, jobs[j].key); });

    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const PlacedGlyph& glyph = glyphs[i];
        if (LiesBeyondLimit(glyph, pointLimit)) {
            // Stands for every path of the glyph, none of which could be written.
            const double beyond = pointLimit;
            laidOut.push_back(
                {{{beyond, beyond}}, false, PathDepth::Engraving, 0, glyph.character});
            continue;
        }
        const ToolPaths& paths = jobOf[i] != kNone ? results[jobOf[i]] : cache.at(keyOf(glyph));
        for (const ToolPath& path : paths) {
            ToolPath& placed = laidOut.emplace_back(path);
            placed.character = glyph.character;
            for (PathPoint& p : placed.points) {
                const PlanePoint at = PlacedPoint(glyph, p.x, p.y);
                p.x = at.x;
                p.y = at.y;
            }
        }
    }
    for (std::size_t j = 0; j < jobs.size(); ++j)
        if (jobs[j].kept) cache.emplace(jobs[j].key, std::move(results[j]));
    return laidOut;
}

std::int64_t MaxDepthNeeded(const PlacedGlyphs& glyphs, const StrategySettings& strategy,
                            double scale, double pointLimit) {
    if (strategy.strategy != Strategy::VCarve || !strategy.maxDepth || scale <= 0) return 0;
    // The widest disc inside a glyph fits inside its bounds.
    double widest = 0;
    for (const PlacedGlyph& glyph : glyphs) {
        if (LiesBeyondLimit(glyph, pointLimit)) continue;
        const Bounds b = BoundsOf(*glyph.contours);
        if (!b.Empty()) widest = std::max(widest, std::min(b.right - b.left, b.bottom - b.top) / 2);
    }
    const double spread = std::tan(strategy.bitAngle / 2 * std::numbers::pi / 180);
    const double capPixels = *strategy.maxDepth * 100 / scale;
    if (widest <= kMaxClearingPasses * capPixels * spread) return 0;
    const double needed = widest / (kMaxClearingPasses * spread) * scale / 100;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(needed * 1000)));
}

std::vector<std::size_t> NarrowerThanTip(const ToolPaths& paths, double tipWidth) {
    std::vector<std::size_t> narrow;
    if (!(tipWidth > 0)) return narrow;
    for (const ToolPath& path : paths) {
        if (path.depth != PathDepth::Varying || path.group > 0) continue;
        if (std::find(narrow.begin(), narrow.end(), path.character) != narrow.end()) continue;
        double atSurface = 0;
        for (std::size_t i = 1; i < path.points.size() && atSurface <= 2 * tipWidth; ++i) {
            const PathPoint& a = path.points[i - 1];
            const PathPoint& b = path.points[i];
            atSurface =
                a.depth <= 0 && b.depth <= 0 ? atSurface + std::hypot(b.x - a.x, b.y - a.y) : 0;
        }
        if (atSurface > 2 * tipWidth) narrow.push_back(path.character);
    }
    return narrow;
}

int MaxClearingPasses() {
    return kMaxClearingPasses;
}

}  // namespace scrivafresa
