/*
 * Turns a text and an EngravingFont into flattened outlines. A font resolves once per FontKey,
 * either to the one font file given at construction or to the installed catalogue's match. Each
 * character is drawn by the primary face, else by a catalogue fallback, else by the primary's
 * missing glyph, with bold and italic synthesised where the face lacks them. Traced shapes and
 * contours are cached in State until a cache reaches kMaxCachedGlyphs. GetTextOutline returns one
 * flat point list, GetTextGlyphs returns placed glyphs with shared contours, and both add bar
 * rectangles for underline and strike-out.
 */
#include "outline_source.h"

#include <atomic>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "font_faces.h"
#include "font_matching.h"
#include "utf8_text.h"

namespace scrivafresa {
namespace {

// Curves are flattened to within this many pixels, well under the whole pixel that the
// points are then rounded to.
constexpr double kFlatteningTolerance = 0.2;
// What a malformed byte of the text stands for.
constexpr char32_t kReplacementCharacter = 0xFFFD;
// The slant a renderer gives a face that has no italic of its own.
constexpr long kSyntheticSlant = 0x3333;  // 0.2 in 16.16
// Flattened glyphs kept before the cache starts afresh.
constexpr std::size_t kMaxCachedGlyphs = 50000;

// A filled rectangle across the text, as underline and strike-out draw it.
void AppendBar(int left, int right, int top, int thickness, TextOutline& out) {
    // With left 0, right 120, top 30 and thickness 3, the corners are (0,30), (120,30), (120,33)
    // and (0,33), and the last point closes the figure.
    const int bottom = top + thickness;
    out.push_back({left, top, PT_MOVETO});
    out.push_back({right, top, PT_LINETO});
    out.push_back({right, bottom, PT_LINETO});
    out.push_back({left, bottom, PT_LINETO | PT_CLOSEFIGURE});
}

struct GlyphSource {
    FontFace* face = nullptr;
    Synthesis synthesis;
};

// Everything about one font except its size and its lines.
using FontKey = std::tuple<std::string, bool, bool, FontPitch, int>;

// Height and the underline and strike-out flags are left out, so every size and line style of one
// font shares a single resolution.
FontKey KeyOf(const EngravingFont& font) {
    return {font.Name, font.Style.bold, font.Style.italic, font.Pitch, font.Charset};
}

// Fallbacks are fetched on the first character the primary lacks; `fallbackFor` memoises each
// character's answer, including a null face when no fallback has it.
struct ResolvedFont {
    GlyphSource primary;
    ResolvedFace description;
    std::unique_ptr<FallbackFaces> fallbacks;
    bool fallbacksSorted = false;
    std::unordered_map<char32_t, GlyphSource> fallbackFor;
};

// `xy` is zeroed unless slanted, so unslanted keys compare equal whatever the synthesis held.
struct GlyphKey {
    const FontFace* face;
    unsigned glyph;
    int emPixels;
    bool embolden;
    bool slant;
    long xy;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        std::size_t h = std::hash<const void*>()(k.face);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix(k.glyph);
        mix(static_cast<std::size_t>(k.emPixels));
        // Packing both flags into two bits keeps embolden-only and slant-only apart.
        mix((k.embolden ? 1u : 0u) | (k.slant ? 2u : 0u));
        mix(static_cast<std::size_t>(k.xy));
        return h;
    }
};

using Contours = std::vector<std::vector<PlanePoint>>;

// Every source numbers its glyph identities apart from every other source's.
std::atomic<std::uint64_t> lastSourceNumber{0};

// The same rectangle as AppendBar, as one contour in doubles for GetTextGlyphs.
std::shared_ptr<const Contours> BarContours(int left, int right, int top, int thickness) {
    const double l = left, r = right, t = top, b = top + thickness;
    return std::make_shared<const Contours>(Contours{{{l, t}, {r, t}, {r, b}, {l, b}}});
}

}  // namespace

// Hashes the same fields as GlyphKeyHash plus the source number, so identities of different
// sources spread apart.
std::size_t GlyphIdentityHash::operator()(const GlyphIdentity& k) const {
    std::size_t h = std::hash<const void*>()(k.face);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(k.source));
    mix(k.glyph);
    mix(static_cast<std::size_t>(k.emPixels));
    mix((k.embolden ? 1u : 0u) | (k.slant ? 2u : 0u));
    mix(static_cast<std::size_t>(k.xy));
    return h;
}

struct OutlineSource::State {
    const std::uint64_t number = ++lastSourceNumber;
    std::unordered_map<GlyphIdentity, std::shared_ptr<const Contours>, GlyphIdentityHash> contours;

