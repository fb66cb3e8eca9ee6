/*
 * Splits each glyph's cuts into passes that step down by at most `stepDown`. A glyph is a run of
 * consecutive paths with one character. A run needing one pass is copied as it is. Otherwise the
 * run's passes share one new group, numbered above every group in the input, and are emitted pass
 * by pass: each path is capped at k·stepDown until its own last pass.
 */
#include "generation/paths/depth_passes.h"

#include <algorithm>
#include <cmath>

namespace scrivafresa {
namespace {

double DeepestOf(const ToolPath& path) {
    // Only Varying paths count toward depth; any other path reports 0 and so needs one pass.
    if (path.depth != PathDepth::Varying) return 0;
    double deepest = 0;
    for (const PathPoint& p : path.points) deepest = std::max(deepest, p.depth);
    return deepest;
}

// How many passes reach `depth`; a depth a rounding above a whole number of steps takes no
// pass of its own.
int PassesTo(double depth, double stepDown) {
    // The epsilon keeps rounding error from adding a pass: depth 3.0000000001 with step 1 gives 3.
    // Depth 0 still gives 1.
    return std::max(1, static_cast<int>(std::ceil(depth / stepDown - 1e-9)));
}

}  // namespace

ToolPaths InDepthPasses(const ToolPaths& paths, double stepDown) {
    // A step that is not above 0, is NaN or is infinite returns the paths unchanged.
    if (!(stepDown > 0) || !std::isfinite(stepDown)) return paths;
    int group = 0;
    for (const ToolPath& path : paths) group = std::max(group, path.group);
    ToolPaths passes;
    passes.reserve(paths.size());
    for (std::size_t first = 0; first < paths.size();) {
        std::size_t end = first + 1;
        while (end < paths.size() && paths[end].character == paths[first].character) ++end;
        int glyphPasses = 1;
        for (std::size_t i = first; i < end; ++i)
            glyphPasses = std::max(glyphPasses, PassesTo(DeepestOf(paths[i]), stepDown));
        if (glyphPasses == 1) {
            passes.insert(passes.end(), paths.begin() + static_cast<std::ptrdiff_t>(first),
                          paths.begin() + static_cast<std::ptrdiff_t>(end));
            first = end;
            continue;
        }
        ++group;
        for (int k = 1; k <= glyphPasses; ++k) {
            const double floor = k * stepDown;
            for (std::size_t i = first; i < end; ++i) {
                const ToolPath& path = paths[i];
                // A path that is not Varying takes the glyph's last pass, so it is cut once, at
                // the end.
                const int own = path.depth == PathDepth::Varying
                                    ? PassesTo(DeepestOf(path), stepDown)
                                    : glyphPasses;
                if (k > own) continue;
                ToolPath& pass = passes.emplace_back(path);
                pass.group = group;
                if (k == own) continue;  // the path as given
                for (PathPoint& p : pass.points) p.depth = std::min(p.depth, floor);
            }
        }
        first = end;
    }
    return passes;
}

}  // namespace scrivafresa
