#include "window/inlay_profile.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "generation/program/program_text.h"

namespace scrivafresa {

const QColor InlayProfile::kPocketColor(222, 184, 135);
const QColor InlayProfile::kPlugColor(120, 150, 190);

namespace {

QString Length(double value) {
    return QString::fromStdString(ShortestText(std::llround(value * 1000), 3));
}

}  // namespace

InlayProfile::InlayProfile(QWidget* parent) : QWidget(parent) {
    setMinimumSize(340, 260);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

QSize InlayProfile::sizeHint() const {
    return QSize(460, 320);
}

void InlayProfile::SetShape(const InlayProfileShape& shape) {
    shape_ = shape;
    update();
}

void InlayProfile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const InlayProfileShape& s = shape_;
    const InlayDepths& d = s.depths;
    const QString unit = s.unit.isEmpty() ? QString() : QStringLiteral(" ") + s.unit;
    painter.setPen(Qt::black);
    const QRect caption(0, height() - line - 2, width(), line);
    painter.drawText(caption, Qt::AlignCenter,
                     QStringLiteral("V 刀 %1°，刀尖 %2")
                         .arg(Length(s.bitAngle),
                              s.tipWidth > 0 ? Length(s.tipWidth) + unit : QStringLiteral("尖头")));
    if (s.inlay == Inlay::None || !(d.depth > 0)) {
        painter.drawText(rect().adjusted(0, 0, 0, -line), Qt::AlignCenter,
                         QStringLiteral("不镶嵌：选择凹槽或凸块后显示两半的截面"));
        return;
    }
    const bool plug = d.plugStart >= 0;
    // The model, in program units, x across the stroke and y down from the pocket's surface.
    const double t = std::tan(s.bitAngle / 2 * std::numbers::pi / 180);
    const double D = d.depth, G = d.glueGap, S = d.plugStart;
    const double w = 1.1 * D * t + s.tipWidth / 2 + 0.1 * D;  // the letter's half-width
    const double X = w + D * t + 0.15 * D;                    // the boards' half-width shown
    const double board = 0.35 * D;
    const double top = plug ? -D - G - board : -0.2 * D;
    const double bottom = D + board;
    // Room for the marks at both sides and for the caption below.
    const QRectF area(4.5 * line, line / 2.0, width() - 9.0 * line, height() - 2.5 * line);
    const double k = std::min(area.width() / (2 * X), area.height() / (bottom - top));
    const double cx = area.center().x();
    const double cy = area.top() + (area.height() - (bottom - top) * k) / 2 - top * k;
    const auto at = [&](double x, double y) { return QPointF(cx + x * k, cy + y * k); };

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(kPocketColor);
    painter.drawPolygon(QPolygonF({at(-X, 0), at(-w, 0), at(-(w - D * t), D), at(w - D * t, D),
                                   at(w, 0), at(X, 0), at(X, bottom), at(-X, bottom)}));
    const double face = S - G;  // the plug's face, the glue gap above where it would touch
    if (plug) {
        const double floor = -D - G;
        painter.setBrush(kPlugColor);
        painter.drawPolygon(QPolygonF({at(-(w - S * t), face), at(w - S * t, face),
                                       at(w + D * t, floor), at(X, floor), at(X, top), at(-X, top),
                                       at(-X, floor), at(-(w + D * t), floor)}));
    }

    // A mark: a vertical bar from y0 to y1 at x with its name beside it.
    const auto mark = [&](double x, double y0, double y1, const QString& name, bool left) {
        if (std::abs(y1 - y0) * k < 1) return;
        const QPointF a = at(x, y0), b = at(x, y1);
        painter.setPen(QPen(Qt::darkRed, 1));
        painter.drawLine(a, b);
        for (const QPointF& end : {a, b})
            painter.drawLine(end - QPointF(3, 0), end + QPointF(3, 0));
        painter.setPen(Qt::black);
        const double middle = (a.y() + b.y()) / 2;
        const QRectF label =
            left ? QRectF(a.x() - 4.4 * line, middle - line / 2.0, 4.2 * line, line)
                 : QRectF(a.x() + 0.3 * line, middle - line / 2.0, 4.2 * line, line);
        painter.drawText(label, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, name);
    };
    mark(-X, 0, D, QStringLiteral("D %1").arg(Length(D)), true);
    if (!plug) {
        painter.drawText(rect().adjusted(0, line / 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("凸块会从表面以上开始"));
        return;
    }
    // The plug's start, from its face to where its carving began, down the letter's middle.
    mark(0, face, -G, QStringLiteral("S %1").arg(Length(S)), false);
    // Beside the stroke: the gap between the walls, then the room under the face where it
    // would touch, G and F.
    mark(X, -G, 0, QStringLiteral("G %1").arg(Length(G)), false);
    mark(X, S, S + G, QStringLiteral("G"), false);
    mark(X, S + G, D, QStringLiteral("F %1").arg(Length(d.flat)), false);
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    painter.drawLine(at(-(w - S * t), S), at(X, S));
}

}  // namespace scrivafresa