    std::optional<std::string> fontFile;
    FreeTypeLibrary library;
    std::unique_ptr<FontCatalogue> catalogue;
    std::string catalogueProblem;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces;
    std::map<FontKey, ResolvedFont> fonts;
    std::unordered_map<GlyphKey, GlyphShape, GlyphKeyHash> glyphs;

    // Results are cached per (file, index), failures included as null. A second request for a
    // failed file gets a generic problem rather than a reopen, and a face without outlines is
    // stored as a failure.
    FontFace* OpenFace(const std::string& file, int index, std::string& problem) {
        auto [it, added] = faces.try_emplace({file, index});
        if (added) {
            it->second = FontFace::Open(library.get(), file, index, problem);
            if (it->second && !it->second->HasOutlines()) {
                problem = "the font " + file + " has no outlines to trace";
                it->second.reset();
            }
        } else if (!it->second) {
            problem = "cannot use the font file " + file;
        }
        return it->second.get();
    }

    // Built on first use. If the constructor throws, its message is kept and handed out as the
    // resolution problem.
    FontCatalogue* Catalogue() {
        if (!catalogue && catalogueProblem.empty()) {
            try {
                catalogue = std::make_unique<FontCatalogue>();
            } catch (const std::runtime_error& e) {
                catalogueProblem = e.what();
            }
        }
        return catalogue.get();
    }

    ResolvedFont& Resolve(const EngravingFont& font) {
        // Only the first call for a key does any work; later calls return the cached result, even
        // one whose primary face is null.
        auto [it, added] = fonts.try_emplace(KeyOf(font));
        ResolvedFont& resolved = it->second;
        if (!added) return resolved;

        std::string problem;
        std::string file;
        // With a fixed file, synthesis is derived here: bold asked of a non-bold face emboldens,
        // and italic asked of an upright face slants by kSyntheticSlant.
        if (fontFile) {
            file = *fontFile;
            resolved.primary.face = OpenFace(*fontFile, 0, problem);
            if (FontFace* face = resolved.primary.face) {
                resolved.primary.synthesis.embolden = font.Style.bold && !face->IsBold();
                if (font.Style.italic && !face->IsItalic()) {
                    resolved.primary.synthesis.slant = true;
                    resolved.primary.synthesis.xy = kSyntheticSlant;
                }
            }
        } else if (FontCatalogue* fonts = Catalogue()) {
            if (auto choice = fonts->Match(font)) {
                resolved.primary.face = OpenFace(choice->file, choice->index, problem);
                resolved.primary.synthesis = choice->synthesis;
                file = choice->file;
            } else {
                problem = "no installed font matches \"" + font.Name + "\"";
            }
        } else {
            problem = catalogueProblem;
        }

        ResolvedFace& d = resolved.description;
        if (const FontFace* face = resolved.primary.face) {
            d.usable = true;
            d.family = face->Family();
            d.style = face->StyleName();
            d.file = file;
        }
        d.problem = problem;
        return resolved;
    }

    // The face that draws a character: the font's own, else the first fallback that has it,
    // else the font's own missing-glyph box.
    std::pair<GlyphSource, unsigned> GlyphFor(ResolvedFont& font, const EngravingFont& request,
                                              char32_t c) {
        // Index 0 is the face's missing glyph. Fallbacks are searched only when the source uses
        // the catalogue.
        const unsigned own = font.primary.face->GlyphIndex(c);
        if (own != 0 || fontFile || !catalogue) return {font.primary, own};

        auto [it, added] = font.fallbackFor.try_emplace(c);
        if (added) {
            if (!font.fallbacksSorted) {
                font.fallbacks = catalogue->Fallbacks(request);
                font.fallbacksSorted = true;
            }
            if (font.fallbacks) {
                if (auto choice = font.fallbacks->For(c)) {
                    std::string ignored;
                    it->second.face = OpenFace(choice->file, choice->index, ignored);
                    it->second.synthesis = choice->synthesis;
                }
            }
        }
        // If the fallback maps the character to 0 after all, the primary's missing-glyph box is
        // drawn instead.
        if (it->second.face) {
            if (const unsigned glyph = it->second.face->GlyphIndex(c); glyph != 0)
                return {it->second, glyph};
        }
        return {font.primary, 0};
    }

    void MakeRoomForGlyphs() {
        // Callers call this once before laying out a text and never during it: clearing would free
        // shapes whose addresses they hold, while inserts alone keep unordered_map elements in
        // place.
        if (glyphs.size() >= kMaxCachedGlyphs) glyphs.clear();
    }

    const GlyphShape* Shape(const GlyphSource& source, unsigned glyph, int emPixels) {
        const Synthesis& s = source.synthesis;
        const GlyphKey key{source.face, glyph, emPixels, s.embolden, s.slant, s.slant ? s.xy : 0};
        if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
        GlyphShape shape;
        // A failed trace is cached as an empty shape, so it is attempted once.
        if (!source.face->Trace(glyph, emPixels, s, kFlatteningTolerance, shape)) shape = {};
        return &glyphs.emplace(key, std::move(shape)).first->second;
    }
};

