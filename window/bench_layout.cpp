// The bench's 多行文本 and 排版 items: the text of lines the form engraves and the layout the
// runs take.
#include <QAction>
#include <QMenu>

#include "window/bench_window.h"
#include "window/field_heights.h"

namespace scrivafresa {

void BenchWindow::BuildLayoutItems(QMenu* file, QMenu* machining) {
    runLinesDialog = [](MultiLineTextDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    runLayoutDialog = [](LayoutDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    LinesItem = new QAction(QStringLiteral("多行文本…"), this);
    ClearLinesItem = new QAction(QStringLiteral("清除多行文本"), this);
    file->insertActions(BatchItem, {LinesItem, ClearLinesItem});
    connect(LinesItem, &QAction::triggered, this, &BenchWindow::OpenLines);
    connect(ClearLinesItem, &QAction::triggered, this, [this] { Form1->SetLines(QString()); });
    LayoutItem = new QAction(QStringLiteral("排版…"), this);
    machining->insertAction(MachineSettingsItem, LayoutItem);
    connect(LayoutItem, &QAction::triggered, this, &BenchWindow::OpenLayout);
}

void BenchWindow::SetLayout(const LayoutChoices& layout) {
    layout_ = layout;
    UpdateChoices();
}

void BenchWindow::OpenLines() {
    // The edit's own text starts the editor when there are no lines yet.
    const QString text = Form1->Lines().isEmpty() ? Form1->TestoDaScrivere->text() : Form1->Lines();
    MultiLineTextDialog dialog(text, this);
    if (runLinesDialog(dialog)) Form1->SetLines(dialog.Text());
}

void BenchWindow::OpenLayout() {
    const RunChoices& choices = Form1->Choices();
    LayoutPreviewJob job;
    job.text = Form1->EngravedText();
    job.font = Form1->Testo->CanvasFont();
    job.strategy = choices.strategy;
    job.controller = choices.controller;
    if (choices.controller && choices.textHeight) {
        // The heights the form shows, read as a run reads them.
        const UnitHeights heights =
            ReadUnitHeights(Form1->P1->text().toStdString(), Form1->P2->text().toStdString(),
                            *choices.textHeight, choices.controller->units);
        job.problem =
            heights.travelProblem.isEmpty() ? heights.depthProblem : heights.travelProblem;
        job.settings.unitSize = heights.size;
    }
    LayoutDialog dialog(layout_, std::move(job), this);
    if (runLayoutDialog(dialog)) SetLayout(dialog.Choices());
}

}  // namespace scrivafresa
