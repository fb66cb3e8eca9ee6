#include "window/window_services.h"

#include <QFileDialog>
#include <QMessageBox>
#include <thread>

#include "window/font_dialog.h"

namespace scrivafresa {
namespace {

std::optional<FontChoice> AskFont(QWidget* parent, const FontChoice& current) {
    EngravingFontDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.CurrentChoice();
}

bool AskSavePath(QWidget* parent, SaveDialogSettings& settings) {
    QFileDialog dialog(parent, settings.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(settings.nameFilters);
    dialog.setDefaultSuffix(settings.defaultSuffix);
    if (!settings.selectedNameFilter.isEmpty())
        dialog.selectNameFilter(settings.selectedNameFilter);
    if (!settings.fileName.isEmpty()) dialog.selectFile(settings.fileName);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    settings.fileName = chosen.front();
    settings.selectedNameFilter = dialog.selectedNameFilter();
    return true;
}

}  // namespace

QString ErrorBoxText(const QString& message) {
    return message + QLatin1Char('.');
}

WindowServices DesktopServices() {
    WindowServices services;
    services.chooseFont = AskFont;
    services.chooseSavePath = AskSavePath;
    services.showError = [](QWidget* parent, const QString& message) {
        QMessageBox::critical(parent, QStringLiteral("Scrivafresa"), ErrorBoxText(message));
    };
    services.holdSplash = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
    services.engraveAside = true;
    return services;
}

}  // namespace scrivafresa
