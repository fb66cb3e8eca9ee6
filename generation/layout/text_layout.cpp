#include "generation/layout/text_layout.h"

#include <fribidi.h>

#include <algorithm>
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

// Whether no character of the text reads right to left or asks for an embedding: its glyphs
// then run in the order of its characters on every line.
bool ReadsLeftToRightOnly(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = DecodeCharacter(text, i);
        if (!c) continue;
        const FriBidiCharType type = fribidi_get_bidi_type(*c);
        if (FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type) ||
            type == FRIBIDI_TYPE_AN)
            return false;
    }
    return true;
}

struct TextLine {
    std::string_view text;
    std::size_t breakCharacters = 0;  // the line feed after it: 0, 1, or 2 for CR LF
};

// Lines of left-to-right text shaped in one go, a line feed between each two, then cut into
// lines again at the line feeds: the shaper sets up its tables once rather than once a line,
// which makes a file of a thousand lines many times faster.
void LayOutShapedLines(const std::vector<TextLine>& lines, const EngravingFont& font,
                       FontFaces& faces, FontFaceSet& resolved, std::uint64_t source,
                       std::vector<TextLayout>& laidOut) {
    std::u32string characters;
    std::vector<GlyphSource> drawnBy;
    std::vector<std::size_t> starts, ends;
    for (const TextLine& line : lines) {
        if (!characters.empty()) {
            characters.push_back(U'\n');
            drawnBy.push_back(drawnBy.back());  // so that the feed splits no run of one face
        }
        starts.push_back(characters.size());
        for (std::size_t i = 0; i < line.text.size();) {
            const char32_t c = DecodeCharacter(line.text, i).value_or(kReplacementCharacter);
            characters.push_back(c);
            drawnBy.push_back(GlyphFor(faces, resolved, font, c).first);
        }
        ends.push_back(characters.size());
        if (drawnBy.empty()) drawnBy.push_back(resolved.primary);
    }
    const TextLayout& first = laidOut.front();
    const ShapedLine shaped = ShapeLine(characters, drawnBy, first.emPixels);
    // Each line runs from the pen at its first glyph to the pen at the feed after it.
    std::vector<double> from(lines.size(), -1), to(lines.size(), shaped.width);
    for (const ShapedGlyph& glyph : shaped.glyphs) {
        const std::size_t line = static_cast<std::size_t>(
            std::upper_bound(starts.begin(), starts.end(), glyph.character) - starts.begin() - 1);
        if (from[line] < 0) from[line] = glyph.pen;
        if (glyph.character >= ends[line]) {
            to[line] = std::min(to[line], glyph.pen);
            continue;
        }
        TextLayout& one = laidOut[line];
        const GlyphIdentity identity{source, glyph.source.face, glyph.glyph, one.emPixels,
                                     glyph.source.synthesis};
        one.glyphs.push_back({glyph.character - starts[line], glyph.x - from[line],
                              one.metrics.baseline + glyph.y, identity, characters[glyph.character],
                              nullptr});
    }
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (from[line] < 0) from[line] = to[line];
        laidOut[line].width = to[line] - from[line];
        laidOut[line].characters = ends[line] - starts[line];
    }
}

// Whether a character stands upright in a column, as Chinese, Japanese and Korean do; any
// other is turned with its run.
bool StandsUpright(char32_t c) {
    constexpr std::pair<char32_t, char32_t> kUpright[] = {
        {0x1100, 0x11FF}, {0x2E80, 0x2FFF}, {0x3000, 0x4DBF},  {0x4E00, 0x9FFF},
        {0xA960, 0xA97F}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF},  {0xFE10, 0xFE1F},
        {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF}, {0x20000, 0x3FFFF}};
    for (const auto& [first, last] : kUpright)
        if (c >= first && c <= last) return true;
    return false;
}

