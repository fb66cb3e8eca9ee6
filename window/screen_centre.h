#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace scrivafresa {

// Where a window of `size` stands centred on `screen`: each quotient truncated toward zero and
// never left of or above the screen.
QPoint CentredOrigin(const QRect& screen, QSize size);

// Moves a top-level window so that its outer size, frame included, stands centred on the
// primary screen; without a screen it stays where it is.
void MoveToScreenCentre(QWidget& window, QSize outerSize);

}  // namespace scrivafresa
