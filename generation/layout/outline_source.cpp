#include "generation/layout/outline_source.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "generation/fonts/font_faces.h"
#include "generation/fonts/font_matching.h"
#include "generation/fonts/hershey_face.h"
#include "generation/text/utf8_text.h"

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

// A filled rectangle across the text, as underline and strike-out draw it. Its left side
// belongs to the first character, its right side to the last.
void AppendBar(std::int32_t right, int top, int thickness, std::uint16_t last, TextOutline& out) {
    const int bottom = top + thickness;
    out.push_back({0, top, PT_MOVETO, 0});
    out.push_back({right, top, PT_LINETO, last});
    out.push_back({right, bottom, PT_LINETO, last});
    out.push_back({0, bottom, PT_LINETO | PT_CLOSEFIGURE, 0});
}

struct GlyphSource {
    FontFace* face = nullptr;
    Synthesis synthesis;
};

// Everything about one font except its size and its lines.
using FontKey = std::tuple<std::string, bool, bool, FontPitch, int>;

FontKey KeyOf(const EngravingFont& font) {
    return {font.Name, font.Style.bold, font.Style.italic, font.Pitch, font.Charset};
}

// The faces that draw one font: its own outline face or a stroke face, what the front ends are
// told of it, and the fallback faces for the characters it lacks, found when first needed.
struct FontFaceSet {
    GlyphSource primary;
    // Set instead of the primary face's outlines when the font is a stroke face.
    const StrokeFace* strokes = nullptr;
    double strokeSlant = 0;
    FaceInUse inUse;
    std::unique_ptr<FallbackFaces> fallbacks;
    bool fallbacksSorted = false;
    std::unordered_map<char32_t, GlyphSource> fallbackFor;
};

// Mixes one more value into a hash.
void Mix(std::size_t& hash, std::size_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
}

void MixSynthesis(std::size_t& hash, const Synthesis& s) {
    Mix(hash, (s.embolden ? 1u : 0u) | (s.slant ? 2u : 0u));
    for (long entry : {s.xx, s.xy, s.yx, s.yy}) Mix(hash, static_cast<std::size_t>(entry));
}

struct GlyphKey {
    const FontFace* face;
    unsigned glyph;
    int emPixels;
    Synthesis synthesis;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        std::size_t h = std::hash<const void*>()(k.face);
        Mix(h, k.glyph);
        Mix(h, static_cast<std::size_t>(k.emPixels));
        MixSynthesis(h, k.synthesis);
        return h;
    }
};

using Contours = std::vector<std::vector<PlanePoint>>;

// Every source numbers its glyph identities apart from every other source's.
std::atomic<std::uint64_t> lastSourceNumber{0};

std::shared_ptr<const Contours> BarContours(double left, double right, int top, int thickness) {
    const double l = left, r = right, t = top, b = top + thickness;
    return std::make_shared<const Contours>(Contours{{{l, t}, {r, t}, {r, b}, {l, b}}});
}

}  // namespace

