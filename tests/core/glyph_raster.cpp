#include "tests/core/glyph_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "generation/paths/outline_source.h"

namespace scrivafresa::test_support {

GlyphContours TraceGlyph(const std::string& file, int face, char32_t character, int emPixels,
                         const Synthesis& synthesis, double tolerance) {
    static FreeTypeLibrary library;
    std::string problem;
    const auto font = FontFace::Open(library.Get(), file, face, problem);
    GlyphContours contours;
    if (!font) return contours;
    const unsigned glyph = font->GlyphIndex(character);
    if (glyph == 0) return contours;
    if (!TraceGlyphContours(*font, glyph, emPixels, synthesis, tolerance, kMaxGlyphPoints,
                            contours))
        contours.clear();
    return contours;
}

RasterBounds BoundsOf(const GlyphContours& contours, double margin) {
    RasterBounds b{1e300, 1e300, -1e300, -1e300};
    for (const auto& contour : contours) {
        for (const PlanePoint& p : contour) {
            b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
            b.minY = std::min(b.minY, p.y), b.maxY = std::max(b.maxY, p.y);
        }
    }
    if (b.minX > b.maxX) b = {};
    return {b.minX - margin, b.minY - margin, b.maxX + margin, b.maxY + margin};
}

Raster::Raster(const RasterBounds& bounds, double cell)
    : x0_(bounds.minX),
      y0_(bounds.minY),
      cell_(cell),
      width_(std::max(1, static_cast<int>(std::ceil((bounds.maxX - bounds.minX) / cell)))),
      height_(std::max(1, static_cast<int>(std::ceil((bounds.maxY - bounds.minY) / cell)))),
      on_(static_cast<std::size_t>(width_) * height_, 0) {}

void Raster::FillContours(const GlyphContours& contours) {
    std::vector<std::pair<double, int>> crossings;
    for (int j = 0; j < height_; ++j) {
        const double y = y0_ + (j + 0.5) * cell_;
        crossings.clear();
        for (const auto& contour : contours) {
            for (std::size_t k = 0; k < contour.size(); ++k) {
                const PlanePoint& a = contour[k];
                const PlanePoint& b = contour[(k + 1) % contour.size()];
                if ((a.y <= y) == (b.y <= y)) continue;
                const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                crossings.push_back({x, b.y > a.y ? 1 : -1});
            }
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].second;
            if (winding == 0) continue;
            const int from =
                std::max(0, static_cast<int>(std::ceil((crossings[k].first - x0_) / cell_ - 0.5)));
            const int to = std::min(
                width_ - 1,
                static_cast<int>(std::floor((crossings[k + 1].first - x0_) / cell_ - 0.5)));
            for (int i = from; i <= to; ++i) on_[static_cast<std::size_t>(j) * width_ + i] = 1;
        }
    }
}

// A point is in the sweep when |x - c(t)|^2 <= r(t)^2 for some t in [0, 1]: a quadratic in t.
void Raster::FillSweep(PlanePoint a, double ra, PlanePoint b, double rb) {
    ra = std::max(ra, 0.0);
    rb = std::max(rb, 0.0);
    const double r = std::max(ra, rb);
    const int i0 =
        std::max(0, static_cast<int>(std::floor((std::min(a.x, b.x) - r - x0_) / cell_)));
    const int i1 =
        std::min(width_ - 1, static_cast<int>(std::ceil((std::max(a.x, b.x) + r - x0_) / cell_)));
    const int j0 =
        std::max(0, static_cast<int>(std::floor((std::min(a.y, b.y) - r - y0_) / cell_)));
    const int j1 =
        std::min(height_ - 1, static_cast<int>(std::ceil((std::max(a.y, b.y) + r - y0_) / cell_)));
    const double dx = b.x - a.x, dy = b.y - a.y, dr = rb - ra;
    const double qa = dx * dx + dy * dy - dr * dr;
    for (int j = j0; j <= j1; ++j) {
        const double py = y0_ + (j + 0.5) * cell_ - a.y;
        for (int i = i0; i <= i1; ++i) {
            unsigned char& cell = on_[static_cast<std::size_t>(j) * width_ + i];
            if (cell) continue;
            const double px = x0_ + (i + 0.5) * cell_ - a.x;
            auto g = [&](double t) {
                const double ex = px - t * dx, ey = py - t * dy, rr = ra + t * dr;
                return ex * ex + ey * ey - rr * rr;
            };
            double best = std::min(g(0), g(1));
            if (qa > 0) {
                const double t = (px * dx + py * dy + ra * dr) / qa;
                if (t > 0 && t < 1) best = std::min(best, g(t));
            }
            if (best <= 0) cell = 1;
        }
    }
}

