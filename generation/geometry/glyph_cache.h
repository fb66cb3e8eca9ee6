#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "generation/fonts/font_faces.h"
#include "generation/fonts/glyph_drawing.h"
#include "generation/geometry/text_outline.h"
#include "generation/layout/text_layout.h"

namespace scrivafresa {

// Points that one glyph and one whole text may flatten to. Real fonts stay far inside: 255
// distinct CJK characters of AR PL UMing at an em of 20000 pixels take about half a million,
// none of them more than 6000. A crafted font past them is refused instead of taking minutes
// and gigabytes.
inline constexpr std::size_t kMaxGlyphPoints = 1'000'000;
inline constexpr std::size_t kMaxTextPoints = 10'000'000;

// A glyph's figures relative to its pen position on the baseline (y down): in whole pixels for
// the outline, in sub-pixel precision for the strategies that cut paths; and its advance width
// rounded to whole pixels. A crafted font's advance can pass 32 bits.
struct GlyphShape {
    TextOutline points;
    std::shared_ptr<const GlyphContours> contours;  // never null
    // Which points of the contours each curve was flattened to, when asked for; else null.
    std::shared_ptr<const GlyphCurves> curves;
    std::int64_t advance = 0;
    bool tooComplex = false;  // flattening it would take more points than allowed; no points
    // FreeType could not load it (a broken glyph): no points, and the advance the face's
    // metrics give, if any.
    bool unreadable = false;
};

// Flattens what a face draws for a glyph to within `tolerance` pixels. A glyph that would
// flatten to more than `maxPoints` points gives none and is marked too complex.
// With `keepCurves`, the shape keeps its curves too.
GlyphShape TraceDrawing(const GlyphDrawing& drawing, double tolerance, std::size_t maxPoints,
                        bool keepCurves = false);

// The contours of one glyph of a face in sub-pixel precision, before any rounding to whole
// pixels; false when FreeType cannot load it or it would flatten to more than `maxPoints`.
bool TraceGlyphContours(FontFace& face, unsigned glyph, int emPixels, const Synthesis& synthesis,
                        double tolerance, std::size_t maxPoints, GlyphContours& contours);

// Every glyph's geometry, computed once per face, glyph, em size and synthesis and kept: its
// drawing when a layout first asks for its advance, its figures when first traced.
class GlyphCache final : public GlyphAdvances {
  public:
    std::int64_t Advance(const GlyphIdentity& glyph) override;
    // The glyph's figures; they stay where they are until the next MakeRoom.
    const GlyphShape& Shape(const GlyphIdentity& glyph);
    // The glyph's contours flattened to within `tolerance` pixels instead of the figures'
    // sub-pixel flatness, kept per tolerance like the figures. A glyph that would flatten to too
    // many points at that tolerance keeps the figures' contours. With `curves`, also which
    // points each curve was flattened to (null with the figures' contours).
    std::shared_ptr<const GlyphContours> Contours(
        const GlyphIdentity& glyph, double tolerance,
        std::shared_ptr<const GlyphCurves>* curves = nullptr);
    // Starts afresh once too many glyphs or points are kept. Call before laying out a text.
    void MakeRoom();

  private:
    struct Entry {
        GlyphDrawing drawing;  // kept for the contours of other tolerances
        std::optional<GlyphShape> shape;
        // Contours at tolerances other than the figures', by tolerance; a run asks for one.
        struct Flattened {
            double tolerance = 0;
            std::shared_ptr<const GlyphContours> contours;
            std::shared_ptr<const GlyphCurves> curves;  // null until asked for
        };
        std::vector<Flattened> flattened;
    };
    Entry& Find(const GlyphIdentity& glyph);
    const GlyphShape& Traced(Entry& entry);

    std::unordered_map<GlyphIdentity, Entry, GlyphIdentityHash> glyphs_;
    std::size_t cachedPoints_ = 0;
    // The glyph last found at each of a few places, by its index and size: each glyph of a
    // text is asked for twice in a row of texts (its advance by the layout, then its figures
    // by the tracer), and a text uses few glyphs, so most asks skip the hash. The map's entries
    // stay where they are until it is cleared.
    struct Recent {
        GlyphIdentity glyph;
        Entry* entry = nullptr;
    };
    std::array<Recent, 256> recent_{};
};

}  // namespace scrivafresa
