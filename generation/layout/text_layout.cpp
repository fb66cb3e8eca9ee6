#include "generation/layout/text_layout.h"

#include <string>

#include "generation/layout/text_shaping.h"
#include "generation/text/utf8_text.h"

namespace scrivafresa {
namespace {

// What a malformed byte of the text stands for.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Mixes one more value into a hash.
void Mix(std::size_t& hash, std::size_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
}

// The glyph that draws a character in an outline font: the font's own, else the first
// fallback that has it, else the font's own missing-glyph box.
std::pair<GlyphSource, unsigned> GlyphFor(FontFaces& faces, FontFaceSet& font,
                                          const EngravingFont& request, char32_t c) {
    const unsigned own = font.primary.face->GlyphIndex(c);
    if (own != 0 || !faces.HasFallbacks()) return {font.primary, own};
    if (auto fallback = faces.FallbackFor(font, request, c)) return *fallback;
    return {font.primary, 0};
}

// Whole-pixel advances, summed exactly: 255 advances of a crafted font can pass 32 bits.
void LayOutOutlineFace(std::string_view text, const EngravingFont& font, FontFaces& faces,
                       FontFaceSet& resolved, GlyphAdvances& advances, std::uint64_t source,
                       TextLayout& layout) {
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
        const auto [face, glyph] = GlyphFor(faces, resolved, font, c);
        const GlyphIdentity identity{source, face.face, glyph, layout.emPixels, face.synthesis};
        layout.glyphs.push_back({layout.glyphs.size(), static_cast<double>(pen),
                                 static_cast<double>(layout.metrics.baseline), identity, c,
                                 nullptr});
        pen += advances.Advance(identity);
    }
    layout.width = static_cast<double>(pen);
}

// A character the stroke face lacks comes from the faces fontconfig sorts for the font, as
// with any face; from a font file, which uses no fontconfig, it is drawn as the stroke face's
// box.
void LayOutStrokeFace(std::string_view text, const EngravingFont& font, FontFaces& faces,
                      FontFaceSet& resolved, GlyphAdvances& advances, std::uint64_t source,
                      TextLayout& layout) {
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
        PlacedGlyph& placing =
            layout.glyphs.emplace_back(PlacedGlyph{layout.glyphs.size(),
                                                   static_cast<double>(pen),
                                                   static_cast<double>(layout.metrics.baseline),
                                                   {},
                                                   c,
                                                   nullptr});
        if (!resolved.strokes->Has(c) && !faces.UsesFontFile()) {
            if (auto fallback = faces.FallbackFor(resolved, font, c)) {
                placing.identity = {source, fallback->first.face, fallback->second, layout.emPixels,
                                    fallback->first.synthesis};
                pen += advances.Advance(placing.identity);
                continue;
            }
        }
        pen += resolved.strokes->Advance(c, layout.emPixels);
    }
    layout.width = static_cast<double>(pen);
}

// Each character's face by the same rule as unshaped text; the shaper then picks the glyphs
// of each run of one face.
void LayOutShaped(std::string_view text, const EngravingFont& font, FontFaces& faces,
                  FontFaceSet& resolved, std::uint64_t source, TextLayout& layout) {
    std::u32string characters;
    std::vector<GlyphSource> drawnBy;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
        characters.push_back(c);
        drawnBy.push_back(GlyphFor(faces, resolved, font, c).first);
    }
    const ShapedLine line = ShapeLine(characters, drawnBy, layout.emPixels);
    for (const ShapedGlyph& shaped : line.glyphs) {
        const GlyphIdentity identity{source, shaped.source.face, shaped.glyph, layout.emPixels,
                                     shaped.source.synthesis};
        layout.glyphs.push_back({shaped.character, shaped.x, layout.metrics.baseline + shaped.y,
                                 identity, characters[shaped.character], nullptr});
    }
    layout.width = line.width;
    layout.characters = characters.size();
}

void AddBars(const EngravingFont& font, TextLayout& layout) {
    if (layout.width <= 0) return;
    const CellMetrics& m = layout.metrics;
    if (font.Style.underline) layout.bars.push_back({m.underlineTop, m.underlineThickness});
    if (font.Style.strikeOut) layout.bars.push_back({m.strikeOutTop, m.strikeOutThickness});
}

}  // namespace

std::size_t GlyphIdentityHash::operator()(const GlyphIdentity& k) const {
    std::size_t h = std::hash<const void*>()(k.face);
    Mix(h, static_cast<std::size_t>(k.source));
    Mix(h, k.glyph);
    Mix(h, static_cast<std::size_t>(k.emPixels));
    const Synthesis& s = k.synthesis;
    Mix(h, (s.embolden ? 1u : 0u) | (s.slant ? 2u : 0u));
    for (long entry : {s.xx, s.xy, s.yx, s.yy}) Mix(h, static_cast<std::size_t>(entry));
    return h;
}

TextLayout LayOutText(std::string_view text, const EngravingFont& font, FontFaces& faces,
                      GlyphAdvances& advances, std::uint64_t source,
                      const LayoutSettings& settings) {
    TextLayout layout;
    FontFaceSet& resolved = faces.Resolve(font);
    if (resolved.strokes) {
        layout.strokes = resolved.strokes;
        layout.strokeSlant = resolved.strokeSlant;
        layout.emPixels = resolved.strokes->EmPixelsForHeight(font.Height);
        layout.metrics = resolved.strokes->Metrics(layout.emPixels);
        LayOutStrokeFace(text, font, faces, resolved, advances, source, layout);
    } else if (FontFace* face = resolved.primary.face) {
        layout.emPixels = face->EmPixelsForHeight(font.Height);
        layout.metrics = face->Metrics(layout.emPixels);
        if (settings.shaped)
            LayOutShaped(text, font, faces, resolved, source, layout);
        else
            LayOutOutlineFace(text, font, faces, resolved, advances, source, layout);
    } else {
        return layout;
    }
    if (!settings.shaped || layout.strokes) layout.characters = layout.glyphs.size();
    AddBars(font, layout);
    return layout;
}

}  // namespace scrivafresa
