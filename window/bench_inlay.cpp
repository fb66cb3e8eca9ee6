// The bench's V 雕 镶嵌 item: the inlay's half and depths, the V-carve's passes and tip.
#include <QAction>
#include <QMenu>

#include "window/bench_window.h"

namespace scrivafresa {

void BenchWindow::BuildInlayItem(QMenu* machining) {
    runInlayDialog = [](InlayDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    InlayItem = new QAction(QStringLiteral("V 雕 镶嵌…"), this);
    machining->insertAction(MachineSettingsItem, InlayItem);
    connect(InlayItem, &QAction::triggered, this, &BenchWindow::OpenInlay);
    inlay_ = LoadInlayChoices();
}

void BenchWindow::SetInlay(const InlayChoices& inlay) {
    inlay_ = inlay;
    StoreInlayChoices(inlay_);
    UpdateChoices();
}

void BenchWindow::OpenInlay() {
    InlayJob job;
    job.vCarve = VCarve->isChecked();
    job.sized = SizedByTextHeight(settings_);
    job.units = settings_.controller.units;
    job.bitAngle = settings_.bitAngle;
    job.maxDepth = settings_.maxDepth;
    InlayDialog dialog(inlay_, layout_.borderMargin, job, this);
    if (!runInlayDialog(dialog)) return;
    // The border is 排版's own: the plug is carved within it.
    layout_.borderMargin = dialog.Margin();
    if (layout_.borderMargin == 0) layout_.borderRadius = 0;
    SetInlay(dialog.Choices());
}

}  // namespace scrivafresa
