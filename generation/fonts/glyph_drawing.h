#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generation/fonts/plane_point.h"

namespace scrivafresa {

// One step of a glyph's outline as FreeType's decomposition gives it, after any synthesis:
// a move to a new contour, a line, or a quadratic (conic) or cubic curve to `to`.
struct CurveStep {
    enum class Kind : std::uint8_t { Move, Line, Conic, Cubic };
    Kind kind = Kind::Line;
    PlanePoint control1;  // conic and cubic
    PlanePoint control2;  // cubic
    PlanePoint to;
};

// A curve of a glyph's contour as it was flattened: the contour's points `first` to `last` lie
// on it in order, `from` where it starts and `step` the curve itself. Kept beside the points
// for those who fit arcs to the true curve rather than to its flattening.
struct ContourCurve {
    std::size_t first = 0;
    std::size_t last = 0;
    PlanePoint from;
    CurveStep step;
};

// Per contour of a glyph, its curves in order.
using GlyphCurves = std::vector<std::vector<ContourCurve>>;

// What an outline face draws for one glyph at one em size: its curves in pixels (y down,
// relative to the pen on the baseline), not yet flattened, and its advances.
struct GlyphDrawing {
    std::vector<CurveStep> steps;
    // FreeType loaded the glyph. When it could not, there are no steps and only
    // `metricsAdvance` is known.
    bool loaded = false;
    // The decomposition reached the outline's end; when it did not, `steps` are those before
    // the fault.
    bool complete = false;
    std::int64_t advance = 0;         // whole pixels, as the loaded glyph gives it
    std::int64_t metricsAdvance = 0;  // whole pixels, from the face's metrics alone
};

}  // namespace scrivafresa
