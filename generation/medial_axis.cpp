/*
 * Both the centerline and the V-carve entry points return empty tool paths for any input.
 */
#include "generation/medial_axis.h"

namespace scrivafresa {

ToolPaths CenterlinePaths(const GlyphContours&, const CenterlineSettings&) {
    return {};
}

ToolPaths VCarvePaths(const GlyphContours&, const VCarveSettings&) {
    return {};
}

}  // namespace scrivafresa
