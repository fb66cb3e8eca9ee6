#pragma once

#include <cmath>
#include <cstdint>

#include "generation/geometry/text_outline.h"
#include "generation/paths/toolpath.h"

namespace scrivafresa {

// Outline points at or beyond this pixel x or y are left out of the program. The paths know
// it too: a glyph wholly beyond it is not worth its paths, and the short order puts what lies
// beyond it last.
inline constexpr std::int32_t kPointLimit = 5000;
// The limit of a job laid out beyond one plain line, which the point cap and the work area
// bound instead: only broken geometry lies this far.
inline constexpr double kNoPointLimit = 1e9;

// Whether a point of the outline is within the limit and so written into the program.
inline bool IsWritten(const OutlinePoint& point) {
    return point.x < kPointLimit && point.y < kPointLimit;
}

// Whether a point of a path is written: within the limit, and not broken (not a number) or far
// out of any glyph, as only broken geometry could be.
inline bool IsWritten(const PathPoint& p, double limit = kPointLimit) {
    constexpr double kFarAway = kNoPointLimit;
    // Not-a-number compares false, so a broken point leaves its path out as well.
    return p.x < limit && p.y < limit && p.x > -kFarAway && p.y > -kFarAway &&
           std::abs(p.depth) < kFarAway;
}

// Whether the path program writes the path: every one of its points is written.
inline bool IsWritten(const ToolPath& path, double limit = kPointLimit) {
    for (const PathPoint& p : path.points)
        if (!IsWritten(p, limit)) return false;
    return true;
}

}  // namespace scrivafresa
