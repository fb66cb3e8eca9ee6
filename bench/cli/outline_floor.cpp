// The least any outline run can do, as a process to set the command line against: open the
// font file with FreeType, load and flatten each character's glyph at the em size, and write
// every whole-pixel point of every glyph as a program line (the point limit aside: the run
// flattens every glyph of the text too). No layout, no caches, no checks.
//
//   outline_floor FONT_FILE EM_PIXELS TEXT OUTPUT
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "generation/geometry/curve_flattening.h"
#include "generation/text/utf8_text.h"

namespace {

using scrivafresa::ContourFlattener;
using scrivafresa::PlanePoint;

ContourFlattener& Sink(void* user) {
    return *static_cast<ContourFlattener*>(user);
}
PlanePoint Point(const FT_Vector* v) {
    return {v->x / 64.0, -v->y / 64.0};
}

constexpr FT_Outline_Funcs kFuncs = {
    [](const FT_Vector* to, void* user) {
        Sink(user).MoveTo(Point(to));
        return 0;
    },
    [](const FT_Vector* to, void* user) {
        Sink(user).LineTo(Point(to));
        return 0;
    },
    [](const FT_Vector* control, const FT_Vector* to, void* user) {
        Sink(user).ConicTo(Point(control), Point(to));
        return 0;
    },
    [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        Sink(user).CubicTo(Point(c1), Point(c2), Point(to));
        return 0;
    },
    0,
    0};

void Append(std::string& out, std::string_view words, long x, long y) {
    char number[24];
    out += words;
    out.append(number, std::to_chars(number, number + sizeof number, x).ptr);
    out += " Y";
    out.append(number, std::to_chars(number, number + sizeof number, y).ptr);
    out += "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Set_Char_Size(face, 0, std::atol(argv[2]) * 64, 72, 72) != 0)
        return 1;
    const std::string_view text = argv[3];
    std::string program;
    long pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = scrivafresa::DecodeCharacter(text, i).value_or(0xFFFD);
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
            return 1;
        ContourFlattener flattener(0.2);
        FT_Outline_Decompose(&face->glyph->outline, &kFuncs, &flattener);
        for (const auto& contour : flattener.Contours()) {
            bool first = true;
            for (const PlanePoint& p : contour) {
                Append(program, first ? "G0 X" : "G1 X", std::lround(p.x) + pen, std::lround(p.y));
                first = false;
            }
        }
        pen += std::lround(face->glyph->advance.x / 64.0);
    }
    std::FILE* out = std::fopen(argv[4], "wb");
    if (!out || std::fwrite(program.data(), 1, program.size(), out) != program.size() ||
        std::fclose(out) != 0)
        return 1;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