std::size_t Raster::Count() const {
    return std::count(on_.begin(), on_.end(), 1);
}

std::vector<float> Raster::DistanceField() const {
    const float far = std::numeric_limits<float>::max() / 4;
    const float straight = static_cast<float>(cell_);
    const float diagonal = static_cast<float>(cell_ * std::sqrt(2.0));
    std::vector<float> d(on_.size());
    for (std::size_t k = 0; k < on_.size(); ++k) d[k] = on_[k] ? 0.0f : far;
    auto at = [&](int i, int j) -> float& { return d[static_cast<std::size_t>(j) * width_ + i]; };
    for (int j = 0; j < height_; ++j) {
        for (int i = 0; i < width_; ++i) {
            float& v = at(i, j);
            if (i > 0) v = std::min(v, at(i - 1, j) + straight);
            if (j > 0) {
                v = std::min(v, at(i, j - 1) + straight);
                if (i > 0) v = std::min(v, at(i - 1, j - 1) + diagonal);
                if (i + 1 < width_) v = std::min(v, at(i + 1, j - 1) + diagonal);
            }
        }
    }
    for (int j = height_ - 1; j >= 0; --j) {
        for (int i = width_ - 1; i >= 0; --i) {
            float& v = at(i, j);
            if (i + 1 < width_) v = std::min(v, at(i + 1, j) + straight);
            if (j + 1 < height_) {
                v = std::min(v, at(i, j + 1) + straight);
                if (i + 1 < width_) v = std::min(v, at(i + 1, j + 1) + diagonal);
                if (i > 0) v = std::min(v, at(i - 1, j + 1) + diagonal);
            }
        }
    }
    return d;
}

ShapeMatch Compare(const Raster& region, const Raster& cut) {
    ShapeMatch match;
    const std::vector<float> toCut = cut.DistanceField();
    const std::vector<float> toRegion = region.DistanceField();
    std::size_t inside = 0, covered = 0, outside = 0;
    for (int j = 0; j < region.Height(); ++j) {
        for (int i = 0; i < region.Width(); ++i) {
            const std::size_t k = static_cast<std::size_t>(j) * region.Width() + i;
            const bool in = region.At(i, j), cutHere = cut.At(i, j);
            inside += in;
            covered += in && cutHere;
            outside += cutHere && !in;
            if (in && !cutHere) match.worstMissed = std::max<double>(match.worstMissed, toCut[k]);
            if (cutHere && !in)
                match.worstOutside = std::max<double>(match.worstOutside, toRegion[k]);
        }
    }
    if (inside > 0) {
        match.covered = static_cast<double>(covered) / inside;
        match.outside = static_cast<double>(outside) / inside;
    }
    return match;
}

double DistanceToOutline(const GlyphContours& contours, PlanePoint p) {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& contour : contours) {
        for (std::size_t k = 0; k < contour.size(); ++k) {
            const PlanePoint& a = contour[k];
            const PlanePoint& b = contour[(k + 1) % contour.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            const double t =
                length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0)
                            : 0;
            best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
        }
    }
    return best;
}

bool InsideContours(const GlyphContours& contours, PlanePoint p) {
    int winding = 0;
    for (const auto& contour : contours) {
        for (std::size_t k = 0; k < contour.size(); ++k) {
            const PlanePoint& a = contour[k];
            const PlanePoint& b = contour[(k + 1) % contour.size()];
            if ((a.y <= p.y) == (b.y <= p.y)) continue;
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > p.x) winding += b.y > a.y ? 1 : -1;
        }
    }
    return winding != 0;
}

}  // namespace scrivafresa::test_support
