#pragma once

// Glyph regions and cuts drawn on one fine grid, so that shapes can be compared by area and by
// the worst distance between them.

#include <string>
#include <vector>

#include "generation/fonts/font_faces.h"
#include "generation/paths/medial_axis.h"
#include "tests/support/test_fonts.h"

namespace scrivafresa::test_support {

// The shape tests' em size.
inline constexpr int kEm = 100;

// The sub-pixel contours of one character of a font file; empty when it cannot be traced.
GlyphContours TraceGlyph(const std::string& file, int face, char32_t character, int emPixels,
                         const Synthesis& synthesis = {}, double tolerance = 0.1);

struct RasterBounds {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
};

RasterBounds BoundsOf(const GlyphContours& contours, double margin);

class Raster {
  public:
    Raster(const RasterBounds& bounds, double cell);

    // The nonzero fill of the contours, sampled at each cell's centre.
    void FillContours(const GlyphContours& contours);
    // Every disc of radius growing linearly from `ra` at `a` to `rb` at `b`.
    void FillSweep(PlanePoint a, double ra, PlanePoint b, double rb);
    // The surface a path cuts, each point's disc having the radius `radius` gives it.
    template <typename Radius>
    void FillPath(const ToolPath& path, Radius&& radius) {
        const auto& p = path.points;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const bool last = i + 1 == p.size();
            if (last && !path.closed) {
                if (p.size() == 1)
                    FillSweep({p[i].x, p[i].y}, radius(p[i]), {p[i].x, p[i].y}, radius(p[i]));
                break;
            }
            const PathPoint& q = last ? p.front() : p[i + 1];
            FillSweep({p[i].x, p[i].y}, radius(p[i]), {q.x, q.y}, radius(q));
        }
    }

    double Cell() const { return cell_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool At(int i, int j) const { return on_[static_cast<std::size_t>(j) * width_ + i] != 0; }
    std::size_t Count() const;
    // For each cell, its distance in pixels to the nearest filled cell (8-neighbour chamfer).
    std::vector<float> DistanceField() const;

  private:
    double x0_, y0_, cell_;
    int width_, height_;
    std::vector<unsigned char> on_;
};

// How a cut surface matches a region: the fraction of the region cut, the area cut outside it
// against the region's area, and the worst distance in pixels from a missed cell of the region
// to the cut, and from a cell cut outside to the region.
struct ShapeMatch {
    double covered = 0;
    double outside = 0;
    double worstMissed = 0;
    double worstOutside = 0;
};

ShapeMatch Compare(const Raster& region, const Raster& cut);

// Distance from a point to the nearest contour segment, and whether the nonzero fill holds it.
double DistanceToOutline(const GlyphContours& contours, PlanePoint p);
bool InsideContours(const GlyphContours& contours, PlanePoint p);

}  // namespace scrivafresa::test_support
