/*
 * Shapes one line or one column of characters with HarfBuzz through libraqm and turns the result
 * into pixel positions. The characters are split into runs that share a face, each run is given
 * the FreeType handle of that face at the em size, and raqm lays them out in visual order. Each
 * raqm glyph, whose figures are in 26.6 fixed point, becomes a ShapedGlyph at a running pen. Any
 * failure before the glyphs are read yields an empty line of width 0.
 */
#include "generation/layout/text_shaping.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <raqm.h>

#include <memory>

namespace scrivafresa {
namespace {

// Lets the unique_ptr free the raqm object on every early return as well as at the end.
struct RaqmDeleter {
    void operator()(raqm_t* rq) const { raqm_destroy(rq); }
};

// The face of each FreeType handle: a face opened once is one handle, with one synthesis.
const GlyphSource* SourceOf(const std::vector<std::pair<FT_Face, GlyphSource>>& faces,
                            FT_Face face) {
    // There is one entry per distinct sized handle, so the search covers at most as many entries
    // as the line has face runs.
    for (const auto& [handle, source] : faces)
        if (handle == face) return &source;
    return nullptr;
}

}  // namespace

namespace {

// Precondition: `drawnBy` holds one entry per character, each with a non-null face, since every
// run start's face is dereferenced.
ShapedLine Shape(const std::u32string& characters, const std::vector<GlyphSource>& drawnBy,
                 int emPixels, bool column) {
    ShapedLine line;
    if (characters.empty()) return line;
    std::unique_ptr<raqm_t, RaqmDeleter> rq(raqm_create());
    if (!rq) return line;
    // The reinterpret_cast below is sound only because both types have the same size.
    static_assert(sizeof(char32_t) == sizeof(std::uint32_t));
    if (!raqm_set_text(rq.get(), reinterpret_cast<const std::uint32_t*>(characters.data()),
                       characters.size()))
        return line;

    std::vector<std::pair<FT_Face, GlyphSource>> faces;
    // With faces A A B A, the runs are [0,2) A, [2,3) B and [3,4) A; A's handle is recorded once.
    for (std::size_t start = 0; start < characters.size();) {
        std::size_t end = start + 1;
        while (end < characters.size() && drawnBy[end].face == drawnBy[start].face) ++end;
        FT_Face handle = drawnBy[start].face->SizedFace(emPixels);
        if (!handle) return line;
        // Only a handle's first source is kept, so its synthesis is the one that run had.
        if (!SourceOf(faces, handle)) faces.emplace_back(handle, drawnBy[start]);
        raqm_set_freetype_face_range(rq.get(), handle, start, end - start);
        start = end;
    }
    // Unhinted and outline-only, so advances are scaled from design units without grid fitting.
    raqm_set_freetype_load_flags(rq.get(), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (column && !raqm_set_par_direction(rq.get(), RAQM_DIRECTION_TTB)) return line;
    if (!raqm_layout(rq.get())) return line;

    std::size_t count = 0;
    const raqm_glyph_t* glyphs = raqm_get_glyphs(rq.get(), &count);
    line.glyphs.reserve(count);
    double pen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const raqm_glyph_t& g = glyphs[i];
        const GlyphSource* source = SourceOf(faces, g.ftface);
        // A glyph is dropped when its face is not one that was set or its cluster lies past the
        // text.
        if (!source || g.cluster >= characters.size()) continue;
        if (column) {
            // The shaper's advances and offsets run upward; the column's run down.
            line.glyphs.push_back(
                {*source, g.index, g.cluster, g.x_offset / 64.0, pen - g.y_offset / 64.0, pen});
            // A y_advance of -1536 (24 px) moves the pen from 0 to 24, downward along the column.
            pen -= g.y_advance / 64.0;
            continue;
        }
        // The shaper's y runs upward and ours downward, hence the negated offset.
        line.glyphs.push_back(
            {*source, g.index, g.cluster, pen + g.x_offset / 64.0, -g.y_offset / 64.0, pen});
        pen += g.x_advance / 64.0;
        // Synthetic bold widens only row advances; columns keep the shaper's.
        if (source->synthesis.embolden) pen += source->face->EmboldenAdvance(emPixels);
    }
    // For a column this is its length, not its breadth.
    line.width = pen;
    return line;
}

}  // namespace

ShapedLine ShapeLine(const std::u32string& characters, const std::vector<GlyphSource>& drawnBy,
                     int emPixels) {
    return Shape(characters, drawnBy, emPixels, false);
}

ShapedLine ShapeColumn(const std::u32string& characters, const std::vector<GlyphSource>& drawnBy,
                       int emPixels) {
    return Shape(characters, drawnBy, emPixels, true);
}

}  // namespace scrivafresa
