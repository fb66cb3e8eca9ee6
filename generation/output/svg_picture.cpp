#include "generation/output/svg_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "generation/program/program_text.h"

namespace scrivafresa {
namespace {

struct Hundredths {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

void Append(std::string& out, std::int64_t hundredths) {
    char room[32];
    out.append(room, WriteHundredths(room, hundredths));
}

void AppendPoint(std::string& out, char command, Hundredths p) {
    out += command;
    Append(out, p.x);
    out += ' ';
    Append(out, p.y);
}

struct Disc {
    double x = 0, y = 0, r = 0;
};

Hundredths Rounded(double x, double y) {
    return {std::llround(x), std::llround(y)};
}

// A circle as two half arcs, turning the same way as every footprint piece below.
void AppendDisc(std::string& out, const Disc& d) {
    if (d.r <= 0) return;
    const std::int64_t r = std::max<std::int64_t>(1, std::llround(d.r));
    AppendPoint(out, 'M', Rounded(d.x - d.r, d.y));
    for (std::int64_t across : {2 * r, -2 * r}) {
        out += 'a';
        Append(out, r);
        out += ' ';
        Append(out, r);
        out += " 0 1 0 ";
        Append(out, across);
        out += " 0";
    }
    out += 'Z';
}

// What the bit cuts between two discs whose radius changes evenly along the way: the two discs
// and the quadrilateral between their outer tangents (together, their convex hull).
void AppendFootprint(std::string& out, const Disc& a, const Disc& b) {
    AppendDisc(out, b);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double d = std::hypot(dx, dy);
    if (d <= std::abs(a.r - b.r)) return;  // one disc holds the other
    const double ux = dx / d, uy = dy / d;
    const double c = (a.r - b.r) / d, s = std::sqrt(std::max(0.0, 1 - c * c));
    const double lx = ux * c - uy * s, ly = uy * c + ux * s;  // towards one tangent
    const double rx = ux * c + uy * s, ry = uy * c - ux * s;  // towards the other
    Hundredths corners[4] = {
        Rounded(a.x + a.r * lx, a.y + a.r * ly), Rounded(b.x + b.r * lx, b.y + b.r * ly),
        Rounded(b.x + b.r * rx, b.y + b.r * ry), Rounded(a.x + a.r * rx, a.y + a.r * ry)};
    // Same turning as the discs (clockwise in the path's own numbers), so that the nonzero
    // fill unites every piece instead of cancelling overlaps.
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const Hundredths p = corners[i], q = corners[(i + 1) % 4];
        area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    if (area > 0) std::swap(corners[1], corners[3]);
    AppendPoint(out, 'M', corners[0]);
    for (int i = 1; i < 4; ++i) AppendPoint(out, 'L', corners[i]);
    out += 'Z';
}

// A program written in finer steps is drawn to the hundredth.
std::int64_t InHundredths(std::int64_t steps, int decimals) {
    if (decimals <= 2) return steps;
    const double unit = static_cast<double>(StepsPerUnit(decimals - 2));
    return std::llround(static_cast<double>(steps) / unit);
}

}  // namespace

std::string DrawToolpathSvg(const EngravingProgram& program, double vBitAngle, double tipWidth) {
    std::string travel;
    std::string cuts;
    std::string carved;
    // Radius at the surface per hundredth of depth.
    const double spread = vBitAngle > 0 ? std::tan(vBitAngle / 2 * std::numbers::pi / 180) : 0;
    const double halfTip = spread > 0 && tipWidth > 0 ? tipWidth * 50 : 0;  // hundredths
    Hundredths at;  // the machine starts at the program origin
    Disc tip;
    Hundredths low, high;
    double widest = 0;
    for (const PreviewStroke& stroke : program.strokes) {
        // The program's own coordinates, exact at any scale, unlike the preview's pixels.
        const Hundredths to{InHundredths(stroke.programX, program.decimals),
                            InHundredths(stroke.programY, program.decimals)};
        const Disc reach{
            static_cast<double>(to.x), static_cast<double>(to.y),
            static_cast<double>(InHundredths(stroke.depth, program.decimals)) * spread + halfTip};
        if (stroke.kind == StrokeKind::Travel) {
            AppendPoint(travel, 'M', at);
            AppendPoint(travel, 'L', to);
            AppendPoint(cuts, 'M', to);
            // The plunge already cuts where the bit goes down.
            AppendDisc(carved, reach);
        } else {
            AppendPoint(cuts, 'L', to);
            if (spread > 0 && (tip.r > 0 || reach.r > 0)) AppendFootprint(carved, tip, reach);
        }
        tip = reach;
        widest = std::max(widest, reach.r);
        at = to;
        low = {std::min(low.x, at.x), std::min(low.y, at.y)};
        high = {std::max(high.x, at.x), std::max(high.y, at.y)};
    }
    const std::int64_t overhang = static_cast<std::int64_t>(std::ceil(widest));
    low = {low.x - overhang, low.y - overhang};
    high = {high.x + overhang, high.y + overhang};

    // A margin of a twentieth of the drawing keeps the outermost strokes fully in view.
    const std::int64_t width = high.x - low.x;
    const std::int64_t height = high.y - low.y;
    const std::int64_t margin =
        width == 0 && height == 0 ? 100 : std::max<std::int64_t>(1, std::max(width, height) / 20);

    // The group flips Y, so the picture's numbers are the program's own.
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";
    Append(svg, low.x - margin);
    svg += ' ';
    Append(svg, -(high.y + margin));
    svg += ' ';
    Append(svg, width + 2 * margin);
    svg += ' ';
    Append(svg, height + 2 * margin);
    svg +=
        "\">\n<g transform=\"scale(1,-1)\" fill=\"none\" stroke-linecap=\"round\" "
        "stroke-linejoin=\"round\">\n";
    const auto path = [&svg](std::string_view color, const std::string& data) {
        if (data.empty()) return;
        svg += "<path stroke=\"";
        svg += color;
        svg += "\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" d=\"";
        svg += data;
        svg += "\"/>\n";
    };
    if (!carved.empty()) {
        svg += "<path fill=\"#ff0000\" fill-opacity=\"0.3\" stroke=\"none\" d=\"";
        svg += carved;
        svg += "\"/>\n";
    }
    path("#0000ff", travel);
    path("#ff0000", cuts);
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace scrivafresa
