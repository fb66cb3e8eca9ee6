#include "window/status_figure.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

namespace scrivafresa {

StatusFigure::StatusFigure(QWidget* parent, bool whole) : QLabel(parent), whole_(whole) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A gap after each figure, so that neighbours read apart.
    setContentsMargins(0, 0, 12, 0);
    setVisible(false);
}

void StatusFigure::SetFigure(const QString& text) {
    setText(text);
    UpdateToolTip();
    setVisible(!text.isEmpty());
    updateGeometry();
    update();
}

QString StatusFigure::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize StatusFigure::sizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right(),
                 QLabel::sizeHint().height());
}

QSize StatusFigure::minimumSizeHint() const {
    if (whole_) return sizeHint();
    // Room for a character or two and the ellipsis.
    const QMargins margins = contentsMargins();
    return QSize(
        fontMetrics().horizontalAdvance(QStringLiteral("中中…")) + margins.left() + margins.right(),
        QLabel::minimumSizeHint().height());
}

void StatusFigure::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

void StatusFigure::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void StatusFigure::UpdateToolTip() {
    setToolTip(ShownText() == text() ? QString() : text());
}

}  // namespace scrivafresa
