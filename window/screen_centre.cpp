#include "window/screen_centre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace scrivafresa {

QPoint CentredOrigin(const QRect& screen, QSize size) {
    const int left = std::max(0, (screen.width() - size.width()) / 2);
    const int top = std::max(0, (screen.height() - size.height()) / 2);
    return screen.topLeft() + QPoint(left, top);
}

void MoveToScreenCentre(QWidget& window, QSize outerSize) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(CentredOrigin(screen->geometry(), outerSize));
}

}  // namespace scrivafresa
