#include "generation/geometry/text_tracing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace scrivafresa {
namespace {

// A point further out than 32 bits is pinned to the largest x or y, far past the point
// limit, so that the program leaves it out like any other point beyond it.
std::int32_t Representable(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Which character a point comes from; the characters past the last index share it.
std::uint16_t CharacterIndex(std::size_t i) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(i, kLastCharacterIndex));
}

std::int32_t Round(double v) {
    return static_cast<std::int32_t>(std::lround(v));
}

// A filled rectangle across the text, as underline and strike-out draw it. Its left side
// belongs to the first character, its right side to the last.
void AppendBar(std::int32_t right, int top, int thickness, std::uint16_t last, TextOutline& out) {
    const int bottom = top + thickness;
    out.push_back({0, top, PT_MOVETO, 0});
    out.push_back({right, top, PT_LINETO, last});
    out.push_back({right, bottom, PT_LINETO, last});
    out.push_back({0, bottom, PT_LINETO | PT_CLOSEFIGURE, 0});
}

// A stroke glyph in whole pixels as open figures: consecutive equal points are dropped, and a
// stroke left with one point traces nothing.
TextOutline StrokeFigures(const StrokeGlyph& glyph) {
    TextOutline points;
    TextOutline figure;
    for (const auto& stroke : glyph.strokes) {
        figure.clear();
        for (const PlanePoint& p : stroke) {
            const OutlinePoint point{Round(p.x), Round(p.y), PT_LINETO};
            if (figure.empty() || figure.back() != point) figure.push_back(point);
        }
        if (figure.size() < 2) continue;
        // Open: the last point keeps PT_LINETO alone, so the stroke is never closed back.
        figure.front().type = PT_MOVETO;
        points.insert(points.end(), figure.begin(), figure.end());
    }
    return points;
}

void AppendPlaced(const TextOutline& points, const PlacedGlyph& glyph, TextOutline& out) {
    const std::uint16_t character = CharacterIndex(glyph.character);
    for (OutlinePoint p : points) {
        p.x = Representable(p.x + static_cast<std::int64_t>(glyph.pen));
        p.y = Representable(std::int64_t{p.y} + static_cast<std::int64_t>(glyph.baseline));
        p.character = character;
        out.push_back(p);
    }
}

TracedText TraceOutlineFace(const TextLayout& layout, GlyphCache& glyphs) {
    TracedText traced;
    // Glyphs first, then their points in one allocation.
    std::vector<const GlyphShape*> shapes;
    shapes.reserve(layout.glyphs.size());
    std::size_t points = 8;  // room for underline and strike-out
    for (const PlacedGlyph& glyph : layout.glyphs) {
        const GlyphShape* shape = &glyphs.Shape(glyph.identity);
        if (shape->tooComplex) return {{}, kMaxGlyphPoints, {}};
        if (shape->unreadable) traced.unreadable.push_back(glyph.character);
        shapes.push_back(shape);
        points += shape->points.size();
        if (points > kMaxTextPoints) return {{}, kMaxTextPoints, {}};
    }
    TextOutline& outline = traced.outline;
    outline.reserve(points);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        AppendPlaced(shapes[i]->points, layout.glyphs[i], outline);
    const std::uint16_t last = CharacterIndex(layout.glyphs.size() - 1);
    for (const TextBar& bar : layout.bars)
        AppendBar(Representable(static_cast<std::int64_t>(bar.right)), static_cast<int>(bar.top),
                  bar.thickness, last, outline);
    return traced;
}

// A stroke face's own characters are open strokes; those an outline face draws in its place
// are its closed figures, as in any text.
TracedText TraceStrokeFace(const TextLayout& layout, GlyphCache& glyphs) {
    TracedText traced;
    TextOutline& outline = traced.outline;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        if (glyph.identity.face) {
            const GlyphShape& shape = glyphs.Shape(glyph.identity);
            if (shape.tooComplex) return {{}, kMaxGlyphPoints, {}};
            if (shape.unreadable) traced.unreadable.push_back(glyph.character);
            AppendPlaced(shape.points, glyph, outline);
        } else {
            const StrokeGlyph strokes =
                layout.strokes->Strokes(glyph.code, layout.emPixels, layout.strokeSlant);
            AppendPlaced(StrokeFigures(strokes), glyph, outline);
        }
        if (outline.size() > kMaxTextPoints) return {{}, kMaxTextPoints, {}};
    }
    // A bar's start belongs to the first character, its end to the last.
    const std::uint16_t last = CharacterIndex(layout.glyphs.size() - 1);
    for (const TextBar& bar : layout.bars) {
        const int top = static_cast<int>(bar.top);
        outline.push_back({Representable(static_cast<std::int64_t>(bar.left)), top, PT_MOVETO, 0});
        outline.push_back(
            {Representable(static_cast<std::int64_t>(bar.right)), top, PT_LINETO, last});
    }
    return traced;
}

}  // namespace

TracedText TraceLayout(const TextLayout& layout, GlyphCache& glyphs) {
    if (layout.glyphs.empty()) return {};
    return layout.strokes ? TraceStrokeFace(layout, glyphs) : TraceOutlineFace(layout, glyphs);
}

void AttachContours(PlacedGlyphs& placed, GlyphCache& glyphs, double emFraction, bool withCurves) {
    for (PlacedGlyph& glyph : placed) {
        if (!glyph.identity.face) continue;
        glyph.contours = emFraction > 0
                             ? glyphs.Contours(glyph.identity, emFraction * glyph.identity.emPixels,
                                               withCurves ? &glyph.curves : nullptr)
                             : glyphs.Shape(glyph.identity).contours;
    }
}

}  // namespace scrivafresa
