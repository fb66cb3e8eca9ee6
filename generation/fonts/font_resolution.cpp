#include "generation/fonts/font_resolution.h"

#include <stdexcept>

namespace scrivafresa {
namespace {

// The slant a renderer gives a face that has no italic of its own.
constexpr long kSyntheticSlant = 0x3333;  // 0.2 in 16.16

}  // namespace

FontFace* FontFaces::OpenFace(const std::string& file, int index, std::string& problem) {
    auto [it, added] = faces_.try_emplace({file, index});
    if (added) {
        it->second = FontFace::Open(library_.Get(), file, index, problem);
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
const StrokeFace* FontFaces::OpenStrokeFace(const std::string& file, std::string& problem) {
    auto [it, added] = strokeFaces_.try_emplace(file);
    auto& [face, why] = it->second;
    if (added) face = StrokeFace::Open(file, why);
    problem = why;
    return face.get();
}

// A stroke face, from the font file or from the project's own table of names; false when the
// font is not one.
bool FontFaces::ResolveStrokeFace(const EngravingFont& font, FontFaceSet& resolved) {
    const StrokeFaceName* named = fontFile_ ? nullptr : FindStrokeFace(font.Name);
    if (fontFile_ ? !IsStrokeFontFile(*fontFile_) : !named) return false;

    FaceInUse& d = resolved.inUse;
    d.file = fontFile_ ? *fontFile_ : std::string(kStrokeFontFolder) + std::string(named->file);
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

FontCatalogue* FontFaces::Catalogue() {
    if (!catalogue_ && catalogueProblem_.empty()) {
        try {
            catalogue_ = std::make_unique<FontCatalogue>();
        } catch (const std::runtime_error& e) {
            catalogueProblem_ = e.what();
        }
    }
    return catalogue_.get();
}

FontFaceSet& FontFaces::Resolve(const EngravingFont& font) {
    auto [it, added] = fonts_.try_emplace(
        FontKey{font.Name, font.Style.bold, font.Style.italic, font.Pitch, font.Charset});
    FontFaceSet& resolved = it->second;
    if (!added) return resolved;
    if (ResolveStrokeFace(font, resolved)) return resolved;

    std::string problem;
    std::string file;
    if (fontFile_) {
        file = *fontFile_;
        resolved.primary.face = OpenFace(*fontFile_, 0, problem);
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
        problem = catalogueProblem_;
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

std::optional<std::pair<GlyphSource, unsigned>> FontFaces::FallbackFor(FontFaceSet& font,
                                                                       const EngravingFont& request,
                                                                       char32_t c) {
    if (!Catalogue()) return std::nullopt;
    auto [it, added] = font.fallbackFor.try_emplace(c);
    if (added) {
        if (!font.fallbacksSorted) {
            font.fallbacks = catalogue_->Fallbacks(request);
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

}  // namespace scrivafresa
