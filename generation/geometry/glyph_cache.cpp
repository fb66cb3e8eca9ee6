#include "generation/geometry/glyph_cache.h"

#include <cmath>
#include <utility>

#include "generation/geometry/curve_flattening.h"

namespace scrivafresa {
namespace {

// Curves are flattened to within this many pixels, well under the whole pixel that the
// points are then rounded to.
constexpr double kFlatteningTolerance = 0.2;
// Glyphs kept before the cache starts afresh.
constexpr std::size_t kMaxCachedGlyphs = 50000;

std::int32_t Round(double v) {
    return static_cast<std::int32_t>(std::lround(v));
}

// Whole-pixel figures: consecutive equal points and a last point equal to the first (the
// closing is implied) are dropped; what is left of fewer than two points traces nothing.
void AppendFigures(const GlyphContours& contours, TextOutline& out) {
    // At most every point of every contour: one allocation for the glyph, not a doubling
    // series of copies as its figures are added.
    std::size_t points = out.size();
    for (const auto& contour : contours) points += contour.size();
    out.reserve(points);
    // Each figure is built in place at the end of `out`, and cut back if it comes to nothing.
    for (const auto& contour : contours) {
        const std::size_t start = out.size();
        for (const PlanePoint& p : contour) {
            const OutlinePoint point{Round(p.x), Round(p.y), PT_LINETO};
            if (out.size() == start || out.back() != point) out.push_back(point);
        }
        while (out.size() > start + 1 && out.back() == out[start]) out.pop_back();
        if (out.size() < start + 2) {
            out.resize(start);
            continue;
        }
        out[start].type = PT_MOVETO;
        out.back().type = PT_LINETO | PT_CLOSEFIGURE;
    }
}

const std::shared_ptr<const GlyphContours>& NoContours() {
    static const auto none = std::make_shared<const GlyphContours>();
    return none;
}

}  // namespace

GlyphShape TraceDrawing(const GlyphDrawing& drawing, double tolerance, std::size_t maxPoints,
                        bool keepCurves) {
    GlyphShape shape;
    shape.contours = NoContours();
    ContourFlattener flattener(tolerance, maxPoints);
    if (keepCurves) flattener.KeepCurves();
    if (drawing.loaded) flattener.Follow(drawing.steps);
    // A flattener out of room stops before any fault in the drawing: that is not a failure to
    // load.
    if (!drawing.loaded || (!drawing.complete && !flattener.Overflowed())) {
        shape.unreadable = true;
        shape.advance = drawing.metricsAdvance;
        return shape;
    }
    shape.advance = drawing.advance;
    shape.tooComplex = flattener.Overflowed();
    if (shape.tooComplex) return shape;
    AppendFigures(flattener.Contours(), shape.points);
    if (keepCurves) shape.curves = std::make_shared<const GlyphCurves>(flattener.TakeCurves());
    shape.contours = std::make_shared<const GlyphContours>(flattener.TakeContours());
    return shape;
}

bool TraceGlyphContours(FontFace& face, unsigned glyph, int emPixels, const Synthesis& synthesis,
                        double tolerance, std::size_t maxPoints, GlyphContours& contours) {
    const GlyphShape shape =
        TraceDrawing(face.Draw(glyph, emPixels, synthesis), tolerance, maxPoints);
    if (shape.unreadable || shape.tooComplex) return false;
    contours = *shape.contours;
    return true;
}

GlyphCache::Entry& GlyphCache::Find(const GlyphIdentity& glyph) {
    Recent& recent =
        recent_[(glyph.glyph ^ static_cast<unsigned>(glyph.emPixels)) % recent_.size()];
    if (recent.entry && recent.glyph == glyph) return *recent.entry;
    auto [it, added] = glyphs_.try_emplace(glyph);
    if (added) it->second.drawing = glyph.face->Draw(glyph.glyph, glyph.emPixels, glyph.synthesis);
    recent = {glyph, &it->second};
    return it->second;
}

const GlyphShape& GlyphCache::Traced(Entry& entry) {
    if (!entry.shape) {
        entry.shape = TraceDrawing(entry.drawing, kFlatteningTolerance, kMaxGlyphPoints);
        cachedPoints_ += entry.shape->points.size();
    }
    return *entry.shape;
}

std::int64_t GlyphCache::Advance(const GlyphIdentity& glyph) {
    Entry& entry = Find(glyph);
    if (entry.shape) return entry.shape->advance;
    // A drawing cut short by a fault has the advance of a loaded glyph only when it is too
    // complex to trace anyway, which only tracing tells.
    if (entry.drawing.loaded && entry.drawing.complete) return entry.drawing.advance;
    return Traced(entry).advance;
}

const GlyphShape& GlyphCache::Shape(const GlyphIdentity& glyph) {
    return Traced(Find(glyph));
}

std::shared_ptr<const GlyphContours> GlyphCache::Contours(
    const GlyphIdentity& glyph, double tolerance, std::shared_ptr<const GlyphCurves>* curves) {
    Entry& entry = Find(glyph);
    const GlyphShape& shape = Traced(entry);
    if (curves) curves->reset();
    if (!(tolerance > 0) || (tolerance == kFlatteningTolerance && !curves) || shape.unreadable ||
        shape.tooComplex)
        return shape.contours;
    for (Entry::Flattened& kept : entry.flattened) {
        if (kept.tolerance != tolerance) continue;
        if (curves && !kept.curves && kept.contours != shape.contours) {
            // Traced again the same way, keeping its curves this time.
            GlyphShape again = TraceDrawing(entry.drawing, tolerance, kMaxGlyphPoints, true);
            kept.contours = again.contours;
            kept.curves = again.curves;
        }
        if (curves) *curves = kept.curves;
        return kept.contours;
    }
    GlyphShape finer = TraceDrawing(entry.drawing, tolerance, kMaxGlyphPoints, curves != nullptr);
    const bool fallsBack = finer.tooComplex || finer.unreadable;
    std::shared_ptr<const GlyphContours> contours = fallsBack ? shape.contours : finer.contours;
    if (fallsBack) finer.curves.reset();
    for (const auto& contour : *contours) cachedPoints_ += contour.size();
    entry.flattened.push_back({tolerance, contours, finer.curves});
    if (curves) *curves = finer.curves;
    return contours;
}

void GlyphCache::MakeRoom() {
    // Points count as well: a few huge glyphs weigh more than thousands of letters.
    if (glyphs_.size() >= kMaxCachedGlyphs || cachedPoints_ > kMaxTextPoints) {
        glyphs_.clear();
        recent_.fill({});
        cachedPoints_ = 0;
    }
}

}  // namespace scrivafresa