PlacedGlyphs OutlineSource::GetTextGlyphs(std::string_view text, const EngravingFont& font) {
    PlacedGlyphs placed;
    if (text.empty()) return placed;
    ResolvedFont& resolved = state_->Resolve(font);
    if (!resolved.primary.face) return placed;

    // Every glyph, fallbacks included, is traced at the primary face's em size for the font's
    // height.
    const int em = resolved.primary.face->EmPixelsForHeight(font.Height);
    const CellMetrics metrics = resolved.primary.face->Metrics(em);
    state_->MakeRoomForGlyphs();
    // Clearing drops only the cache's references; contours already handed out stay alive through
    // their shared_ptrs.
    if (state_->contours.size() >= kMaxCachedGlyphs) state_->contours.clear();
    int pen = 0;
    std::size_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++character) {
        // A malformed byte becomes U+FFFD and still counts as one character.
        const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
        const auto [source, glyph] = state_->GlyphFor(resolved, font, c);
        const Synthesis& s = source.synthesis;
        const GlyphIdentity identity{state_->number, source.face,       glyph, em, s.embolden,
                                     s.slant,        s.slant ? s.xy : 0};
        auto [it, added] = state_->contours.try_emplace(identity);
        if (added) {
            Contours traced;
            if (!source.face->TraceContours(glyph, em, s, kFlatteningTolerance, traced))
                traced.clear();
            it->second = std::make_shared<const Contours>(std::move(traced));
        }
        // Pens are whole pixels, advanced by the flattened shape's advance as GetTextOutline does.
        placed.push_back({character, pen, metrics.baseline, identity, it->second});
        // The advance of the flattened glyph, so that both layouts are the same.
        pen += state_->Shape(source, glyph, em)->advance;
    }
    auto bar = [&](int top, int thickness) {
        // Bars follow the glyphs with a default identity (source 0) and, as their character, the
        // text's character count.
        placed.push_back({character, 0, 0, GlyphIdentity{}, BarContours(0, pen, top, thickness)});
    };
    // No bar is drawn when the glyphs advance nothing, such as a text of zero-width marks.
    if (pen > 0 && font.Style.underline) bar(metrics.underlineTop, metrics.underlineThickness);
    if (pen > 0 && font.Style.strikeOut) bar(metrics.strikeOutTop, metrics.strikeOutThickness);
    return placed;
}

OutlineSource::OutlineSource() : state_(std::make_unique<State>()) {}

// With a fixed file every font resolves to that file's first face, and no fallbacks are used.
OutlineSource::OutlineSource(std::string fontFile) : state_(std::make_unique<State>()) {
    state_->fontFile = std::move(fontFile);
}

OutlineSource::~OutlineSource() = default;

ResolvedFace OutlineSource::Resolve(const EngravingFont& font) {
    return state_->Resolve(font).description;
}

TextOutline OutlineSource::GetTextOutline(std::string_view text, const EngravingFont& font) {
    TextOutline outline;
    if (text.empty()) return outline;
    ResolvedFont& resolved = state_->Resolve(font);
    FontFace* face = resolved.primary.face;
    if (!face) return outline;

    const int em = face->EmPixelsForHeight(font.Height);
    const CellMetrics metrics = face->Metrics(em);
    // Glyphs first, then their points in one allocation. Cached shapes stay where they are
    // while the text is laid out.
    state_->MakeRoomForGlyphs();
    std::vector<std::pair<const GlyphShape*, int>> placed;
    // 8 is two bars of 4 points each.
    std::size_t points = 8;  // room for underline and strike-out
    int pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
        const auto [source, glyph] = state_->GlyphFor(resolved, font, c);
        const GlyphShape* shape = state_->Shape(source, glyph, em);
        placed.emplace_back(shape, pen);
        points += shape->points.size();
        pen += shape->advance;
    }
    outline.reserve(points);
    // The second pass moves each shape's points by its pen and the baseline into one preallocated
    // list.
    for (const auto& [shape, x] : placed) {
        for (OutlinePoint p : shape->points) {
            p.x += x;
            p.y += metrics.baseline;
            outline.push_back(p);
        }
    }
    // Underline goes before strike-out, each only when the pen moved past 0.
    if (pen > 0 && font.Style.underline)
        AppendBar(0, pen, metrics.underlineTop, metrics.underlineThickness, outline);
    if (pen > 0 && font.Style.strikeOut)
        AppendBar(0, pen, metrics.strikeOutTop, metrics.strikeOutThickness, outline);
    return outline;
}

}  // namespace scrivafresa
