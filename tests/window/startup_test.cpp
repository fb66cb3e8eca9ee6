// Start-up: the splash alone on the screen for its wait, then the window, centred.
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "tests/window/desktop_stand_in.h"
#include "window/screen_centre.h"
#include "window/splash.h"

namespace scrivafresa {

using namespace test_support;

namespace {

std::vector<QWidget*> SplashWindows() {
    std::vector<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("FrmSplash")) found.push_back(window);
    return found;
}

TEST_F(WindowTest, SplashIsShownAloneAndCentredForItsWaitThenTheWindowComesUpCentred) {
    QPointer<QWidget> splash;
    bool formVisibleDuringWait = true;
    QPoint splashAt;
    QSize logo;
    // Runs during the wait while the splash is up, so it captures what a later check could no
    // longer see.
    desktop.whileSplashShows = [&] {
        const std::vector<QWidget*> windows = SplashWindows();
        ASSERT_EQ(windows.size(), 1u);
        splash = windows.front();
        EXPECT_TRUE(splash->isVisible());
        // On the screen before the wait begins.
        EXPECT_TRUE(splash->windowHandle() && splash->windowHandle()->isExposed());
        EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(splash->size(), QSize(602, 319));
        splashAt = splash->pos();
        logo = static_cast<TFrmSplash*>(splash.data())->Image1->pixmap().size();
        formVisibleDuringWait = form->isVisible();
    };
    ASSERT_TRUE(SplashWindows().empty());
    form->show();

    ASSERT_EQ(desktop.splashWaits.size(), 1u);
    EXPECT_EQ(desktop.splashWaits[0], std::chrono::milliseconds(5000));
    EXPECT_FALSE(formVisibleDuringWait);
    // On a 1280 x 1024 screen.
    EXPECT_EQ(splashAt, QPoint(339, 352));
    EXPECT_EQ(logo, QSize(603, 319));
    // The QPointer is null, so the splash was destroyed once the wait ended.
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(SplashWindows().empty());

    EXPECT_TRUE(form->isVisible());
    // (1280 − 800) / 2 = 240 and (1024 − 600) / 2 = 212.
    EXPECT_EQ(form->pos(), QPoint(240, 212));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

TEST_F(WindowTest, SplashComesBackOnlyWhenTheWindowWasHidden) {
    form->show();
    form->showMinimized();
    // Minimising and restoring is not a new show from hidden, so no second splash appears.
    form->showNormal();
    EXPECT_EQ(desktop.splashWaits.size(), 1u);
    form->hide();
    form->show();
    EXPECT_EQ(desktop.splashWaits.size(), 2u);
    EXPECT_EQ(form->pos(), QPoint(240, 212));
}

TEST(CentredOrigin, CentresAndNeverGoesLeftOrAboveTheScreen) {
    struct Case {
        QRect screen;
        QSize window;
        QPoint origin;
    };
    for (const Case& c : {
             Case{{0, 0, 1280, 1024}, {602, 319}, {339, 352}},
             Case{{0, 0, 1280, 1024}, {800, 600}, {240, 212}},
             Case{{0, 0, 1281, 1025}, {800, 600}, {240, 212}},
             Case{{0, 0, 603, 320}, {602, 319}, {0, 0}},
             Case{{0, 0, 500, 300}, {602, 319}, {0, 0}},
             Case{{0, 0, 640, 200}, {602, 319}, {19, 0}},
             Case{{1920, 0, 1280, 1024}, {800, 600}, {2160, 212}},
         }) {
        EXPECT_EQ(CentredOrigin(c.screen, c.window), c.origin)
            << c.screen.width() << "x" << c.screen.height();
    }
}

// Starts the program with no display to open a window on.
void StartWithoutADisplay(QProcess& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these removed, nothing in the environment names a display or a platform plugin for the
    // program to use.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SCRIVAFRESA_PROGRAM), arguments);
}

TEST(Program, WithoutADisplaySaysSoAndEnds) {
    QProcess program;
    StartWithoutADisplay(program, {});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Status 1 with a normal exit: the program ends by its own choice and does not crash.
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("no display"));
}

// The version and the usage are answered without a display, for the shell, the package tools
// and the manual page; any other argument is no reason to skip the display check.
TEST(Program, AnswersVersionAndHelpWithoutADisplay) {
    struct Case {
        QStringList arguments;
        int status;
        QByteArray outputStart;
    };
    for (const Case& c : {
             Case{{QStringLiteral("--version")}, 0, "scrivafresa " SCRIVAFRESA_VERSION "\n"},
             Case{{QStringLiteral("--help")}, 0, "Usage: scrivafresa [--help | --version]\n"},
             Case{{QStringLiteral("-h")}, 0, "Usage: scrivafresa [--help | --version]\n"},
             Case{{QStringLiteral("--version"), QStringLiteral("--help")}, 1, ""},
             Case{{QStringLiteral("name.gc")}, 1, ""},
         }) {
        QProcess program;
        StartWithoutADisplay(program, c.arguments);
        ASSERT_TRUE(program.waitForFinished(10000));
        const QByteArray output = program.readAllStandardOutput();
        EXPECT_EQ(program.exitCode(), c.status) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(output.startsWith(c.outputStart)) << output.toStdString();
        if (c.status == 0) {
            EXPECT_TRUE(program.readAllStandardError().isEmpty());
            EXPECT_TRUE(output.endsWith("\n"));
        } else {
            EXPECT_TRUE(output.isEmpty());
        }
    }
}

}  // namespace
}  // namespace scrivafresa
