#include "window/preview_image.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "generation/program/program_text.h"
#include "window/font_conversion.h"

namespace scrivafresa {
namespace {

QPen CutterPen(std::uint32_t colorValue, int width) {
    // Round ends, so that the strokes of a contour meet without gaps, as a cutter leaves them.
    return QPen(ColorOf(colorValue), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Zoomed to fit: the mark at X0 Y0 and the longest scale bar, in pixels.
const QColor kOriginMarkColor(0x00, 0x80, 0x00);
constexpr int kOriginMarkRadius = 6;
constexpr double kLongestScaleBar = 120;
// Zoomed to fit: a cut whose half width is at most this many pixels is drawn one pixel wide.
constexpr double kHairlineRadius = 0.75;

// How deep the tool's tip is below the surface at the end of a stroke, in steps of the
// program unit; 0 for a cut at the engraving depth.
std::int64_t DepthOf(const PreviewStroke& stroke) {
    return stroke.depth;
}

// A V-carve cut is shaded by its depth: the deepest in the stroke's own colour, a cut at the
// surface a pale tint of it.
QColor Shaded(std::uint32_t colorValue, double depthShare) {
    const QColor full = ColorOf(colorValue);
    const double weight = 0.3 + 0.7 * std::clamp(depthShare, 0.0, 1.0);
    const auto mix = [weight](int channel) {
        return static_cast<int>(std::lround(255 - (255 - channel) * weight));
    };
    return QColor(mix(full.red()), mix(full.green()), mix(full.blue()));
}

// A cut from `from` to `to` whose width changes along it: the hull of the two end discs. The
// start disc is left out where the previous cut ended with it.
void PaintCut(QPainter& painter, QPointF from, double fromRadius, QPointF to, double toRadius,
              bool startDisc) {
    if (startDisc) painter.drawEllipse(from, fromRadius, fromRadius);
    painter.drawEllipse(to, toRadius, toRadius);
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    if (length <= 0) return;
    const QPointF normal(-along.y() / length, along.x() / length);
    painter.drawPolygon(QPolygonF({from + normal * fromRadius, to + normal * toRadius,
                                   to - normal * toRadius, from - normal * fromRadius}));
}

}  // namespace

QString JobSizeText(const JobExtents& extents, const QString& unit) {
    const auto written = [&extents](std::int64_t steps) {
        char buffer[32];
        return QString::fromLatin1(buffer, WriteFixed(buffer, steps, extents.decimals) - buffer);
    };
    QString text = written(extents.maxX - extents.minX) + QStringLiteral(" × ") +
                   written(extents.maxY - extents.minY);
    if (!unit.isEmpty()) text += QLatin1Char(' ') + unit;
    return text;
}

double RoundScaleLength(double longest) {
    if (!(longest > 0) || !std::isfinite(longest)) return 0;
    const double power = std::pow(10.0, std::floor(std::log10(longest)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= longest * (1 + 1e-12)) return step * power;
    return power;
}

PreviewImage::PreviewImage(QWidget* parent)
    : QWidget(parent), picture_(kWidth, kHeight, QImage::Format_RGB32) {
    picture_.fill(Qt::white);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewImage::SetPenWidth(int width) {
    if (width < 0) return;
    penWidth_ = width;
    // At 1:1 the pen is only the pen of the next run; zoomed to fit it is the width drawn.
    if (fit_) PaintFitted();
}

void PreviewImage::SetVBitAngle(std::optional<double> degrees, double tipWidth) {
    if (degrees && !(*degrees > 0 && *degrees < 180)) return;
    vBitAngle_ = degrees;
    tipWidth_ = degrees && tipWidth > 0 ? tipWidth : 0;
    if (fit_) PaintFitted();
}

void PreviewImage::SetUnits(const PreviewUnits& units) {
    units_ = units;
    if (fit_) PaintFitted();
}

void PreviewImage::SetFitToWindow(bool fit) {
    if (fit == fit_) return;
    fit_ = fit;
    if (fit_) {
        PaintFitted();
        return;
    }
    scaleBar_.reset();
    PaintFrame();
    position_ = strokesStart_;
    PaintActualSize(strokes_);
}

void PreviewImage::ClearPreview() {
    strokes_.clear();
    strokesStart_ = position_;
    if (fit_)
        PaintFitted();
    else
        PaintFrame();
}

void PreviewImage::PaintFrame() {
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    QPen pen = CutterPen(kColorBlack, penWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The frame runs along the picture's edge; the outer half of a wide pen falls outside.
    painter.drawRect(QRect(0, 0, kWidth - 1, kHeight - 1));
    update();
}

void PreviewImage::DrawStrokes(const std::vector<PreviewStroke>& strokes) {
    if (strokes.empty()) return;
    if (strokes_.empty()) strokesStart_ = position_;
    strokes_.insert(strokes_.end(), strokes.begin(), strokes.end());
    if (fit_) {
        position_ = QPoint(strokes.back().x, strokes.back().y);
        PaintFitted();
    } else {
        PaintActualSize(strokes);
    }
}

void PreviewImage::PaintActualSize(const std::vector<PreviewStroke>& strokes) {
    if (strokes.empty()) return;
    QPainter painter(&picture_);
    std::uint32_t color = strokes.front().color;
    painter.setPen(CutterPen(color, penWidth_));
    for (const PreviewStroke& stroke : strokes) {
        if (stroke.color != color) {
            color = stroke.color;
            painter.setPen(CutterPen(color, penWidth_));
        }
        const QPoint target(stroke.x, stroke.y);
        painter.drawLine(position_, target);
        position_ = target;
    }
    update();
}

double PreviewImage::CutWidth(const PreviewStroke& stroke, bool coneWidths) const {
    if (!coneWidths)
        return static_cast<double>(penWidth_) * static_cast<double>(StepsPerUnit(units_.decimals));
    const double halfAngle = *vBitAngle_ * std::numbers::pi / 360.0;
    return 2.0 * static_cast<double>(DepthOf(stroke)) * std::tan(halfAngle) +
           tipWidth_ * static_cast<double>(StepsPerUnit(units_.decimals));
}

void PreviewImage::PaintFitted() {
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(QRect(0, 0, kWidth - 1, kHeight - 1));
    update();
    scaleBar_.reset();
    if (strokes_.empty()) return;

    // Only a run that cuts below the surface was carved with the V-bit: outline and centre-line
    // runs cut at the engraving depth and leave a groove as wide as the cutter.
    const bool coneWidths =
        vBitAngle_ && std::any_of(strokes_.begin(), strokes_.end(), [](const PreviewStroke& s) {
            return s.kind == StrokeKind::Cut && DepthOf(s) > 0;
        });
    // Each stroke as a segment from where the previous one ended (the first from X0 Y0), in
    // steps of the program, with the cut's width at both ends. A travel ends where the tool
    // plunges, so the cut after it starts at the travel's depth; a travel itself cuts nothing.
    struct Segment {
        QPointF from, to;
        double fromWidth = 0, toWidth = 0;
        const PreviewStroke* stroke = nullptr;
    };
    std::vector<Segment> segments;
    segments.reserve(strokes_.size());
    QPointF from(0, 0);
    std::optional<double> widthHere;
    for (const PreviewStroke& stroke : strokes_) {
        const QPointF to(static_cast<double>(stroke.programX),
                         static_cast<double>(stroke.programY));
        const double toWidth = CutWidth(stroke, coneWidths);
        if (stroke.kind == StrokeKind::Travel)
            segments.push_back({from, to, 0, 0, &stroke});
        else
            segments.push_back({from, to, widthHere.value_or(toWidth), toWidth, &stroke});
        from = to;
        widthHere = toWidth;
    }

    // The bounds of everything drawn, X0 Y0 among it.
    double minX = 0, minY = 0, maxX = 0, maxY = 0, deepest = 0;
    const auto take = [&](QPointF point, double width) {
        minX = std::min(minX, point.x() - width / 2);
        maxX = std::max(maxX, point.x() + width / 2);
        minY = std::min(minY, point.y() - width / 2);
        maxY = std::max(maxY, point.y() + width / 2);
    };
    for (const Segment& segment : segments) {
        take(segment.from, segment.fromWidth);
        take(segment.to, segment.toWidth);
        deepest = std::max(deepest, static_cast<double>(DepthOf(*segment.stroke)));
    }
    const double areaWidth = kWidth - 2 * kFitMargin;
    const double areaHeight = kHeight - 2 * kFitMargin - kScaleStrip;
    const double spanX = std::max(maxX - minX, 1.0);
    const double spanY = std::max(maxY - minY, 1.0);
    // Pixels per step of the program, the same across and up, so the aspect is kept.
    const double scale = std::min(areaWidth / spanX, areaHeight / spanY);
    const double left = kFitMargin + (areaWidth - spanX * scale) / 2;
    const double top = kFitMargin + (areaHeight - spanY * scale) / 2;
    const auto at = [&](double x, double y) {
        return QPointF(left + (x - minX) * scale, top + (maxY - y) * scale);
    };
    const auto atPoint = [&](QPointF point) { return at(point.x(), point.y()); };

    const bool shaded = coneWidths;
    bool afterCut = false;
    for (const Segment& segment : segments) {
        const PreviewStroke& stroke = *segment.stroke;
        const bool startDisc = !afterCut;
        afterCut = stroke.kind == StrokeKind::Cut;
        if (stroke.kind == StrokeKind::Travel) {
            // Travel moves cut nothing: a thin line shows where the tool goes.
            painter.setPen(QPen(ColorOf(stroke.color), 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawLine(atPoint(segment.from), atPoint(segment.to));
            continue;
        }
        const QColor color =
            shaded ? Shaded(stroke.color, static_cast<double>(DepthOf(stroke)) / deepest)
                   : ColorOf(stroke.color);
        // At least a pixel wide, so that a hairline cut still shows.
        const double fromRadius = std::max(segment.fromWidth * scale / 2, 0.5);
        const double toRadius = std::max(segment.toWidth * scale / 2, 0.5);
        if (std::max(fromRadius, toRadius) <= kHairlineRadius) {
            // A cut no wider than a pixel is a one-pixel line: discs that small only cost time.
            painter.setPen(QPen(color, 0));
            painter.drawLine(atPoint(segment.from), atPoint(segment.to));
            continue;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        PaintCut(painter, atPoint(segment.from), fromRadius, atPoint(segment.to), toRadius,
                 startDisc);
    }

    const QPointF origin = at(0, 0);
    painter.setPen(QPen(kOriginMarkColor, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(origin - QPointF(kOriginMarkRadius, 0),
                     origin + QPointF(kOriginMarkRadius, 0));
    painter.drawLine(origin - QPointF(0, kOriginMarkRadius),
                     origin + QPointF(0, kOriginMarkRadius));
    painter.drawEllipse(origin, kOriginMarkRadius / 2.0, kOriginMarkRadius / 2.0);

    // The scale bar: a round length in the program's units, below the toolpath, and the job's
    // size beside it.
    const double pixelsPerUnit = scale * static_cast<double>(StepsPerUnit(units_.decimals));
    const double length = RoundScaleLength(kLongestScaleBar / pixelsPerUnit);
    const double barLeft = kFitMargin;
    const double barRight = barLeft + length * pixelsPerUnit;
    const double barY = kHeight - kFitMargin - kScaleStrip / 2.0;
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(barLeft, barY), QPointF(barRight, barY));
    painter.drawLine(QPointF(barLeft, barY - 3), QPointF(barLeft, barY + 3));
    painter.drawLine(QPointF(barRight, barY - 3), QPointF(barRight, barY + 3));
    QString caption = QString::number(length, 'g', 6);
    if (!units_.unit.isEmpty()) caption += QLatin1Char(' ') + units_.unit;
    if (!units_.jobSize.isEmpty()) caption += QStringLiteral("    加工范围 ") + units_.jobSize;
    painter.drawText(QRectF(barRight + 6, barY - 10, kWidth - barRight - 6 - kFitMargin, 20),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    scaleBar_ = ScaleBar{length, barRight - barLeft, caption};
}

void PreviewImage::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // An opaque widget given more room than its picture shows the window's background there,
    // not whatever was drawn before.
    for (const QRect& beyond : QRegion(event->rect()) - QRegion(picture_.rect()))
        painter.fillRect(beyond, palette().window());
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
}

}  // namespace scrivafresa
