#include "generation/fonts/font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace scrivafresa {
namespace {

// Larger em sizes give nothing that fits a machine's table; they are cut to this.
constexpr int kMaxEmPixels = 20000;
// The em size of a font whose height is 0: the toolkit's usual default.
constexpr int kDefaultEmPixels = 16;

// FreeType outlines have y upward from the baseline; ours grow downward.
PlanePoint FromFreeType(const FT_Vector* v) {
    return {v->x / 64.0, -v->y / 64.0};
}

GlyphDrawing& Sink(void* user) {
    return *static_cast<GlyphDrawing*>(user);
}

int MoveTo(const FT_Vector* to, void* user) {
    Sink(user).steps.push_back({CurveStep::Kind::Move, {}, {}, FromFreeType(to)});
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    Sink(user).steps.push_back({CurveStep::Kind::Line, {}, {}, FromFreeType(to)});
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    Sink(user).steps.push_back(
        {CurveStep::Kind::Conic, FromFreeType(control), {}, FromFreeType(to)});
    return 0;
}
int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    Sink(user).steps.push_back(
        {CurveStep::Kind::Cubic, FromFreeType(control1), FromFreeType(control2), FromFreeType(to)});
    return 0;
}

constexpr FT_Outline_Funcs kOutlineFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};

std::int32_t Round(double v) {
    return static_cast<std::int32_t>(std::lround(v));
}

}  // namespace

FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType cannot start");
}

FreeTypeLibrary::~FreeTypeLibrary() {
    FT_Done_FreeType(library_);
}

std::unique_ptr<FontFace> FontFace::Open(FT_Library library, const std::string& file, int index,
                                         std::string& problem) {
    if (file.empty()) {
        problem = "no font file given";
        return nullptr;
    }
    // Opened without blocking and checked before FreeType sees it: a pipe would wait forever
    // for a writer, and a folder or a device is no font.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot open font file " + file + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem = "cannot use font file " + file + ": " +
                  (S_ISDIR(status.st_mode) ? "a folder, not a regular file" : "not a regular file");
        close(fd);
        return nullptr;
    }
    // The face reads the file through a mapping of the very file just checked.
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    void* mapping = size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    close(fd);
    FT_Face face = nullptr;
    if (mapping == MAP_FAILED ||
        FT_New_Memory_Face(library, static_cast<const FT_Byte*>(mapping),
                           static_cast<FT_Long>(size), index, &face) != 0) {
        if (mapping != MAP_FAILED) munmap(mapping, size);
        problem = "not a font file FreeType reads: " + file;
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(face, mapping, size));
}

FontFace::~FontFace() {
    FT_Done_Face(face_);
    munmap(mapping_, mappedSize_);
}

bool FontFace::HasOutlines() const {
    return FT_IS_SCALABLE(face_) && face_->units_per_EM > 0;
}
bool FontFace::IsBold() const {
    return (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}
bool FontFace::IsItalic() const {
    return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}
std::string FontFace::Family() const {
    return face_->family_name ? face_->family_name : "";
}
std::string FontFace::StyleName() const {
    return face_->style_name ? face_->style_name : "";
}

unsigned FontFace::GlyphIndex(char32_t character) const {
    return FT_Get_Char_Index(face_, character);
}

int FontFace::EmPixelsForHeight(int height) const {
    if (height == 0) return kDefaultEmPixels;
    double em = 0;
    if (height < 0) {
        em = -static_cast<double>(height);
    } else {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        double cell = os2 && os2->version != 0xFFFF
                          ? static_cast<double>(os2->usWinAscent) + os2->usWinDescent
                          : static_cast<double>(face_->ascender) - face_->descender;
        if (cell <= 0) cell = face_->units_per_EM;
        em = std::round(height * static_cast<double>(face_->units_per_EM) / cell);
    }
    return static_cast<int>(std::clamp(em, 1.0, static_cast<double>(kMaxEmPixels)));
}

CellMetrics FontFace::Metrics(int emPixels) const {
    const double scale = static_cast<double>(emPixels) / face_->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const bool hasOs2 = os2 && os2->version != 0xFFFF;
    CellMetrics m;
    m.baseline = Round(
        (hasOs2 ? static_cast<double>(os2->usWinAscent) : static_cast<double>(face_->ascender)) *
        scale);

    m.underlineThickness = std::max(1, Round(face_->underline_thickness * scale));
    const double underlineCentre = m.baseline - face_->underline_position * scale;
    m.underlineTop = Round(underlineCentre - m.underlineThickness / 2.0);

    if (hasOs2 && os2->yStrikeoutSize > 0) {
        m.strikeOutThickness = std::max(1, Round(os2->yStrikeoutSize * scale));
        m.strikeOutTop = m.baseline - Round(os2->yStrikeoutPosition * scale);
    } else {
        m.strikeOutThickness = m.underlineThickness;
        m.strikeOutTop = m.baseline - Round(emPixels * 0.3);
    }
    return m;
}

bool FontFace::SetEmPixels(int emPixels) {
    if (emPixels_ == emPixels) return true;
    if (FT_Set_Char_Size(face_, 0, FT_F26Dot6{emPixels} * 64, 72, 72) != 0) return false;
    emPixels_ = emPixels;
    return true;
}

// The strength a renderer uses for a face that has no bold of its own.
long FontFace::EmboldenStrength() const {
    return FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24;
}

FT_Face FontFace::SizedFace(int emPixels) {
    return SetEmPixels(emPixels) ? face_ : nullptr;
}

double FontFace::EmboldenAdvance(int emPixels) const {
    // The same strength as EmboldenStrength, from the em size rather than the current one.
    const FT_Fixed yScale = FT_DivFix(FT_Long{emPixels} * 64, face_->units_per_EM);
    return static_cast<double>(FT_MulFix(face_->units_per_EM, yScale) / 24) / 64.0;
}

bool FontFace::Load(unsigned glyph, int emPixels, const Synthesis& synthesis,
                    GlyphDrawing& drawing) {
    if (!SetEmPixels(emPixels)) return false;
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;

    long advance = slot->advance.x;
    if (synthesis.embolden) {
        const FT_Pos strength = EmboldenStrength();
        if (FT_Outline_Embolden(&slot->outline, strength) != 0) return false;
        advance += strength;
    }
    if (synthesis.slant) {
        FT_Matrix matrix{synthesis.xx, synthesis.xy, synthesis.yx, synthesis.yy};
        FT_Outline_Transform(&slot->outline, &matrix);
    }
    drawing.advance = std::llround(advance / 64.0);
    drawing.complete = FT_Outline_Decompose(&slot->outline, &kOutlineFuncs, &drawing) == 0;
    return true;
}

// The advance comes from the metrics alone, without loading the glyph.
std::int64_t FontFace::MetricsAdvance(unsigned glyph, int emPixels) {
    FT_Fixed advance = 0;
    return SetEmPixels(emPixels) &&
                   FT_Get_Advance(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP, &advance) ==
                       0
               ? std::llround(advance / 65536.0)
               : 0;
}

GlyphDrawing FontFace::Draw(unsigned glyph, int emPixels, const Synthesis& synthesis) {
    GlyphDrawing drawing;
    drawing.loaded = Load(glyph, emPixels, synthesis, drawing);
    if (!drawing.loaded) drawing.steps.clear();
    // A drawing cut short by a fault may still be refused as too complex before the fault is
    // reached; only then is it known whether the metrics' advance stands in.
    if (!drawing.loaded || !drawing.complete)
        drawing.metricsAdvance = MetricsAdvance(glyph, emPixels);
    return drawing;
}

}  // namespace scrivafresa
