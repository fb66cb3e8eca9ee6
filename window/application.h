#pragma once

class QApplication;

namespace scrivafresa {

// Title and icon of the application, as the desktop and the error box show them, and Qt's own
// dialog texts in the window's language.
void PrepareApplication(QApplication& application);

// The whole program: the window until it is closed. The command line is read only for
// --help and --version, which print and end without a display.
int RunApplication(int argc, char** argv);

}  // namespace scrivafresa
