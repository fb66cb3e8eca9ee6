#include "window/bench_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <cmath>
#include <exception>
#include <string>

#include "generation/output/svg_picture.h"
#include "generation/program/job_figures.h"
#include "window/batch_dialog.h"
#include "window/field_heights.h"
#include "window/font_conversion.h"
#include "window/preview_image.h"
#include "window/program_file.h"
#include "window/screen_centre.h"
#include "window/status_figure.h"
#include "window/window_wording.h"

#ifndef SCRIVAFRESA_VERSION
#define SCRIVAFRESA_VERSION "unknown"
#endif

namespace scrivafresa {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The scripts the layout does not shape, by their English names, as a reader of Chinese
// calls them, and what the missing shaping does to each.
struct UnshapedScriptName {
    const char* english;
    const char* chinese;
    bool rightToLeft;
    bool joining;
};
constexpr UnshapedScriptName kUnshapedScripts[] = {
    {"Arabic", "阿拉伯文", true, true},       {"Hebrew", "希伯来文", true, false},
    {"Syriac", "叙利亚文", true, true},       {"Thaana", "塔纳文", true, false},
    {"NKo", "N'Ko 文", true, true},           {"N'Ko", "N'Ko 文", true, true},
    {"Samaritan", "撒马利亚文", true, false}, {"Mandaic", "曼达文", true, true},
    {"Adlam", "阿德拉姆文", true, true},      {"Mongolian", "蒙古文", false, true},
};

}  // namespace