// A line as a column whose centre line is x 0 and whose top is y 0: upright runs shaped top
// to bottom, the others shaped across and turned a quarter clockwise, their middle (a third of
// an em above the baseline) on the centre line. `width` is the column's length.
void LayOutColumn(std::string_view text, const EngravingFont& font, FontFaces& faces,
                  FontFaceSet& resolved, std::uint64_t source, TextLayout& column) {
    std::u32string characters;
    std::vector<GlyphSource> drawnBy;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
        characters.push_back(c);
        drawnBy.push_back(GlyphFor(faces, resolved, font, c).first);
    }
    const double middle = column.emPixels / 3.0;
    double down = 0;
    for (std::size_t start = 0; start < characters.size();) {
        const bool upright = StandsUpright(characters[start]);
        std::size_t end = start + 1;
        while (end < characters.size() && StandsUpright(characters[end]) == upright) ++end;
        const std::u32string run = characters.substr(start, end - start);
        const std::vector<GlyphSource> runFaces(
            drawnBy.begin() + static_cast<std::ptrdiff_t>(start),
            drawnBy.begin() + static_cast<std::ptrdiff_t>(end));
        const ShapedLine shaped = upright ? ShapeColumn(run, runFaces, column.emPixels)
                                          : ShapeLine(run, runFaces, column.emPixels);
        for (const ShapedGlyph& glyph : shaped.glyphs) {
            const GlyphIdentity identity{source, glyph.source.face, glyph.glyph, column.emPixels,
                                         glyph.source.synthesis};
            PlacedGlyph& placed = column.glyphs.emplace_back(
                PlacedGlyph{start + glyph.character, glyph.x, down + glyph.y, identity,
                            run[glyph.character], nullptr});
            if (upright) continue;
            // Across, (x, y) from the run's start on its baseline; turned, (-y, x).
            placed.turned = true;
            placed.pen = -middle - glyph.y;
            placed.baseline = down + glyph.x;
        }
        down += shaped.width;
        start = end;
    }
    column.width = down;
    column.characters = characters.size();
}

// The bars of one line, `down` pixels below the first and `right` pixels from x 0.
void AddBars(const EngravingFont& font, double width, double right, double down,
             TextLayout& layout) {
    if (width <= 0) return;
    const CellMetrics& m = layout.metrics;
    if (font.Style.underline)
        layout.bars.push_back({m.underlineTop + down, m.underlineThickness, right, right + width});
    if (font.Style.strikeOut)
        layout.bars.push_back({m.strikeOutTop + down, m.strikeOutThickness, right, right + width});
}

// Adds the spacing between characters, in visual order; a cluster's glyphs move together.
void ApplySpacing(double letter, double word, TextLayout& line) {
    PlacedGlyphs& glyphs = line.glyphs;
    double extra = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        glyphs[i].pen += extra;
        if (i + 1 == glyphs.size() || glyphs[i + 1].character == glyphs[i].character) continue;
        if (glyphs[i].code == U' ') extra += word;
        extra += letter;
    }
    line.width += extra;
    // A negative spacing may fold a character's glyph back past the one before it.
    for (std::size_t i = 1; i < glyphs.size(); ++i)
        if (glyphs[i].character != glyphs[i - 1].character && glyphs[i].pen < glyphs[i - 1].pen)
            line.folded = true;
}

// Whether a line's first strong character reads right to left.
bool ReadsRightToLeft(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto c = DecodeCharacter(line, i);
        if (!c) continue;
        const FriBidiCharType type = fribidi_get_bidi_type(*c);
        if (FRIBIDI_IS_STRONG(type)) return FRIBIDI_IS_RTL(type);
    }
    return false;
}

std::vector<TextLine> SplitLines(std::string_view text) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    for (std::size_t feed; (feed = text.find('\n', start)) != std::string_view::npos;
         start = feed + 1) {
        const bool crlf = feed > start && text[feed - 1] == '\r';
        lines.push_back({text.substr(start, feed - start - (crlf ? 1 : 0)), crlf ? 2u : 1u});
    }
    lines.push_back({text.substr(start), 0});
    return lines;
}

// The lines as columns, the first on the right, each one line spacing left of the one before,
// all from the top of the text; the first column's right edge lies an em right of x 0.
void LayOutColumns(std::string_view text, const EngravingFont& font, FontFaces& faces,
                   FontFaceSet& resolved, std::uint64_t source, const LayoutSettings& settings,
                   TextLayout& layout) {
    const std::vector<TextLine> lines = SplitLines(text);
    const double em = layout.emPixels;
    const double spacing = settings.lineSpacing * em;
    std::size_t firstCharacter = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLayout column;
        column.emPixels = layout.emPixels;
        column.metrics = layout.metrics;
        LayOutColumn(lines[i].text, font, faces, resolved, source, column);
        const double centre = static_cast<double>(lines.size() - 1 - i) * spacing + em / 2;
        for (PlacedGlyph& glyph : column.glyphs) {
            glyph.character += firstCharacter;
            glyph.pen += centre;
            layout.glyphs.push_back(std::move(glyph));
        }
        layout.lines.push_back({firstCharacter, column.characters, 0, centre, column.width});
        firstCharacter += column.characters + lines[i].breakCharacters;
    }
    layout.width = static_cast<double>(lines.size() - 1) * spacing + em;
    layout.characters = firstCharacter;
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