std::size_t GlyphIdentityHash::operator()(const GlyphIdentity& k) const {
    std::size_t h = std::hash<const void*>()(k.face);
    Mix(h, static_cast<std::size_t>(k.source));
    Mix(h, k.glyph);
    Mix(h, static_cast<std::size_t>(k.emPixels));
    MixSynthesis(h, k.synthesis);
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
    std::map<FontKey, FontFaceSet> fonts;
    std::unordered_map<GlyphKey, GlyphShape, GlyphKeyHash> glyphs;
    std::size_t cachedPoints = 0;
    std::map<std::string, std::pair<std::unique_ptr<StrokeFace>, std::string>> strokeFaces;

    FontFace* OpenFace(const std::string& file, int index, std::string& problem) {
        auto [it, added] = faces.try_emplace({file, index});
        if (added) {
            it->second = FontFace::Open(library.Get(), file, index, problem);
            if (it->second && !it->second->HasOutlines()) {
                problem = "the font " + file + " has no outlines to trace";
                it->second.reset();
            }
        } else if (!it->second) {
            problem = "cannot use the font file " + file;
        }
        return it->second.get();
    }

    // A file that cannot be read keeps its problem, said again for each font that asks for it.
    const StrokeFace* OpenStrokeFace(const std::string& file, std::string& problem) {
        auto [it, added] = strokeFaces.try_emplace(file);
        auto& [face, why] = it->second;
        if (added) face = StrokeFace::Open(file, why);
        problem = why;
        return face.get();
    }

    // A stroke face, from the font file or from the project's own table of names; false when
    // the font is not one.
    bool ResolveStrokeFace(const EngravingFont& font, FontFaceSet& resolved) {
        const StrokeFaceName* named = fontFile ? nullptr : FindStrokeFace(font.Name);
        if (fontFile ? !IsStrokeFontFile(*fontFile) : !named) return false;

        FaceInUse& d = resolved.inUse;
        d.file = fontFile ? *fontFile : std::string(kStrokeFontFolder) + std::string(named->file);
        std::string problem;
        const StrokeFace* face = OpenStrokeFace(d.file, problem);
        if (!face && named) problem += " (the stroke faces come with Debian's hershey-fonts-data)";
        if (face && font.Style.bold) {
            // A stroke is as wide as the cutter; a second stroke beside it would cut two thin
            // lines at large sizes, or the same line twice at small ones.
            problem =
                "a stroke face has no bold: its line is as wide as the cutter (use a wider "
                "cutter, or Hershey Roman Duplex or Triplex for heavier letters)";
            face = nullptr;
        }
        d.problem = problem;
        if (!face) return true;
        const bool italic = named && named->italic;
        if (font.Style.italic && !italic) resolved.strokeSlant = kSyntheticSlant / 65536.0;
        resolved.strokes = face;
        d.usable = true;
        d.family = named ? std::string(named->name) : d.file;
        d.style = italic || font.Style.italic ? "Italic" : "Regular";
        return true;
    }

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

    FontFaceSet& Resolve(const EngravingFont& font) {
        auto [it, added] = fonts.try_emplace(KeyOf(font));
        FontFaceSet& resolved = it->second;
        if (!added) return resolved;
        if (ResolveStrokeFace(font, resolved)) return resolved;

        std::string problem;
        std::string file;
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
                resolved.inUse.familyAsked = choice->familyAsked;
            } else {
                problem = "no installed font matches \"" + font.Name + "\"";
            }
        } else {
            problem = catalogueProblem;
        }

        FaceInUse& d = resolved.inUse;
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
    std::pair<GlyphSource, unsigned> GlyphFor(FontFaceSet& font, const EngravingFont& request,
                                              char32_t c) {
        const unsigned own = font.primary.face->GlyphIndex(c);
        if (own != 0 || fontFile || !catalogue) return {font.primary, own};
        if (auto fallback = FallbackFor(font, request, c)) return *fallback;
        return {font.primary, 0};
    }

    // The first face in fontconfig's order for the font that has the character, if any.
    std::optional<std::pair<GlyphSource, unsigned>> FallbackFor(FontFaceSet& font,
                                                                const EngravingFont& request,
                                                                char32_t c) {
        if (!Catalogue()) return std::nullopt;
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
        if (it->second.face) {
            if (const unsigned glyph = it->second.face->GlyphIndex(c); glyph != 0)
                return std::pair{it->second, glyph};
        }
        return std::nullopt;
    }

    // A character of a text in a stroke face: its strokes, or the outline of a fallback face.
    struct StrokeCharacter {
        char32_t character = 0;
        std::int64_t pen = 0;
        const GlyphShape* outline = nullptr;  // null: drawn by the stroke face
        GlyphSource fallback;                 // the face of `outline`
        unsigned glyph = 0;                   // and its glyph there
    };

    // Lays a text out in a stroke face. A character the face lacks comes from the faces
    // fontconfig sorts for the font, as with any face; from a font file, which uses no
    // fontconfig, it is drawn as the stroke face's box.
    std::vector<StrokeCharacter> LayOutStrokes(std::string_view text, const EngravingFont& font,
                                               FontFaceSet& resolved, int em, std::int64_t& pen) {
        MakeRoomForGlyphs();
        std::vector<StrokeCharacter> placed;
        pen = 0;
        for (std::size_t i = 0; i < text.size();) {
            const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
            StrokeCharacter& placing = placed.emplace_back(StrokeCharacter{c, pen, nullptr, {}, 0});
            if (!resolved.strokes->Has(c) && !fontFile) {
                if (auto fallback = FallbackFor(resolved, font, c)) {
                    placing.outline = Shape(fallback->first, fallback->second, em);
                    placing.fallback = fallback->first;
                    placing.glyph = fallback->second;
                    pen += placing.outline->advance;
                    continue;
                }
            }
            pen += resolved.strokes->Advance(c, em);
        }
        return placed;
    }

    TracedText StrokeTextOutline(std::string_view text, const EngravingFont& font,
                                 FontFaceSet& resolved) {
        const StrokeFace& face = *resolved.strokes;
        const int em = face.EmPixelsForHeight(font.Height);
        const CellMetrics metrics = face.Metrics(em);
        std::int64_t pen = 0;
        const std::vector<StrokeCharacter> placed = LayOutStrokes(text, font, resolved, em, pen);
        TracedText traced;
        TextOutline& outline = traced.outline;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const StrokeCharacter& character = placed[i];
            if (character.outline && character.outline->tooComplex)
                return {{}, kMaxGlyphPoints, {}};
            if (character.outline && character.outline->unreadable) traced.unreadable.push_back(i);
            const GlyphShape strokes =
                character.outline ? GlyphShape{}
                                  : face.Trace(character.character, em, resolved.strokeSlant);
            for (OutlinePoint p : character.outline ? character.outline->points : strokes.points) {
                p.x = Representable(p.x + character.pen);
                p.y = Representable(std::int64_t{p.y} + metrics.baseline);
                p.character = CharacterIndex(i);
                outline.push_back(p);
            }
            if (outline.size() > kMaxTextPoints) return {{}, kMaxTextPoints, {}};
        }
        const std::int32_t right = Representable(pen);
        const std::size_t before = outline.size();
        if (pen > 0 && font.Style.underline)
            AppendStrokeBar(0, right, metrics.underlineTop, outline);
        if (pen > 0 && font.Style.strikeOut)
            AppendStrokeBar(0, right, metrics.strikeOutTop, outline);
        // A bar's start belongs to the first character, its end to the last.
        for (std::size_t i = before; i < outline.size(); ++i)
            outline[i].character =
                outline[i].type == PT_MOVETO ? 0 : CharacterIndex(placed.size() - 1);
        return traced;
    }

    void MakeRoomForGlyphs() {
        // Points count as well: a few huge glyphs weigh more than thousands of letters.
        if (glyphs.size() >= kMaxCachedGlyphs || cachedPoints > kMaxTextPoints) {
            glyphs.clear();
            cachedPoints = 0;
        }
    }

    const GlyphShape* Shape(const GlyphSource& source, unsigned glyph, int emPixels) {
        const Synthesis& s = source.synthesis;
        const GlyphKey key{source.face, glyph, emPixels, s};
        if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
        GlyphShape shape;
        // A glyph FreeType cannot load keeps its advance and says so.
        if (!source.face->Trace(glyph, emPixels, s, kFlatteningTolerance, kMaxGlyphPoints, shape))
            shape = {{}, shape.advance, false, true};
        cachedPoints += shape.points.size();
        return &glyphs.emplace(key, std::move(shape)).first->second;
    }
};

