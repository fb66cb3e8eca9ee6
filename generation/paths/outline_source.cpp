#include "generation/paths/outline_source.h"

#include <atomic>

#include "generation/geometry/glyph_cache.h"

namespace scrivafresa {
namespace {

// Every source numbers its glyph identities apart from every other source's.
std::atomic<std::uint64_t> lastSourceNumber{0};

std::shared_ptr<const GlyphContours> BarContours(const TextBar& bar) {
    const double l = bar.left, r = bar.right, t = bar.top, b = bar.top + bar.thickness;
    return std::make_shared<const GlyphContours>(GlyphContours{{{l, t}, {r, t}, {r, b}, {l, b}}});
}

}  // namespace

struct OutlineSource::State {
    State() = default;
    explicit State(std::string fontFile) : faces(std::move(fontFile)) {}

    const std::uint64_t number = ++lastSourceNumber;
    FontFaces faces;
    GlyphCache glyphs;
};

OutlineSource::OutlineSource() : state_(std::make_unique<State>()) {}

OutlineSource::OutlineSource(std::string fontFile)
    : state_(std::make_unique<State>(std::move(fontFile))) {}

OutlineSource::~OutlineSource() = default;

FaceInUse OutlineSource::Resolve(const EngravingFont& font) {
    return state_->faces.Resolve(font).inUse;
}

TextLayout OutlineSource::LayOut(std::string_view text, const EngravingFont& font,
                                 const LayoutSettings& layout) {
    if (text.empty()) return {};
    // Glyphs laid out stay in the cache until the next text.
    state_->glyphs.MakeRoom();
    return LayOutText(text, font, state_->faces, state_->glyphs, state_->number, layout);
}

TextOutline OutlineSource::GetTextOutline(std::string_view text, const EngravingFont& font) {
    return TraceText(text, font).outline;
}

TracedText OutlineSource::TraceText(std::string_view text, const EngravingFont& font) {
    return TraceLayout(LayOut(text, font, {}), state_->glyphs);
}

PlacedGlyphs OutlineSource::GetTextGlyphs(std::string_view text, const EngravingFont& font,
                                          const LayoutSettings& settings, double emFraction,
                                          bool withCurves) {
    TextLayout layout = LayOut(text, font, settings);
    PlacedGlyphs placed = std::move(layout.glyphs);
    // The stroke face's own characters are strokes (GetTextStrokes); only the characters that
    // an outline face draws in its place have regions, and the face draws its lines.
    if (layout.strokes) {
        std::erase_if(placed, [](const PlacedGlyph& glyph) { return !glyph.identity.face; });
        AttachContours(placed, state_->glyphs, emFraction, withCurves);
        return placed;
    }
    AttachContours(placed, state_->glyphs, emFraction, withCurves);
    // One past the last character, however many glyphs shaping gave.
    const std::size_t past = layout.characters;
    for (const TextBar& bar : layout.bars)
        placed.push_back({past, 0, 0, GlyphIdentity{}, 0, BarContours(bar)});
    return placed;
}

TextStrokes OutlineSource::GetTextStrokes(std::string_view text, const EngravingFont& font,
                                          const LayoutSettings& settings) {
    TextStrokes out;
    const TextLayout layout = LayOut(text, font, settings);
    if (!layout.strokes) return out;
    out.drawnByStrokes.reserve(layout.glyphs.size());
    for (const PlacedGlyph& glyph : layout.glyphs) {
        out.drawnByStrokes.push_back(!glyph.identity.face);
        if (glyph.identity.face) continue;
        const StrokeGlyph strokes =
            layout.strokes->Strokes(glyph.code, layout.emPixels, layout.strokeSlant);
        for (const auto& stroke : strokes.strokes) {
            ToolPath& path = out.paths.emplace_back();
            path.character = glyph.character;
            path.points.reserve(stroke.size());
            for (const PlanePoint& p : stroke)
                path.points.push_back(
                    {p.x + static_cast<double>(glyph.pen), p.y + glyph.baseline, 0});
        }
    }
    for (const TextBar& bar : layout.bars) {
        ToolPath& path = out.paths.emplace_back();
        path.character = layout.characters;
        path.points = {{bar.left, bar.top, 0}, {bar.right, bar.top, 0}};
    }
    return out;
}

}  // namespace scrivafresa
