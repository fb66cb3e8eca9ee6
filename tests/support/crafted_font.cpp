#include "tests/support/crafted_font.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

namespace scrivafresa::test_support {
namespace {

// Big-endian writers, as every sfnt table stores its numbers.
class Bytes {
  public:
    void U8(std::uint8_t v) { data_.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v >> 8));
        U8(static_cast<std::uint8_t>(v));
    }
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v >> 16));
        U16(static_cast<std::uint16_t>(v));
    }
    void Zeros(std::size_t n) { data_.append(n, '\0'); }
    void Append(const std::string& bytes) { data_ += bytes; }
    void PadTo4() {
        while (data_.size() % 4 != 0) U8(0);
    }
    std::size_t Size() const { return data_.size(); }
    const std::string& Data() const { return data_; }

  private:
    std::string data_;
};

struct Box {
    std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

Box BoxOf(const CraftedGlyph& glyph) {
    Box box;
    bool first = true;
    for (const auto& contour : glyph.contours)
        for (const ContourPoint& p : contour) {
            if (first) box = {p.x, p.y, p.x, p.y};
            box.xMin = std::min(box.xMin, p.x), box.xMax = std::max(box.xMax, p.x);
            box.yMin = std::min(box.yMin, p.y), box.yMax = std::max(box.yMax, p.y);
            first = false;
        }
    return box;
}

// A simple glyph: contour ends, no instructions, a flag byte and two 16-bit deltas per point.
std::string GlyphBytes(const CraftedGlyph& glyph) {
    if (glyph.contours.empty()) return {};
    Bytes b;
    const Box box = BoxOf(glyph);
    b.I16(static_cast<std::int16_t>(glyph.contours.size()));
    b.I16(box.xMin), b.I16(box.yMin), b.I16(box.xMax), b.I16(box.yMax);
    std::size_t end = 0;
    for (const auto& contour : glyph.contours) {
        end += contour.size();
        b.U16(glyph.broken && end == glyph.contours.front().size()
                  ? std::uint16_t{0xFFF0}
                  : static_cast<std::uint16_t>(end - 1));
    }
    b.U16(0);  // no instructions
    for (const auto& contour : glyph.contours)
        for (const ContourPoint& p : contour) b.U8(p.onCurve ? 1 : 0);
    // Deltas are 16 bits wide: neighbouring points may lie at most 32767 units apart.
    for (auto coordinate : {&ContourPoint::x, &ContourPoint::y}) {
        std::int32_t previous = 0;
        for (const auto& contour : glyph.contours) {
            for (const ContourPoint& p : contour) {
                b.I16(static_cast<std::int16_t>(p.*coordinate - previous));
                previous = p.*coordinate;
            }
        }
    }
    b.PadTo4();
    return b.Data();
}

std::string NameBytes(const CraftedFont& font) {
    // Family (1), subfamily (2) and full name (4), in UTF-16BE for the Windows platform.
    const std::vector<std::pair<std::uint16_t, std::string>> names = {
        {1, font.family}, {2, font.style}, {4, font.family + " " + font.style}};
    Bytes b, strings;
    b.U16(0);
    b.U16(static_cast<std::uint16_t>(names.size()));
    b.U16(static_cast<std::uint16_t>(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        b.U16(3), b.U16(1), b.U16(0x409), b.U16(id);
        b.U16(static_cast<std::uint16_t>(2 * text.size()));
        b.U16(static_cast<std::uint16_t>(strings.Size()));
        for (char c : text) strings.U16(static_cast<unsigned char>(c));  // ASCII names only
    }
    b.Append(strings.Data());
    return b.Data();
}

// Format 4: one segment per character, then the closing 0xFFFF segment.
std::string CmapBytes(const std::vector<std::pair<char32_t, std::uint16_t>>& glyphOf) {
    const std::uint16_t segments = static_cast<std::uint16_t>(glyphOf.size() + 1);
    Bytes sub;
    sub.U16(4);
    sub.U16(static_cast<std::uint16_t>(16 + 8 * segments));
    sub.U16(0);
    sub.U16(static_cast<std::uint16_t>(2 * segments));
    std::uint16_t power = 1, log = 0;
    while (power * 2 <= segments) power *= 2, ++log;
    sub.U16(static_cast<std::uint16_t>(2 * power));
    sub.U16(log);
    sub.U16(static_cast<std::uint16_t>(2 * segments - 2 * power));
    for (const auto& [c, glyph] : glyphOf) sub.U16(static_cast<std::uint16_t>(c));
    sub.U16(0xFFFF);
    sub.U16(0);  // reserved pad
    for (const auto& [c, glyph] : glyphOf) sub.U16(static_cast<std::uint16_t>(c));
    sub.U16(0xFFFF);
    for (const auto& [c, glyph] : glyphOf) sub.U16(static_cast<std::uint16_t>(glyph - c));
    sub.U16(1);
    for (std::size_t i = 0; i < segments; ++i) sub.U16(0);  // idRangeOffset

    Bytes b;
    b.U16(0), b.U16(1);             // version, one subtable
    b.U16(3), b.U16(1), b.U32(12);  // Windows, Unicode BMP
    b.Append(sub.Data());
    return b.Data();
}

std::uint32_t Checksum(const std::string& table) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j)
            word =
                (word << 8) | (i + j < table.size() ? static_cast<unsigned char>(table[i + j]) : 0);
        sum += word;
    }
    return sum;
}

}  // namespace