PlacedGlyphs OutlineSource::GetTextGlyphs(std::string_view text, const EngravingFont& font) {
    PlacedGlyphs placed;
    if (text.empty()) return placed;
    FontFaceSet& resolved = state_->Resolve(font);
    if (!resolved.primary.face && !resolved.strokes) return placed;

    state_->MakeRoomForGlyphs();
    if (state_->contours.size() >= kMaxCachedGlyphs) state_->contours.clear();
    auto traced = [&](const GlyphSource& source, unsigned glyph, int em) {
        const Synthesis& s = source.synthesis;
        const GlyphIdentity identity{state_->number, source.face, glyph, em, s};
        auto [it, added] = state_->contours.try_emplace(identity);
        if (added) {
            Contours contours;
            if (!source.face->TraceContours(glyph, em, s, kFlatteningTolerance, kMaxGlyphPoints,
                                            contours))
                contours.clear();
            it->second = std::make_shared<const Contours>(std::move(contours));
        }
        return std::pair{identity, it->second};
    };

    if (resolved.strokes) {
        // The stroke face's own characters are strokes (GetTextStrokes); only the characters
        // that an outline face draws in its place have regions, and the face draws its lines.
        const int em = resolved.strokes->EmPixelsForHeight(font.Height);
        const int baseline = resolved.strokes->Metrics(em).baseline;
        std::int64_t pen = 0;
        const auto characters = state_->LayOutStrokes(text, font, resolved, em, pen);
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (!characters[i].outline) continue;
            const auto [identity, contours] =
                traced(characters[i].fallback, characters[i].glyph, em);
            placed.push_back({i, characters[i].pen, baseline, identity, contours});
        }
        return placed;
    }

    const int em = resolved.primary.face->EmPixelsForHeight(font.Height);
    const CellMetrics metrics = resolved.primary.face->Metrics(em);
    std::int64_t pen = 0;
    std::size_t character = 0;
    for (std::size_t i = 0; i < text.size(); ++character) {
        const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
        const auto [source, glyph] = state_->GlyphFor(resolved, font, c);
        const auto [identity, contours] = traced(source, glyph, em);
        placed.push_back({character, pen, metrics.baseline, identity, contours});
        // The advance of the flattened glyph, so that both layouts are the same.
        pen += state_->Shape(source, glyph, em)->advance;
    }
    auto bar = [&](int top, int thickness) {
        placed.push_back({character, 0, 0, GlyphIdentity{},
                          BarContours(0, static_cast<double>(pen), top, thickness)});
    };
    if (pen > 0 && font.Style.underline) bar(metrics.underlineTop, metrics.underlineThickness);
    if (pen > 0 && font.Style.strikeOut) bar(metrics.strikeOutTop, metrics.strikeOutThickness);
    return placed;
}

