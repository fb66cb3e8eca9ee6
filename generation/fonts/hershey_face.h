#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generation/fonts/font_faces.h"
#include "generation/fonts/hershey_font.h"
#include "generation/fonts/plane_point.h"

namespace scrivafresa {

// A stroke face the project offers by name. The font files carry no names of their own.
struct StrokeFaceName {
    std::string_view name;  // e.g. "Hershey Roman Simplex"
    std::string_view file;  // in kStrokeFontFolder
    bool italic = false;    // drawn slanted already: an italic style adds no slant
};

// Where Debian's hershey-fonts-data puts the stroke fonts.
inline constexpr std::string_view kStrokeFontFolder = "/usr/share/hershey-fonts/";

std::span<const StrokeFaceName> StrokeFaceNames();
// The offered face of that name (letter case aside), or null.
const StrokeFaceName* FindStrokeFace(std::string_view name);
// Whether a font file is a stroke font, by its ".jhf" name.
bool IsStrokeFontFile(std::string_view path);

// A stroke glyph at an em size: open polylines in pixels with sub-pixel precision, relative to
// the pen on the baseline, y downward; and its advance rounded to whole pixels.
struct StrokeGlyph {
    std::vector<std::vector<PlanePoint>> strokes;
    int advance = 0;
};

// A face whose glyphs are open strokes, cut once and never closed back to their start.
// 32 font units make the em; the baseline lies 21 units below the top of the capital H. The
// cell is the em itself (ascent 25/32, descent 7/32), so a positive height, a cell height,
// asks for the same em as the negative one.
class StrokeFace {
  public:
    // Reads a `.jhf` file (at most 1 MiB, a regular file); null with `problem` set otherwise.
    static std::unique_ptr<StrokeFace> Open(const std::string& file, std::string& problem);
    explicit StrokeFace(HersheyFont font);

    bool Has(char32_t character) const;  // characters 32 to 126 that the file gives

    int EmPixelsForHeight(int height) const;
    CellMetrics Metrics(int emPixels) const;

    // A character's advance in whole pixels, as Strokes gives it.
    int Advance(char32_t character, int emPixels) const;

    // A character's strokes (a box of the cap height for one the face lacks), slanted by
    // `slant` (x moves right by slant times the height above the baseline).
    StrokeGlyph Strokes(char32_t character, int emPixels, double slant) const;

  private:
    const HersheyGlyph& Glyph(char32_t character) const;

    HersheyFont font_;
    int baseline_ = 9;  // in font units, y downward
    HersheyGlyph missing_;
};

}  // namespace scrivafresa