bool SetsLinesOrSpacing(std::string_view text, const LayoutSettings& settings) {
    return text.find('\n') != std::string_view::npos || settings.letterSpacing != 0 ||
           settings.wordSpacing != 0;
}

bool KeepsPointLimit(std::string_view text, const LayoutSettings& settings) {
    return settings.pointLimit && settings.arcRadius == 0 && !settings.vertical &&
           text.find('\n') == std::string_view::npos;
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
    } else if (FontFace* face = resolved.primary.face) {
        layout.emPixels = face->EmPixelsForHeight(font.Height);
        layout.metrics = face->Metrics(layout.emPixels);
    } else {
        return layout;
    }
    auto layOutLine = [&](std::string_view line, TextLayout& into) {
        if (into.strokes)
            LayOutStrokeFace(line, font, faces, resolved, advances, source, into);
        else if (settings.shaped)
            LayOutShaped(line, font, faces, resolved, source, into);
        else
            LayOutOutlineFace(line, font, faces, resolved, advances, source, into);
        if (!settings.shaped || into.strokes) into.characters = into.glyphs.size();
    };
    if (settings.vertical && !layout.strokes) {
        LayOutColumns(text, font, faces, resolved, source, settings, layout);
        return layout;
    }
    if (!SetsLinesOrSpacing(text, settings)) {
        layOutLine(text, layout);
        AddBars(font, layout.width, 0, 0, layout);
        if (!text.empty())
            layout.lines.push_back({0, layout.characters,
                                    static_cast<double>(layout.metrics.baseline), 0, layout.width});
        return layout;
    }

    const double em = layout.emPixels;
    std::vector<TextLine> lines = SplitLines(text);
    std::vector<TextLayout> laidOut(lines.size());
    for (TextLayout& one : laidOut) {
        one.emPixels = layout.emPixels;
        one.metrics = layout.metrics;
        one.strokes = layout.strokes;
        one.strokeSlant = layout.strokeSlant;
    }
    const bool together = settings.shaped && !layout.strokes && ReadsLeftToRightOnly(text);
    if (together) LayOutShapedLines(lines, font, faces, resolved, source, laidOut);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLayout& one = laidOut[i];
        if (!together) layOutLine(lines[i].text, one);
        ApplySpacing(settings.letterSpacing * em, settings.wordSpacing * em, one);
        layout.width = std::max(layout.width, one.width);
        layout.folded = layout.folded || one.folded;
    }
    std::size_t glyphs = 0;
    for (const TextLayout& one : laidOut) glyphs += one.glyphs.size();
    layout.glyphs.reserve(glyphs);
    layout.lines.reserve(lines.size());
    std::size_t firstCharacter = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLayout& one = laidOut[i];
        LineAlignment align = settings.align;
        if (align == LineAlignment::Auto)
            align = ReadsRightToLeft(lines[i].text) ? LineAlignment::Right : LineAlignment::Left;
        const double free = layout.width - one.width;
        const double right = align == LineAlignment::Right    ? free
                             : align == LineAlignment::Center ? free / 2
                                                              : 0;
        const double down = static_cast<double>(i) * settings.lineSpacing * em;
        for (PlacedGlyph& glyph : one.glyphs) {
            glyph.character += firstCharacter;
            glyph.pen += right;
            glyph.baseline += down;
            layout.glyphs.push_back(std::move(glyph));
        }
        AddBars(font, one.width, right, down, layout);
        layout.lines.push_back(
            {firstCharacter, one.characters, layout.metrics.baseline + down, right, one.width});
        firstCharacter += one.characters + lines[i].breakCharacters;
    }
    layout.characters = firstCharacter;
    return layout;
}

}  // namespace scrivafresa