CraftedGlyph SquareGlyph(std::int16_t left, std::int16_t bottom, std::int16_t side,
                         std::uint16_t advanceWidth) {
    const auto right = static_cast<std::int16_t>(left + side);
    const auto top = static_cast<std::int16_t>(bottom + side);
    // Clockwise, as TrueType winds filled contours.
    return {{{{left, bottom}, {left, top}, {right, top}, {right, bottom}}}, advanceWidth};
}

std::string TrueTypeBytes(const CraftedFont& font) {
    std::vector<const CraftedGlyph*> glyphs{&font.missing};
    std::vector<std::pair<char32_t, std::uint16_t>> glyphOf;
    for (const auto& [c, glyph] : font.characters) {
        if (c >= 0xFFFF) throw std::invalid_argument("crafted fonts hold BMP characters only");
        glyphOf.emplace_back(c, static_cast<std::uint16_t>(glyphs.size()));
        glyphs.push_back(&glyph);
    }
    std::sort(glyphOf.begin(), glyphOf.end());
    const auto count = static_cast<std::uint16_t>(glyphs.size());

    Bytes glyf, loca, hmtx;
    Box all;
    std::uint16_t maxPoints = 0, maxContours = 0, maxAdvance = 0;
    for (const CraftedGlyph* g : glyphs) {
        loca.U32(static_cast<std::uint32_t>(glyf.Size()));
        glyf.Append(GlyphBytes(*g));
        const Box box = BoxOf(*g);
        all.xMin = std::min(all.xMin, box.xMin), all.yMin = std::min(all.yMin, box.yMin);
        all.xMax = std::max(all.xMax, box.xMax), all.yMax = std::max(all.yMax, box.yMax);
        std::size_t points = 0;
        for (const auto& contour : g->contours) points += contour.size();
        maxPoints = std::max(maxPoints, static_cast<std::uint16_t>(points));
        maxContours = std::max(maxContours, static_cast<std::uint16_t>(g->contours.size()));
        maxAdvance = std::max(maxAdvance, g->advanceWidth);
        hmtx.U16(g->advanceWidth);
        hmtx.I16(box.xMin);
    }
    loca.U32(static_cast<std::uint32_t>(glyf.Size()));

    Bytes head;
    head.U32(0x00010000), head.U32(0x00010000), head.U32(0), head.U32(0x5F0F3CF5);
    head.U16(0x000B), head.U16(font.unitsPerEm);
    head.Zeros(16);  // created, modified
    head.I16(all.xMin), head.I16(all.yMin), head.I16(all.xMax), head.I16(all.yMax);
    head.U16(0), head.U16(8), head.I16(2), head.I16(1), head.I16(0);  // long loca offsets

    Bytes hhea;
    hhea.U32(0x00010000), hhea.I16(font.ascender), hhea.I16(font.descender), hhea.I16(0);
    hhea.U16(maxAdvance), hhea.I16(all.xMin), hhea.I16(0), hhea.I16(all.xMax);
    hhea.I16(1), hhea.I16(0), hhea.I16(0), hhea.Zeros(8), hhea.I16(0), hhea.U16(count);

    Bytes maxp;
    maxp.U32(0x00010000), maxp.U16(count), maxp.U16(maxPoints), maxp.U16(maxContours);
    maxp.U16(0), maxp.U16(0), maxp.U16(2);
    maxp.Zeros(16);

    Bytes os2;  // version 1, with the ascent and descent the cell is measured by
    os2.U16(1), os2.I16(500), os2.U16(400), os2.U16(5), os2.U16(0);
    os2.Zeros(16);                                           // subscript, superscript
    os2.I16(50), os2.I16(250);                               // strike-out size and position
    os2.I16(0), os2.Zeros(10), os2.Zeros(16), os2.Zeros(4);  // class, panose, ranges, vendor
    os2.U16(0x40), os2.U16(0x20), os2.U16(0xFFFF);
    os2.I16(font.ascender), os2.I16(font.descender), os2.I16(0);
    os2.U16(static_cast<std::uint16_t>(font.ascender));
    os2.U16(static_cast<std::uint16_t>(-font.descender));
    os2.U32(1), os2.U32(0);

    Bytes post;
    post.U32(0x00030000), post.U32(0), post.I16(-100), post.I16(50), post.Zeros(20);

    const std::map<std::string, std::string> tables = {
        {"OS/2", os2.Data()},  {"cmap", CmapBytes(glyphOf)}, {"glyf", glyf.Data()},
        {"head", head.Data()}, {"hhea", hhea.Data()},        {"hmtx", hmtx.Data()},
        {"loca", loca.Data()}, {"maxp", maxp.Data()},        {"name", NameBytes(font)},
        {"post", post.Data()}};

    Bytes file;
    const auto n = static_cast<std::uint16_t>(tables.size());
    std::uint16_t power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    file.U32(0x00010000), file.U16(n), file.U16(static_cast<std::uint16_t>(16 * power));
    file.U16(log), file.U16(static_cast<std::uint16_t>(16 * n - 16 * power));
    std::size_t offset = 12 + 16 * tables.size();
    Bytes body;
    for (const auto& [tag, data] : tables) {  // std::map keeps the tags sorted, as required
        file.Append(tag);
        file.U32(Checksum(data));
        file.U32(static_cast<std::uint32_t>(offset + body.Size()));
        file.U32(static_cast<std::uint32_t>(data.size()));
        body.Append(data);
        body.PadTo4();
    }
    file.Append(body.Data());
    return file.Data();
}