OutlineSource::OutlineSource() : state_(std::make_unique<State>()) {}

OutlineSource::OutlineSource(std::string fontFile) : state_(std::make_unique<State>()) {
    state_->fontFile = std::move(fontFile);
}

OutlineSource::~OutlineSource() = default;

FaceInUse OutlineSource::Resolve(const EngravingFont& font) {
    return state_->Resolve(font).inUse;
}

TextOutline OutlineSource::GetTextOutline(std::string_view text, const EngravingFont& font) {
    return TraceText(text, font).outline;
}

TracedText OutlineSource::TraceText(std::string_view text, const EngravingFont& font) {
    TracedText traced;
    TextOutline& outline = traced.outline;
    if (text.empty()) return traced;
    FontFaceSet& resolved = state_->Resolve(font);
    if (resolved.strokes) return state_->StrokeTextOutline(text, font, resolved);
    FontFace* face = resolved.primary.face;
    if (!face) return traced;

    const int em = face->EmPixelsForHeight(font.Height);
    const CellMetrics metrics = face->Metrics(em);
    // Glyphs first, then their points in one allocation. Cached shapes stay where they are
    // while the text is laid out.
    state_->MakeRoomForGlyphs();
    std::vector<std::pair<const GlyphShape*, std::int64_t>> placed;
    std::size_t points = 8;  // room for underline and strike-out
    // 255 advances of a crafted font can pass 32 bits; 64 bits hold any text's.
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = DecodeCharacter(text, i).value_or(kReplacementCharacter);
        const auto [source, glyph] = state_->GlyphFor(resolved, font, c);
        const GlyphShape* shape = state_->Shape(source, glyph, em);
        if (shape->tooComplex) return {{}, kMaxGlyphPoints, {}};
        if (shape->unreadable) traced.unreadable.push_back(placed.size());
        placed.emplace_back(shape, pen);
        points += shape->points.size();
        if (points > kMaxTextPoints) return {{}, kMaxTextPoints, {}};
        pen += shape->advance;
    }
    outline.reserve(points);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& [shape, x] = placed[i];
        const std::uint16_t character = CharacterIndex(i);
        for (OutlinePoint p : shape->points) {
            p.x = Representable(p.x + x);
            p.y = Representable(std::int64_t{p.y} + metrics.baseline);
            p.character = character;
            outline.push_back(p);
        }
    }
    const std::int32_t right = Representable(pen);
    const std::uint16_t last = CharacterIndex(placed.size() - 1);
    if (pen > 0 && font.Style.underline)
        AppendBar(right, metrics.underlineTop, metrics.underlineThickness, last, outline);
    if (pen > 0 && font.Style.strikeOut)
        AppendBar(right, metrics.strikeOutTop, metrics.strikeOutThickness, last, outline);
    return traced;
}

}  // namespace scrivafresa

namespace scrivafresa {

TextStrokes OutlineSource::GetTextStrokes(std::string_view text, const EngravingFont& font) {
    TextStrokes out;
    if (text.empty()) return out;
    FontFaceSet& resolved = state_->Resolve(font);
    if (!resolved.strokes) return out;
    const StrokeFace& face = *resolved.strokes;
    const int em = face.EmPixelsForHeight(font.Height);
    const CellMetrics metrics = face.Metrics(em);
    std::int64_t pen = 0;
    const auto placed = state_->LayOutStrokes(text, font, resolved, em, pen);
    out.drawnByStrokes.reserve(placed.size());
    for (std::size_t index = 0; index < placed.size(); ++index) {
        const State::StrokeCharacter& character = placed[index];
        out.drawnByStrokes.push_back(!character.outline);
        if (character.outline) continue;
        const StrokeGlyph glyph = face.Strokes(character.character, em, resolved.strokeSlant);
        for (const auto& stroke : glyph.strokes) {
            ToolPath& path = out.paths.emplace_back();
            path.character = index;
            path.points.reserve(stroke.size());
            for (const PlanePoint& p : stroke)
                path.points.push_back({p.x + character.pen, p.y + metrics.baseline, 0});
        }
    }
    auto bar = [&](int y) {
        ToolPath& path = out.paths.emplace_back();
        path.character = placed.size();
        path.points = {{0, static_cast<double>(y), 0},
                       {static_cast<double>(pen), static_cast<double>(y), 0}};
    };
    if (pen > 0 && font.Style.underline) bar(metrics.underlineTop);
    if (pen > 0 && font.Style.strikeOut) bar(metrics.strikeOutTop);
    return out;
}

}  // namespace scrivafresa
