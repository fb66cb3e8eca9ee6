#include "window/splash.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QWindow>

#include "window/screen_centre.h"

namespace scrivafresa {

TFrmSplash::TFrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), Image1(new QLabel(this)) {
    setObjectName(QStringLiteral("FrmSplash"));
    setWindowTitle(QStringLiteral("FrmSplash"));
    setFixedSize(kSize);
    // The logo is one column wider than the window; it is shown unscaled from its top-left
    // corner, so that column is cut off.
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kSize.width(), kSize.height());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/scrivafresa/splash-logo.png")));
}

void TFrmSplash::ShowCentred() {
    MoveToScreenCentre(*this, kSize);
    show();
    raise();
    // The window system maps the window a moment after show(); the logo can only reach the
    // screen once it is exposed. Only window-system events are handled while waiting.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace scrivafresa
