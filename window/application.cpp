#include "window/application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "window/bench_window.h"
#include "window/window_services.h"

static void LoadPictures() {
    Q_INIT_RESOURCE(scrivafresa);
}

namespace scrivafresa {
namespace {

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Without a display Qt would abort with a message about plug-ins; say what is missing instead.
bool DisplayReachable() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

// Qt's own texts (the buttons of every box, the file dialog's labels) in simplified Chinese,
// whatever the system language: every text of the window itself is simplified Chinese in every
// locale, and a dialog that spoke the system's language beside them would speak two. Without
// Debian's translation files Qt speaks English, as it does without a translation.
void SpeakChineseInQtsDialogs(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

void PrepareApplication(QApplication& application) {
    LoadPictures();
    SpeakChineseInQtsDialogs(application);
    application.setApplicationName(QStringLiteral("Scrivafresa"));
    application.setDesktopFileName(QStringLiteral("scrivafresa"));
    application.setWindowIcon(QIcon(QStringLiteral(":/scrivafresa/scrivafresa.png")));
}

int RunApplication(int argc, char** argv) {
    if (!DisplayReachable()) {
        std::fputs(
            "scrivafresa: no display to open the window on (neither DISPLAY nor "
            "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or under a "
            "virtual X server: xvfb-run scrivafresa\n",
            stderr);
        return 1;
    }
    // A save beyond the file size limit must fail like a full disk, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Nor must a save into a pipe whose reader has gone: it fails as a write.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication application(argc, argv);
    PrepareApplication(application);
    try {
        BenchWindow bench;
        bench.show();
        return application.exec();
    } catch (const std::exception& failure) {
        QMessageBox::critical(nullptr, QStringLiteral("Scrivafresa"),
                              ErrorBoxText(QString::fromLocal8Bit(failure.what())));
        return 1;
    }
}

}  // namespace scrivafresa
