#include "generation/paths/fill_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "generation/geometry/glyph_region.h"

namespace scrivafresa {
namespace {

// The scan lines run along `along`; `across` steps from one to the next. The text's frame has
// y downward, so an angle counterclockwise with Y up turns the other way here.
struct HatchFrame {
    double alongX, alongY, acrossX, acrossY;
};

HatchFrame FrameOf(double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const double c = std::cos(a), s = -std::sin(a);
    return {c, s, -s, c};
}

struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    bool Empty() const { return low > high; }
};

// The glyph's extent along the frame's two directions, in pixels of the text's frame.
void Extent(const PlacedGlyph& glyph, const HatchFrame& f, Span& along, Span& across) {
    if (!glyph.contours) return;
    for (const auto& contour : *glyph.contours)
        for (const PlanePoint& p : contour) {
            const double x = p.x + glyph.pen, y = p.y + glyph.baseline;
            if (!std::isfinite(x) || !std::isfinite(y)) continue;
            const double a = x * f.alongX + y * f.alongY, c = x * f.acrossX + y * f.acrossY;
            along.low = std::min(along.low, a), along.high = std::max(along.high, a);
            across.low = std::min(across.low, c), across.high = std::max(across.high, c);
        }
}

// The first and last scan line (in whole spacings from the origin) crossing the span.
std::pair<double, double> LinesAcross(const Span& across, double spacing) {
    return {std::ceil(across.low / spacing), std::floor(across.high / spacing)};
}

struct Piece {
    double line;      // which scan line, in whole spacings
    double from, to;  // along the line
};

// The lines may lie far closer together than the region's integer steps: they are clipped on a
// grid this much finer, far inside Clipper's range.
constexpr double kHatchScale = kRegionScale * 256;

ToolPath PathOf(const Piece& piece, double spacing, const HatchFrame& f, std::size_t character) {
    ToolPath path;
    path.character = character;
    const double c = piece.line * spacing;
    for (double a : {piece.from, piece.to})
        path.points.push_back({a * f.alongX + c * f.acrossX, a * f.alongY + c * f.acrossY, 0});
    return path;
}

void HatchGlyph(const PlacedGlyph& glyph, const HatchSettings& hatch, const HatchFrame& f,
                ToolPaths& paths) {
    Span along, across;
    Extent(glyph, f, along, across);
    if (along.Empty()) return;
    const auto [first, last] = LinesAcross(across, hatch.spacing);
    if (first > last) return;
    // The region in the text's frame, where the lines are laid.
    GlyphContours placed = *glyph.contours;
    for (auto& contour : placed)
        for (PlanePoint& p : contour) p.x += glyph.pen, p.y += glyph.baseline;
    RegionPolygons region = MergeContours(placed);
    if (region.empty()) return;
    for (auto& polygon : region)
        for (ClipperLib::IntPoint& p : polygon) p.X *= 256, p.Y *= 256;

    // Each line reaches a pixel past the glyph at both ends, so the region clips both.
    const double from = along.low - 1, to = along.high + 1;
    ClipperLib::Paths lines;
    for (double k = first; k <= last; ++k) {
        const double c = k * hatch.spacing;
        auto point = [&](double a) {
            return ClipperLib::IntPoint(std::llround((a * f.alongX + c * f.acrossX) * kHatchScale),
                                        std::llround((a * f.alongY + c * f.acrossY) * kHatchScale));
        };
        lines.push_back({point(from), point(to)});
    }
    ClipperLib::PolyTree clipped;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(lines, ClipperLib::ptSubject, false);
        clipper.AddPaths(region, ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctIntersection, clipped, ClipperLib::pftNonZero,
                        ClipperLib::pftNonZero);
    } catch (const ClipperLib::clipperException&) {
        return;  // a degenerate region: nothing to fill
    }
    ClipperLib::Paths open;
    ClipperLib::OpenPathsFromPolyTree(clipped, open);

    std::vector<Piece> pieces;
    pieces.reserve(open.size());
    for (const ClipperLib::Path& piece : open) {
        if (piece.size() < 2) continue;
        const auto along = [&](const ClipperLib::IntPoint& p) {
            return (static_cast<double>(p.X) * f.alongX + static_cast<double>(p.Y) * f.alongY) /
                   kHatchScale;
        };
        const auto acrossOf = [&](const ClipperLib::IntPoint& p) {
            return (static_cast<double>(p.X) * f.acrossX + static_cast<double>(p.Y) * f.acrossY) /
                   kHatchScale;
        };
        const double a = along(piece.front()), b = along(piece.back());
        if (a == b) continue;
        pieces.push_back(
            {std::round(acrossOf(piece.front()) / hatch.spacing), std::min(a, b), std::max(a, b)});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) {
        return x.line != y.line ? x.line < y.line : x.from < y.from;
    });
    // Back and forth: every other line of the glyph runs the other way, its pieces too.
    bool forward = true;
    for (std::size_t start = 0; start < pieces.size();) {
        std::size_t end = start;
        while (end < pieces.size() && pieces[end].line == pieces[start].line) ++end;
        if (forward) {
            for (std::size_t k = start; k < end; ++k)
                paths.push_back(PathOf(pieces[k], hatch.spacing, f, glyph.character));
        } else {
            for (std::size_t k = end; k-- > start;) {
                Piece backwards = pieces[k];
                std::swap(backwards.from, backwards.to);
                paths.push_back(PathOf(backwards, hatch.spacing, f, glyph.character));
            }
        }
        forward = !forward;
        start = end;
    }
}

}  // namespace

std::size_t HatchLineCount(const PlacedGlyphs& glyphs, const HatchSettings& hatch) {
    if (!(hatch.spacing > 0)) return 0;
    const HatchFrame f = FrameOf(hatch.angle);
    double count = 0;
    for (const PlacedGlyph& glyph : glyphs) {
        Span along, across;
        Extent(glyph, f, along, across);
        if (along.Empty()) continue;
        const auto [first, last] = LinesAcross(across, hatch.spacing);
        if (first <= last) count += last - first + 1;
    }
    // Far past the cap the count only says how far: it saturates well inside its type.
    return static_cast<std::size_t>(std::min(count, 1e15));
}

ToolPaths HatchPaths(const PlacedGlyphs& glyphs, const HatchSettings& hatch) {
    ToolPaths paths;
    if (!(hatch.spacing > 0)) return paths;
    const HatchFrame f = FrameOf(hatch.angle);
    for (const PlacedGlyph& glyph : glyphs) HatchGlyph(glyph, hatch, f, paths);
    return paths;
}

}  // namespace scrivafresa
