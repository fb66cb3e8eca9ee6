#include "window/bench_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <exception>
#include <string>

#include "generation/job_figures.h"
#include "generation/svg_picture.h"
#include "window/font_conversion.h"
#include "window/program_file.h"
#include "window/screen_centre.h"

#ifndef SCRIVAFRESA_VERSION
#define SCRIVAFRESA_VERSION "unknown"
#endif

namespace scrivafresa {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString Quoted(const std::string& text) {
    return QLatin1Char('"') + Text(text) + QLatin1Char('"');
}

}  // namespace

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
    showAbout = [](QWidget* parent, const QString& text) {
        QMessageBox::about(parent, QStringLiteral("关于"), text);
    };
    svgDialog_.title = QStringLiteral("导出 SVG");
    svgDialog_.nameFilters = {QStringLiteral("SVG (*.svg)"), QStringLiteral("Tutti i file (*)")};
    svgDialog_.defaultSuffix = QStringLiteral("svg");
    svgDialog_.selectedNameFilter = svgDialog_.nameFilters.front();
    SetSettings(LoadMachineSettings());
    connect(Form1, &TForm1::RunFinished, this, &BenchWindow::ShowRunFigures);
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
    Quit = file->addAction(QStringLiteral("退出"));
    Quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(Quit, &QAction::triggered, this, &QWidget::close);

    QMenu* machining = menuBar()->addMenu(QStringLiteral("加工"));
    GenerateProgram = machining->addAction(QStringLiteral("生成"));
    GenerateProgram->setShortcut(QKeySequence(Qt::Key_F5));
    connect(GenerateProgram, &QAction::triggered, Form1->Generate, &QPushButton::click);
    machining->addSeparator();
    auto* strategies = new QActionGroup(this);
    for (QAction** item : {&Outline, &Centerline, &VCarve}) {
        *item = machining->addAction(QString());
        (*item)->setCheckable(true);
        strategies->addAction(*item);
        connect(*item, &QAction::triggered, this, &BenchWindow::UpdateChoices);
    }
    Outline->setText(QStringLiteral("轮廓"));
    Centerline->setText(QStringLiteral("单线"));
    VCarve->setText(QStringLiteral("V 雕"));
    Outline->setChecked(true);
    machining->addSeparator();
    ShortOrder = machining->addAction(QStringLiteral("路径优化"));
    ShortOrder->setCheckable(true);
    connect(ShortOrder, &QAction::toggled, this, &BenchWindow::UpdateChoices);
    machining->addSeparator();
    MachineSettingsItem = machining->addAction(QStringLiteral("机床设置…"));
    connect(MachineSettingsItem, &QAction::triggered, this, &BenchWindow::OpenMachineSettings);

    QMenu* view = menuBar()->addMenu(QStringLiteral("视图"));
    FitToWindow = view->addAction(QStringLiteral("预览适合窗口"));
    FitToWindow->setCheckable(true);
    connect(FitToWindow, &QAction::toggled, Form1, &TForm1::SetPreviewFitToWindow);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助"));
    About = help->addAction(QStringLiteral("关于"));
    connect(About, &QAction::triggered, this, [this] { showAbout(this, AboutText()); });
}

void BenchWindow::BuildStatusBar() {
    Units = new QLabel(this);
    Face = new QLabel(this);
    LeftOut = new QLabel(this);
    Job = new QLabel(this);
    for (QLabel* label : {Units, Face, LeftOut, Job}) statusBar()->addWidget(label);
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
    settings_ = settings;
    StoreMachineSettings(settings_);
    UpdateChoices();
}

void BenchWindow::UpdateChoices() {
    RunChoices choices;
    // The bit's settings belong to V-carve alone, as on the command line.
    if (VCarve->isChecked()) {
        choices.strategy.strategy = Strategy::VCarve;
        choices.strategy.bitAngle = settings_.bitAngle;
        choices.strategy.maxDepth = settings_.maxDepth;
    } else if (Centerline->isChecked()) {
        choices.strategy.strategy = Strategy::Centerline;
    }
    choices.order = ShortOrder->isChecked() ? PathOrder::Short : PathOrder::AsIs;
    if (settings_.controllerReady) {
        choices.controller = settings_.controller;
        choices.textHeight = settings_.textHeight;
    }
    choices.workArea = settings_.workArea;
    Form1->SetChoices(choices);
    Units->setText(!settings_.controllerReady ? QStringLiteral("单位：程序单位")
                   : settings_.controller.units == ProgramUnits::Inches
                       ? QStringLiteral("单位：inch")
                       : QStringLiteral("单位：mm"));
}

void BenchWindow::ShowFace() {
    const FaceInUse face = Form1->EngravingFace();
    const std::string name = Form1->Testo->CanvasFont().Name;
    if (!face.usable)
        Face->setText(QStringLiteral("no usable font for %1").arg(Quoted(name)));
    else if (!face.familyAsked)
        Face->setText(QStringLiteral("no installed face is called %1; engraving with %2")
                          .arg(Quoted(name),
                               Quoted(face.family + (face.style.empty() ? "" : " " + face.style))));
    else
        // A stroke face engraves; the edit can only show the text in an outline face.
        Face->setText(StrokeFaceNotice(Form1->TestoDaScrivere->TextFont()));
}

void BenchWindow::ShowRunFigures() {
    const RunChoices& choices = Form1->Choices();
    ran_ = true;
    lastVBitAngle_ = choices.strategy.VBitAngle();
    const EngravingRun& run = Form1->LastRun();
    const EngravingProgram& program = run.program;
    const std::string text = Form1->TestoDaScrivere->text().toStdString();
    if (run.tooComplexBeyond > 0)
        LeftOut->setText(QStringLiteral("the outline is too complex (more than %1 points): "
                                        "nothing was engraved")
                             .arg(run.tooComplexBeyond));
    else if (program.charactersLeftOut > 0)
        LeftOut->setText(
            Text(LeftOutNotice(program.charactersLeftOut, text, run.unreadableCharacters)));
    else
        LeftOut->clear();
    Job->setText(Text(DescribeProgramJob(program, Form1->LastSettings(), choices.controller,
                                         settings_.rapidRate)));
}

void BenchWindow::OpenMachineSettings() {
    MachineSettingsDialog dialog(settings_, this);
    if (runSettingsDialog(dialog)) SetSettings(dialog.Settings());
}

void BenchWindow::ExportSvgClick() {
    if (!ran_) {
        services_.showError(this, QStringLiteral("No toolpath to draw yet: press 生成 first"));
        return;
    }
    if (!services_.chooseSavePath(this, svgDialog_)) return;
    const std::string picture = DrawToolpathSvg(Form1->LastRun().program, lastVBitAngle_);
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
