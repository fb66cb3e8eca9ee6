#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generation/fonts/glyph_drawing.h"

// FreeType's handles stay out of the headers that the rest of the system includes.
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace scrivafresa {

class FreeTypeLibrary {
  public:
    FreeTypeLibrary();  // throws std::runtime_error when FreeType cannot start
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Library Get() const { return library_; }

  private:
    FT_Library library_ = nullptr;
};

// How a renderer fakes a style that the face itself lacks.
struct Synthesis {
    bool embolden = false;
    bool slant = false;
    // 2x2 transform in 16.16 fixed point, applied when `slant` is set.
    long xx = 0x10000, xy = 0, yx = 0, yy = 0x10000;
    bool operator==(const Synthesis&) const = default;
};

// Vertical metrics at one em size, in whole pixels from the top of the cell.
struct CellMetrics {
    int baseline = 0;  // the ascent
    int underlineTop = 0;
    int underlineThickness = 1;
    int strikeOutTop = 0;
    int strikeOutThickness = 1;
};

class FontFace {
  public:
    // Opens face `index` of a font file; empty with `problem` set when it is not a regular file
    // or FreeType cannot read it.
    static std::unique_ptr<FontFace> Open(FT_Library library, const std::string& file, int index,
                                          std::string& problem);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool HasOutlines() const;
    bool IsBold() const;
    bool IsItalic() const;
    std::string Family() const;
    std::string StyleName() const;

    unsigned GlyphIndex(char32_t character) const;  // 0 when the face lacks it

    // The em size in pixels that a window font height asks for: a negative height is the em
    // height itself, a positive one the height of the whole cell.
    int EmPixelsForHeight(int height) const;
    CellMetrics Metrics(int emPixels) const;

    // The FreeType face set to an em size, for a shaper that reads the font itself; null when
    // FreeType cannot take the size.
    FT_Face SizedFace(int emPixels);
    // How much synthetic bold widens each glyph's advance at an em size, in pixels.
    double EmboldenAdvance(int emPixels) const;

    // Loads one glyph at an em size, synthesises the styles asked for and records its curves.
    GlyphDrawing Draw(unsigned glyph, int emPixels, const Synthesis& synthesis);

  private:
    FontFace(FT_Face face, void* mapping, std::size_t mappedSize)
        : face_(face), mapping_(mapping), mappedSize_(mappedSize) {}
    bool SetEmPixels(int emPixels);
    // Loads and synthesises one glyph and records its curves; false when it cannot be loaded.
    bool Load(unsigned glyph, int emPixels, const Synthesis& synthesis, GlyphDrawing& drawing);
    std::int64_t MetricsAdvance(unsigned glyph, int emPixels);

    long EmboldenStrength() const;  // 26.6, at the current size

    FT_Face face_;
    void* mapping_;  // the font file's bytes, which the face reads until it is done
    std::size_t mappedSize_;
    int emPixels_ = 0;
};

}  // namespace scrivafresa
