#pragma once

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "generation/fonts/glyph_drawing.h"
#include "generation/fonts/plane_point.h"

namespace scrivafresa {

// Collects the contours of a glyph as polylines, turning each curve into straight segments
// that stray from it by at most `tolerance` (in the same units as the points). It stops
// collecting once the contours would hold more than `maxPoints` points, so that a hostile
// outline costs bounded time and memory.
class ContourFlattener {
  public:
    explicit ContourFlattener(double tolerance,
                              std::size_t maxPoints = std::numeric_limits<std::size_t>::max())
        : tolerance_(tolerance), roomLeft_(maxPoints) {}

    void MoveTo(PlanePoint to);
    void LineTo(PlanePoint to);
    void ConicTo(PlanePoint control, PlanePoint to);
    void CubicTo(PlanePoint control1, PlanePoint control2, PlanePoint to);
    // Every step of a drawing in turn, up to the first that would overflow.
    void Follow(const std::vector<CurveStep>& steps);

    // Keeps, from now on, which points each conic and cubic was flattened to (Curves()).
    void KeepCurves() { keepCurves_ = true; }

    const std::vector<std::vector<PlanePoint>>& Contours() const { return contours_; }
    std::vector<std::vector<PlanePoint>> TakeContours() { return std::move(contours_); }
    // One entry per contour; take them before the contours.
    GlyphCurves TakeCurves() {
        curves_.resize(contours_.size());
        return std::move(curves_);
    }
    // More points were asked for than `maxPoints`; the contours hold only the first ones.
    bool Overflowed() const { return overflowed_; }

  private:
    PlanePoint Current() const { return contours_.back().back(); }
    int Segments(double deviationBound) const;
    bool Take(std::size_t points);
    void KeepCurve(std::size_t first, PlanePoint from, const CurveStep& step);

    double tolerance_;
    std::size_t roomLeft_;
    bool overflowed_ = false;
    bool keepCurves_ = false;
    std::vector<std::vector<PlanePoint>> contours_;
    GlyphCurves curves_;  // per contour, when kept
};

}  // namespace scrivafresa