QString UnshapedScriptNotice(const std::string& script) {
    if (script.empty()) return {};
    for (const UnshapedScriptName& known : kUnshapedScripts) {
        if (QString::fromLatin1(known.english).compare(Text(script), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = QString::fromUtf8(known.chinese);
        if (known.rightToLeft && known.joining)
            return QStringLiteral("%1未经整形：字母自左向右排列，且未连写").arg(name);
        if (known.rightToLeft) return QStringLiteral("%1未经整形：字母自左向右排列").arg(name);
        return QStringLiteral("%1未经整形：字母未连写").arg(name);
    }
    return QStringLiteral("%1 文字未经整形：字母自左向右排列，且未连写").arg(Text(script));
}

BenchWindow::BenchWindow(WindowServices services)
    : QMainWindow(nullptr), Form1(new TForm1(services)), services_(std::move(services)) {
    setObjectName(QStringLiteral("Bench"));
    setWindowTitle(Form1->windowTitle());
    setFont(Form1->font());
    setCentralWidget(Form1);
    BuildMenus();
    BuildStatusBar();
    resize(TForm1::kClientSize.width(),
           TForm1::kClientSize.height() + OuterSize().height() - TForm1::kOuterSize.height());
    runSettingsDialog = [](MachineSettingsDialog& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    runBatchDialog = [](BatchDialog& dialog) { dialog.exec(); };
    showAbout = [](QWidget* parent, const QString& text) {
        QMessageBox::about(parent, QStringLiteral("关于"), text);
    };
    svgDialog_.title = QStringLiteral("导出 SVG");
    svgDialog_.nameFilters = {QStringLiteral("SVG (*.svg)"), QStringLiteral("Tutti i file (*)")};
    svgDialog_.defaultSuffix = QStringLiteral("svg");
    svgDialog_.selectedNameFilter = svgDialog_.nameFilters.front();
    connect(Form1, &TForm1::RunFinished, this, &BenchWindow::ShowRunFigures);
    connect(Form1, &TForm1::RunFinished, this, &BenchWindow::KeepRunHeights);
    connect(Form1, &TForm1::RunRefused, this, &BenchWindow::ClearRunFigures);
    connect(Form1, &TForm1::RunStateChanged, this, &BenchWindow::ShowRunState);
    connect(Form1, &TForm1::PreviewFitChanged, FitToWindow, &QAction::setChecked);
    SetSettings(LoadMachineSettings());
    connect(Form1, &TForm1::FontChanged, this, &BenchWindow::ShowFace);
    ShowFace();
}

BenchWindow::~BenchWindow() = default;

void BenchWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件"));
    SaveProgram = file->addAction(QStringLiteral("保存 GCode…"));
    SaveProgram->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(SaveProgram, &QAction::triggered, Form1->Salva, &QPushButton::click);
    ExportSvg = file->addAction(QStringLiteral("导出 SVG…"));
    connect(ExportSvg, &QAction::triggered, this, &BenchWindow::ExportSvgClick);
    file->addSeparator();
    BatchItem = file->addAction(QStringLiteral("批量…"));
    connect(BatchItem, &QAction::triggered, this, &BenchWindow::OpenBatch);
    Quit = file->addAction(QStringLiteral("退出"));
    Quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(Quit, &QAction::triggered, this, &QWidget::close);

    QMenu* machining = menuBar()->addMenu(QStringLiteral("加工"));
    GenerateProgram = machining->addAction(QStringLiteral("生成"));
    GenerateProgram->setShortcut(QKeySequence(Qt::Key_F5));
    connect(GenerateProgram, &QAction::triggered, Form1->Generate, &QPushButton::click);
    machining->addSeparator();
    auto* strategies = new QActionGroup(this);
    for (QAction** item : {&Outline, &Centerline, &VCarve, &Fill}) {
        *item = machining->addAction(QString());
        (*item)->setCheckable(true);
        strategies->addAction(*item);
        connect(*item, &QAction::triggered, this, &BenchWindow::UpdateChoices);
    }
    Outline->setText(QStringLiteral("轮廓"));
    Centerline->setText(QStringLiteral("单线"));
    VCarve->setText(QStringLiteral("V 雕"));
    Fill->setText(QStringLiteral("填充"));
    Outline->setChecked(true);
    machining->addSeparator();
    ShortOrder = machining->addAction(QStringLiteral("路径优化"));
    ShortOrder->setCheckable(true);
    connect(ShortOrder, &QAction::toggled, this, &BenchWindow::UpdateChoices);
    machining->addSeparator();
    MachineSettingsItem = machining->addAction(QStringLiteral("机床设置…"));
    connect(MachineSettingsItem, &QAction::triggered, this, &BenchWindow::OpenMachineSettings);
    BuildLayoutItems(file, machining);
    BuildInlayItem(machining);

    QMenu* view = menuBar()->addMenu(QStringLiteral("视图"));
    FitToWindow = view->addAction(QStringLiteral("预览适合窗口"));
    FitToWindow->setCheckable(true);
    connect(FitToWindow, &QAction::toggled, Form1, &TForm1::SetPreviewFitToWindow);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
    About = help->addAction(QStringLiteral("关于"));
    connect(About, &QAction::triggered, this, [this] { showAbout(this, AboutText()); });
}

void BenchWindow::BuildStatusBar() {
    Busy = new StatusFigure(this, true);
    Units = new StatusFigure(this, true);
    JobSize = new StatusFigure(this, true);
    Job = new StatusFigure(this);
    LeftOut = new StatusFigure(this);
    Face = new StatusFigure(this);
    Unshaped = new StatusFigure(this);
    // The short figures whole; the rest share what is left, shortened where they must be.
    for (StatusFigure* figure : {Busy, Units, JobSize}) statusBar()->addWidget(figure);
    for (StatusFigure* figure : {Job, LeftOut, Face, Unshaped}) statusBar()->addWidget(figure, 1);
    for (StatusFigure* figure : {Busy, Units, JobSize, Job, LeftOut, Face, Unshaped})
        figure->SetFigure(QString());
}

QSize BenchWindow::OuterSize() const {
    return TForm1::kOuterSize +
           QSize(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

QString BenchWindow::AboutText() {
    return QStringLiteral(
               "Scrivafresa %1\n把文字变成雕刻用的 G 代码程序。\n\n"
               "使用的库：Qt %2、FreeType、fontconfig、Boost.Polygon、Clipper")
        .arg(QStringLiteral(SCRIVAFRESA_VERSION), QString::fromLatin1(qVersion()));
}

void BenchWindow::SetSettings(const MachineSettings& settings) {
    const bool wasSized = SizedByTextHeight(settings_);
    settings_ = settings;
    StoreMachineSettings(settings_);
    // Heights of the form's own scale would cut a program sized in units far too deep (a depth
    // of -1 is a whole inch), so a text height brings its own; the form's scale gets its own
    // back.
    if (SizedByTextHeight(settings_)) {
        const int decimals = UnitDecimals(settings_.controller.units);
        Form1->P1->setText(StepsText(settings_.travelHeight, decimals));
        Form1->P2->setText(StepsText(settings_.depth, decimals));
    } else if (wasSized) {
        Form1->P1->setText(QStringLiteral("2"));
        Form1->P2->setText(QStringLiteral("-1"));
    }
    UpdateChoices();
}

void BenchWindow::KeepRunHeights() {
    // Heights a run was made with at real size are the machine's until they change again.
    const std::optional<UnitSize>& size = Form1->LastSettings().unitSize;
    if (!SizedByTextHeight(settings_) || !size) return;
    if (size->travelHeight == settings_.travelHeight && size->engravingDepth == settings_.depth)
        return;
    settings_.travelHeight = size->travelHeight;
    settings_.depth = size->engravingDepth;
    StoreMachineSettings(settings_);
}

void BenchWindow::UpdateChoices() {
    RunChoices choices;
    // The bit's settings belong to V-carve alone, as on the command line.
    if (VCarve->isChecked()) {
        choices.strategy.strategy = Strategy::VCarve;
        choices.strategy.bitAngle = settings_.bitAngle;
        choices.strategy.maxDepth = settings_.maxDepth;
        // Passes, the tip and the inlay are cut at real size only.
        if (SizedByTextHeight(settings_))
            choices.inlayProblem =
                ApplyInlay(inlay_, settings_.controller.units,
                           std::round(layout_.borderMargin * 1000) / 1000, choices.strategy);
    } else if (Centerline->isChecked()) {
        choices.strategy.strategy = Strategy::Centerline;
    } else if (Fill->isChecked()) {
        // The scan lines' spacing and angle belong to fill alone.
        choices.strategy.strategy = Strategy::Fill;
        choices.strategy.hatch = settings_.hatch;
        choices.strategy.hatchAngle = settings_.hatchAngle;
    }
    choices.order = ShortOrder->isChecked() ? PathOrder::Short : PathOrder::AsIs;
    if (settings_.controllerReady) {
        choices.controller = settings_.controller;
        choices.textHeight = settings_.textHeight;
        choices.tolerance = settings_.tolerance;
        choices.arcs = settings_.arcs;
        choices.machine =
            CappedRapids(settings_.machine, settings_.rapidRate, settings_.controller.units);
    }
    choices.workArea = settings_.workArea;
    choices.layout = layout_;
    Form1->SetChoices(choices);
    Units->SetFigure(!settings_.controllerReady ? QStringLiteral("单位：程序单位")
                     : settings_.controller.units == ProgramUnits::Inches
                         ? QStringLiteral("单位：inch")
                         : QStringLiteral("单位：mm"));
}

void BenchWindow::ShowFace() {
    const FaceInUse face = Form1->EngravingFace();
    const std::string name = Form1->Testo->CanvasFont().Name;
    if (!face.usable)
        Face->SetFigure(NoUsableFaceText(name));
    else if (!face.familyAsked)
        Face->SetFigure(
            FaceStandsInText(name, face.family + (face.style.empty() ? "" : " " + face.style)));
    else
        // A stroke face engraves; the edit can only show the text in an outline face.
        Face->SetFigure(StrokeFaceNotice(Form1->TestoDaScrivere->TextFont()));
}

void BenchWindow::ShowRunFigures() {
    const RunChoices& choices = Form1->Choices();
    ran_ = true;
    lastVBitAngle_ = choices.strategy.VBitAngle();
    lastTipWidth_ = choices.strategy.tipWidth;
    const EngravingRun& run = Form1->LastRun();
    const EngravingProgram& program = run.program;
    const std::string text = Form1->EngravedText();
    LeftOut->SetFigure(program.charactersLeftOut > 0
                           ? LeftOutText(program.charactersLeftOut, text, run.unreadableCharacters)
                           : QString());
    const QString unit = !choices.controller ? QString()
                         : choices.controller->units == ProgramUnits::Inches
                             ? QStringLiteral("inch")
                             : QStringLiteral("mm");
    JobSize->SetFigure(QStringLiteral("加工范围 ") + JobSizeText(MeasureExtents(program), unit));
    // The planner's fields of 机床设置, which a chosen machine fills with its own.
    Job->SetFigure(JobText(MeasureProgramJob(program, Form1->LastSettings(), choices.controller,
                                             settings_.rapidRate, settings_.machine)));
    Unshaped->SetFigure(UnshapedScriptNotice(run.unshapedScript));
    Busy->SetFigure(QString());
}

void BenchWindow::ClearRunFigures(bool cancelled) {
    ran_ = false;
    for (StatusFigure* figure : {JobSize, Job, LeftOut, Unshaped}) figure->SetFigure(QString());
    Busy->SetFigure(cancelled ? QStringLiteral("已取消生成") : QString());
}

void BenchWindow::ShowRunState() {
    const bool idle = !Form1->Running();
    for (QAction* starts : {GenerateProgram, Outline, Centerline, VCarve, ShortOrder,
                            MachineSettingsItem, LinesItem, ClearLinesItem, LayoutItem, InlayItem})
        starts->setEnabled(idle);
    for (QAction* saves : {SaveProgram, ExportSvg})
        saves->setEnabled(idle && Form1->ProgramSavable());
    if (!idle)
        Busy->SetFigure(QStringLiteral("正在生成…（按 Esc 取消）"));
    else if (Busy->text() != QStringLiteral("已取消生成"))
        Busy->SetFigure(QString());
}

void BenchWindow::OpenMachineSettings() {
    MachineSettingsDialog dialog(settings_, this);
    if (runSettingsDialog(dialog)) SetSettings(dialog.Settings());
}

void BenchWindow::OpenBatch() {
    const RunChoices& choices = Form1->Choices();
    PlateJob job;
    job.font = Form1->Testo->CanvasFont();
    job.strategy = choices.strategy;
    job.order = choices.order;
    job.controller = choices.controller;
    job.workArea = choices.workArea;
    job.settings.machine = choices.machine;
    if (!choices.inlayProblem.isEmpty()) {
        services_.showError(this, choices.inlayProblem);
        return;
    }
    if (choices.controller && choices.textHeight) {
        // The heights the form shows, read as a run reads them.
        const UnitHeights heights =
            ReadUnitHeights(Form1->P1->text().toStdString(), Form1->P2->text().toStdString(),
                            *choices.textHeight, choices.controller->units);
        if (!heights.travelProblem.isEmpty() || !heights.depthProblem.isEmpty()) {
            services_.showError(this, heights.travelProblem.isEmpty() ? heights.depthProblem
                                                                      : heights.travelProblem);
            return;
        }
        job.settings.unitSize = heights.size;
        job.settings.unitSize->tolerance = settings_.tolerance;
        job.settings.unitSize->arcs = settings_.arcs;
    }
    if (const QString problem = BatchNeedsText(job); !problem.isEmpty()) {
        services_.showError(this, problem);
        return;
    }
    // Every plate is laid out as the window's own run is: 排版 applies to the batch too.
    if (const QString problem =
            LayoutRunProblem(Form1->EngravedText(), choices.layout,
                             job.settings.unitSize.has_value(), choices.workArea.has_value());
        !problem.isEmpty()) {
        services_.showError(this, problem);
        return;
    }
    job.layout = LayoutSettingsOf(choices.layout, job.settings.unitSize);
    BatchDialog dialog(job, QString::fromStdString(Form1->EngravedText()), this);
    runBatchDialog(dialog);
}

void BenchWindow::ExportSvgClick() {
    if (!ran_) {
        services_.showError(this, QStringLiteral("还没有刀具路径可画：请先按“生成”"));
        return;
    }
    if (!services_.chooseSavePath(this, svgDialog_)) return;
    const std::string picture =
        DrawToolpathSvg(Form1->LastRun().program, lastVBitAngle_, lastTipWidth_);
    const SaveOutcome outcome = SaveProgramFile(
        svgDialog_.fileName, QByteArray(picture.data(), static_cast<qsizetype>(picture.size())));
    if (!outcome.saved) services_.showError(this, outcome.message);
}

void BenchWindow::setVisible(bool visible) {
    if (visible && !isVisible()) {
        try {
            Form1->FormShow(this);
        } catch (const std::exception& failure) {
            services_.showError(this, QString::fromLocal8Bit(failure.what()));
        }
        if (!placed_) {
            MoveToScreenCentre(*this, OuterSize());
            placed_ = true;
        }
    }
    QMainWindow::setVisible(visible);
}

}  // namespace scrivafresa
