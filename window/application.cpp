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
#include <string_view>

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

#ifndef SCRIVAFRESA_VERSION
#define SCRIVAFRESA_VERSION "unknown"
#endif

// The window takes no file and no setting from its command line; it answers only these two,
// without a display, so that a shell, a package tool and the manual page can ask it.
constexpr char kUsage[] =
    "Usage: scrivafresa [--help | --version]\n"
    "Opens the Scrivafresa window: type a line of text, choose a font, the scale, the\n"
    "travel height, the depth and the cutter, and the window writes the G-code engraving\n"
    "program, shows its toolpath and saves it as a .gc file. The window's texts are\n"
    "Chinese. It needs a desktop session (DISPLAY or WAYLAND_DISPLAY); scrivafresa-cli\n"
    "writes the same programs without one.\n"
    "\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n";

bool Print(const char* text) {
    return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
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
    if (argc == 2) {
        const std::string_view argument = argv[1];
        if (argument == "--help" || argument == "-h") return Print(kUsage) ? 0 : 1;
        if (argument == "--version") return Print("scrivafresa " SCRIVAFRESA_VERSION "\n") ? 0 : 1;
    }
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