std::filesystem::path WriteFont(const CraftedFont& font, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << TrueTypeBytes(font);
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
    return file;
}

CraftedFont HugeAdvanceFont() {
    CraftedFont font;
    font.family = "Crafted Wide";
    font.unitsPerEm = 16;
    font.ascender = 2;
    font.descender = -1;
    font.missing = SquareGlyph(0, 0, 1, 0xFFFF);
    for (char32_t c = 'A'; c <= 'Z'; ++c)
        font.characters.emplace_back(c, SquareGlyph(0, 0, 1, 0xFFFF));
    return font;
}

CraftedFont BrokenLetterFont() {
    CraftedFont font;
    font.family = "Crafted Broken";
    font.missing = SquareGlyph(100, 0, 500, 700);
    CraftedGlyph broken = SquareGlyph(100, 0, 700, 900);
    broken.broken = true;
    font.characters = {{U'A', broken},
                       {U'D', SquareGlyph(100, 0, 500, 700)},
                       {U'H', SquareGlyph(100, 0, 500, 700)},
                       {U'N', SquareGlyph(100, 0, 500, 700)}};
    return font;
}

CraftedFont ManyConicsFont(int conics) {
    CraftedFont font;
    font.family = "Crafted Knot";
    font.unitsPerEm = 16;
    font.ascender = 16;
    font.descender = -4;
    font.missing = SquareGlyph(0, 0, 8, 16);
    // On-curve points at the origin, controls alternating between two far corners: every
    // curve swings out as far as the coordinates reach.
    CraftedGlyph knot;
    knot.advanceWidth = 16;
    std::vector<ContourPoint> contour;
    for (int i = 0; i < conics; ++i) {
        contour.push_back({0, 0, true});
        const std::int16_t far = i % 2 == 0 ? 32767 : -32767;
        contour.push_back({far, static_cast<std::int16_t>(-far), false});
    }
    knot.contours.push_back(std::move(contour));
    font.characters.emplace_back(U'A', std::move(knot));
    return font;
}

}  // namespace scrivafresa::test_support
