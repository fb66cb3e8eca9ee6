// Shows the window on the display it is given, types a text, presses Generate and saves what
// the screen then shows of the window: once as the window starts, and with VCARVE.png given,
// once more after a V-carve run with the preview zoomed to fit. The README's screenshots come
// from it, under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" window_screenshot docs/window-after-a-run.png
//       docs/window-vcarve-fitted.png
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cstdio>

#include "window/application.h"
#include "window/bench_window.h"

namespace {

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

bool Shoot(const QWidget& window, const char* file) {
    const QRect frame = window.frameGeometry();
    const QPixmap shot =
        window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.save(QString::fromLocal8Bit(file))) return true;
    std::fprintf(stderr, "window_screenshot: cannot write %s\n", file);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: window_screenshot OUTPUT.png [VCARVE.png]\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    scrivafresa::PrepareApplication(application);
    scrivafresa::WindowServices services = scrivafresa::DesktopServices();
    services.holdSplash = [](std::chrono::milliseconds) {};
    scrivafresa::BenchWindow window(std::move(services));
    window.show();
    Settle(500);

    scrivafresa::TForm1& form = *window.Form1;
    form.TestoDaScrivere->setText(QStringLiteral("Scrivafresa 雕刻"));
    form.Generate->click();
    form.WaitForRuns();
    Settle(500);
    if (!Shoot(window, argv[1])) return 1;
    if (argc == 2) return 0;

    window.VCarve->trigger();
    window.FitToWindow->trigger();
    form.Generate->click();
    form.WaitForRuns();
    Settle(500);
    return Shoot(window, argv[2]) ? 0 : 1;
}
