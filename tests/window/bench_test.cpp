// The bench around the form: its menus and shortcuts, the machine settings kept between starts,
// the runs through the core's one entry (byte for byte the command line's), the strict reading
// of the form's heights for a controller, and the status bar.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "tests/window/desktop_stand_in.h"
#include "tests/window/fresh_bench.h"
#include "window/bench_window.h"
#include "window/program_file.h"
#include "window/screen_centre.h"

namespace scrivafresa {

using namespace test_support;

namespace {

class BenchTest : public FreshBenchTest {
  protected:
    void ChooseDejaVuSans() {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(36);
        desktop.fontAnswer = font;
        form->Font->click();
    }

    MachineSettings ControllerReady() const {
        MachineSettings settings;
        settings.controllerReady = true;
        settings.controller.feed = 250'000;
        settings.controller.plungeFeed = 80'500;
        settings.controller.spindleSpeed = 12'000'000;
        return settings;
    }

    // Saves the memo through the file menu and gives the file's bytes.
    QByteArray SavedBytes() {
        desktop.savePathAnswer = folder.filePath(QStringLiteral("saved.gc"));
        bench->SaveProgram->trigger();
        QFile saved(*desktop.savePathAnswer);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        return saved.readAll();
    }

    QByteArray CommandLineBytes(const QStringList& options) {
        QProcess cli;
        QStringList arguments = {QStringLiteral("--font"), QStringLiteral("DejaVu Sans"),
                                 QStringLiteral("--height"),
                                 QString::number(form->Testo->CanvasFont().Height)};
        arguments << options << form->TestoDaScrivere->text();
        cli.start(QStringLiteral(SCRIVAFRESA_CLI), arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return cli.readAllStandardOutput();
    }

    QTemporaryDir folder;
};

TEST_F(BenchTest, MenusHoldTheirItemsInTheFormsLanguageWithTheirShortcuts) {
    struct Item {
        QAction* action;
        const char* menu;
        const char* text;
        QKeySequence shortcut;
        bool checkable;
    };
    for (const Item& item : {
             Item{bench->SaveProgram, "文件", "保存 GCode…", QKeySequence(Qt::CTRL | Qt::Key_S),
                  false},
             Item{bench->ExportSvg, "文件", "导出 SVG…", {}, false},
             Item{bench->Quit, "文件", "退出", QKeySequence(Qt::CTRL | Qt::Key_Q), false},
             Item{bench->GenerateProgram, "加工", "生成", QKeySequence(Qt::Key_F5), false},
             Item{bench->Outline, "加工", "轮廓", {}, true},
             Item{bench->Centerline, "加工", "单线", {}, true},
             Item{bench->VCarve, "加工", "V 雕", {}, true},
             Item{bench->ShortOrder, "加工", "路径优化", {}, true},
             Item{bench->MachineSettingsItem, "加工", "机床设置…", {}, false},
             Item{bench->FitToWindow, "视图", "预览适合窗口", {}, true},
             Item{bench->About, "帮助", "关于", {}, false},
         }) {
        SCOPED_TRACE(item.text);
        EXPECT_EQ(item.action->text(), QString::fromUtf8(item.text));
        EXPECT_EQ(item.action->shortcut(), item.shortcut);
        EXPECT_EQ(item.action->isCheckable(), item.checkable);
        bool inMenu = false;
        for (QAction* menu : bench->menuBar()->actions())
            if (menu->text() == QString::fromUtf8(item.menu))
                inMenu = menu->menu()->actions().contains(item.action);
        EXPECT_TRUE(inMenu);
    }
    // Every choice starts at its default.
    EXPECT_TRUE(bench->Outline->isChecked());
    EXPECT_FALSE(bench->ShortOrder->isChecked());
    EXPECT_FALSE(bench->FitToWindow->isChecked());
    EXPECT_TRUE(form->Choices() == RunChoices{});
}

TEST_F(BenchTest, StrategiesAreExclusiveAndReachTheRun) {
    bench->VCarve->trigger();
    EXPECT_FALSE(bench->Outline->isChecked());
    EXPECT_EQ(form->Choices().strategy.strategy, Strategy::VCarve);
    bench->Centerline->trigger();
    EXPECT_FALSE(bench->VCarve->isChecked());
    EXPECT_EQ(form->Choices().strategy.strategy, Strategy::Centerline);
    bench->ShortOrder->trigger();
    EXPECT_EQ(form->Choices().order, PathOrder::Short);
    bench->FitToWindow->trigger();
    EXPECT_TRUE(form->PreviewFitsWindow());
}

TEST_F(BenchTest, KeysGenerateAndSaveAsTheButtonsDoAndEnterInAnEditStillDoesNothing) {
    ChooseDejaVuSans();
    form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    bench->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bench.get()));
    form->P1->setFocus();
    QTest::keyClick(form->P1, Qt::Key_Return);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    QTest::keyClick(form->P1, Qt::Key_F5);
    EXPECT_FALSE(form->Memo1->toPlainText().isEmpty());
    desktop.savePathAnswer = folder.filePath(QStringLiteral("keys.gc"));
    QTest::keyClick(form->P1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(*desktop.savePathAnswer));
    QTest::keyClick(form->P1, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(bench->isVisible());
}

TEST_F(BenchTest, TheFormSitsUnchangedBetweenTheBarsAndTheWholeWindowIsCentred) {
    bench->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bench.get()));
    EXPECT_EQ(desktop.splashWaits.size(), 1u);
    EXPECT_EQ(form->size(), TForm1::kClientSize);
    EXPECT_EQ(form->pos(), QPoint(0, bench->menuBar()->height()));
    EXPECT_EQ(bench->height(), TForm1::kClientSize.height() + bench->menuBar()->height() +
                                   bench->statusBar()->height());
    const QSize outer = bench->OuterSize();
    EXPECT_EQ(outer.width(), TForm1::kOuterSize.width());
    EXPECT_EQ(outer.height() - TForm1::kOuterSize.height(), bench->height() - form->height());
    EXPECT_EQ(bench->pos(), CentredOrigin(QGuiApplication::primaryScreen()->geometry(), outer));
    EXPECT_EQ(form->Generate->geometry(), QRect(544, 117, 241, 28));
    // The text is ready to be typed over, as in the form alone.
    EXPECT_EQ(QApplication::focusWidget(), form->TestoDaScrivere);
}

TEST_F(BenchTest, AboutNamesTheProgramItsVersionAndTheLibraries) {
    QString shown;
    bench->showAbout = [&](QWidget*, const QString& text) { shown = text; };
    bench->About->trigger();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Scrivafresa 1.")));
    for (const char* library : {"Qt", "FreeType", "fontconfig"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(library))) << library;
}

struct SameAsCommandLine {
    std::string name;
    Strategy strategy;
    bool shortOrder;
    bool controllerReady;
    QStringList options;
    // With a text height: the settings that replace ControllerReady()'s, and the form's heights.
    std::optional<MachineSettings> machine = std::nullopt;
    QString travel = QStringLiteral("2");
    QString depth = QStringLiteral("-1");
};

class BenchRunTest : public BenchTest, public ::testing::WithParamInterface<SameAsCommandLine> {};

TEST_P(BenchRunTest, GenerateAndSaveWriteTheCommandLinesBytes) {
    const SameAsCommandLine& c = GetParam();
    if (c.controllerReady) bench->SetSettings(c.machine ? *c.machine : ControllerReady());
    form->P1->setText(c.travel);
    form->P2->setText(c.depth);
    if (c.strategy == Strategy::Centerline) bench->Centerline->trigger();
    if (c.strategy == Strategy::VCarve) bench->VCarve->trigger();
    if (c.strategy == Strategy::Fill) bench->Fill->trigger();
    if (c.shortOrder) bench->ShortOrder->trigger();
    ChooseDejaVuSans();
    form->TestoDaScrivere->setText(QStringLiteral("Sf 8"));
    bench->GenerateProgram->trigger();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    const QByteArray saved = SavedBytes();
    ASSERT_FALSE(saved.isEmpty());
    const QString cliPicture = folder.filePath(QStringLiteral("cli.svg"));
    EXPECT_TRUE(saved ==
                CommandLineBytes(QStringList{QStringLiteral("--svg"), cliPicture} + c.options));

    // The picture is the command line's too.
    desktop.savePathAnswer = folder.filePath(QStringLiteral("window.svg"));
    bench->ExportSvg->trigger();
    QFile picture(*desktop.savePathAnswer), expected(cliPicture);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    const QByteArray drawn = picture.readAll();
    EXPECT_TRUE(drawn.startsWith("<svg") || drawn.startsWith("<?xml"));
    EXPECT_TRUE(drawn == expected.readAll());

    if (!c.controllerReady) return;
    // A controller runs it: LinuxCNC's interpreter takes it to its end.
    const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
    if (rs274.isEmpty()) GTEST_SKIP() << "rs274 not found";
    QProcess interpreter;
    interpreter.setStandardInputFile(QProcess::nullDevice());
    interpreter.setWorkingDirectory(folder.path());
    interpreter.start(
        rs274, {QStringLiteral("-g"), QStringLiteral("saved.gc"), QStringLiteral("canonical.txt")});
    ASSERT_TRUE(interpreter.waitForFinished(60000));
    EXPECT_EQ(interpreter.exitCode(), 0) << interpreter.readAllStandardError().toStdString();
}

const QStringList kController = {QStringLiteral("--feed"),        QStringLiteral("250"),
                                 QStringLiteral("--plunge-feed"), QStringLiteral("80.5"),
                                 QStringLiteral("--units"),       QStringLiteral("mm"),
                                 QStringLiteral("--spindle"),     QStringLiteral("12000")};

// The controller-ready settings of the fixture, for a named machine.
MachineSettings ForMachine(const char* name) {
    MachineSettings settings;
    settings.controllerReady = true;
    settings.controller.feed = 250'000;
    settings.controller.plungeFeed = 80'500;
    settings.controller.spindleSpeed = 12'000'000;
    settings.controller.machine = *FindMachineProfile(name);
    return settings;
}

MachineSettings SizedInUnits(ProgramUnits units, std::int64_t textHeight,
                             std::int64_t spindleWait) {
    MachineSettings settings;
    settings.controllerReady = true;
    settings.controller = {250'000, 80'500, units, 12'000'000, spindleWait};
    settings.textHeight = textHeight;
    return settings;
}

const QStringList kSizedInMm = {
    QStringLiteral("--feed"),    QStringLiteral("250"),           QStringLiteral("--plunge-feed"),
    QStringLiteral("80.5"),      QStringLiteral("--units"),       QStringLiteral("mm"),
    QStringLiteral("--spindle"), QStringLiteral("12000"),         QStringLiteral("--spindle-wait"),
    QStringLiteral("0.5"),       QStringLiteral("--text-height"), QStringLiteral("12.5"),
    QStringLiteral("--travel"),  QStringLiteral("2.5"),           QStringLiteral("--depth"),
    QStringLiteral("-0.375")};
const QStringList kSizedInInch = {
    QStringLiteral("--feed"),    QStringLiteral("250"),           QStringLiteral("--plunge-feed"),
    QStringLiteral("80.5"),      QStringLiteral("--units"),       QStringLiteral("inch"),
    QStringLiteral("--spindle"), QStringLiteral("12000"),         QStringLiteral("--spindle-wait"),
    QStringLiteral("0"),         QStringLiteral("--text-height"), QStringLiteral("0.7525"),
    QStringLiteral("--travel"),  QStringLiteral("0.1"),           QStringLiteral("--depth"),
    QStringLiteral("-0.0125")};

// Arcs at a tolerance of 0.02 mm, as 机床设置 sets them.
MachineSettings WithArcs(MachineSettings settings) {
    settings.tolerance = 20;
    settings.arcs = true;
    return settings;
}

// A laser filling the letters at 12.5 mm, each scan line gone over twice, as 机床设置 sets it.
MachineSettings LaserFill() {
    MachineSettings settings = SizedInUnits(ProgramUnits::Millimetres, 12'500, 0);
    settings.controller.plungeFeed = 0;
    settings.controller.spindleSpeed = 0;
    settings.controller.machine = *FindMachineProfile("laser");
    settings.controller.passes = 2;
    settings.hatch = 0.35;
    settings.hatchAngle = -30;
    return settings;
}

const QStringList kLaserFill = {QStringLiteral("--feed"),        QStringLiteral("250"),
                                QStringLiteral("--units"),       QStringLiteral("mm"),
                                QStringLiteral("--machine"),     QStringLiteral("laser"),
                                QStringLiteral("--text-height"), QStringLiteral("12.5"),
                                QStringLiteral("--travel"),      QStringLiteral("2.5"),
                                QStringLiteral("--depth"),       QStringLiteral("-0.375"),
                                QStringLiteral("--strategy"),    QStringLiteral("fill"),
                                QStringLiteral("--hatch"),       QStringLiteral("0.35"),
                                QStringLiteral("--hatch-angle"), QStringLiteral("-30"),
                                QStringLiteral("--passes"),      QStringLiteral("2")};

// A machine of quick axes, plunging at the feed, as 机床设置 sets it: the short order lifts
// where GRBL's defaults would follow a groove.
MachineSettings QuickMachine() {
    MachineSettings settings = SizedInUnits(ProgramUnits::Millimetres, 12'500, 500);
    settings.controller.plungeFeed = 0;
    settings.machine.maxRate = {50'000, 50'000, 50'000};
    settings.machine.acceleration = {5'000, 5'000, 5'000};
    return settings;
}

const QStringList kQuickMachine = {
    QStringLiteral("--strategy"),     QStringLiteral("vcarve"),
    QStringLiteral("--order"),        QStringLiteral("short"),
    QStringLiteral("--feed"),         QStringLiteral("250"),
    QStringLiteral("--units"),        QStringLiteral("mm"),
    QStringLiteral("--spindle"),      QStringLiteral("12000"),
    QStringLiteral("--spindle-wait"), QStringLiteral("0.5"),
    QStringLiteral("--text-height"),  QStringLiteral("12.5"),
    QStringLiteral("--travel"),       QStringLiteral("2.5"),
    QStringLiteral("--depth"),        QStringLiteral("-0.375"),
    QStringLiteral("--max-rate"),     QStringLiteral("50000,50000,50000"),
    QStringLiteral("--acceleration"), QStringLiteral("5000,5000,5000")};

const QStringList kArcs = {QStringLiteral("--tolerance"), QStringLiteral("0.02"),
                           QStringLiteral("--arcs")};

INSTANTIATE_TEST_SUITE_P(
    Runs, BenchRunTest,
    ::testing::Values(
        SameAsCommandLine{"Outline", Strategy::Outline, false, false, {}},
        SameAsCommandLine{"CenterlineShort",
                          Strategy::Centerline,
                          true,
                          false,
                          {QStringLiteral("--strategy"), QStringLiteral("centerline"),
                           QStringLiteral("--order"), QStringLiteral("short")}},
        SameAsCommandLine{"VCarve",
                          Strategy::VCarve,
                          false,
                          false,
                          {QStringLiteral("--strategy"), QStringLiteral("vcarve")}},
        SameAsCommandLine{"OutlineForAController", Strategy::Outline, false, true, kController},
        SameAsCommandLine{"VCarveShortForAController", Strategy::VCarve, true, true,
                          QStringList{QStringLiteral("--strategy"), QStringLiteral("vcarve"),
                                      QStringLiteral("--order"), QStringLiteral("short")} +
                              kController},
        SameAsCommandLine{
            "Mach3ForAController", Strategy::Outline, false, true,
            kController + QStringList{QStringLiteral("--machine"), QStringLiteral("mach3")},
            ForMachine("mach3")},
        SameAsCommandLine{"TextHeightInMmWithSpindleWait", Strategy::Outline, false, true,
                          kSizedInMm, SizedInUnits(ProgramUnits::Millimetres, 12'500, 500),
                          QStringLiteral("2.5"), QStringLiteral("-0.375")},
        SameAsCommandLine{"TextHeightInInchWithoutDwell", Strategy::Centerline, true, true,
                          QStringList{QStringLiteral("--strategy"), QStringLiteral("centerline"),
                                      QStringLiteral("--order"), QStringLiteral("short")} +
                              kSizedInInch,
                          SizedInUnits(ProgramUnits::Inches, 7'525, 0), QStringLiteral("0.1"),
                          QStringLiteral("-0.0125")},
        SameAsCommandLine{"ArcsOnTheOutline", Strategy::Outline, false, true, kSizedInMm + kArcs,
                          WithArcs(SizedInUnits(ProgramUnits::Millimetres, 12'500, 500)),
                          QStringLiteral("2.5"), QStringLiteral("-0.375")},
        SameAsCommandLine{"ArcsOnAVCarveInTheShortOrder", Strategy::VCarve, true, true,
                          QStringList{QStringLiteral("--strategy"), QStringLiteral("vcarve"),
                                      QStringLiteral("--order"), QStringLiteral("short")} +
                              kSizedInMm + kArcs,
                          WithArcs(SizedInUnits(ProgramUnits::Millimetres, 12'500, 500)),
                          QStringLiteral("2.5"), QStringLiteral("-0.375")},
        SameAsCommandLine{"VCarveShortOnAQuickMachine", Strategy::VCarve, true, true, kQuickMachine,
                          QuickMachine(), QStringLiteral("2.5"), QStringLiteral("-0.375")},
        SameAsCommandLine{"FillForALaserInTwoPasses", Strategy::Fill, false, true, kLaserFill,
                          LaserFill(), QStringLiteral("2.5"), QStringLiteral("-0.375")}),
    [](const ::testing::TestParamInfo<SameAsCommandLine>& info) { return info.param.name; });

// A laser writes no Z, so V-carve's depths would be lost: refused as the command line refuses
// it, naming the strategies that work.
TEST_F(BenchTest, VCarveWithALaserIsRefused) {
    MachineSettings settings = ControllerReady();
    settings.controller.spindleSpeed = 0;
    settings.controller.machine = *FindMachineProfile("laser");
    bench->SetSettings(settings);
    bench->VCarve->trigger();
    form->TestoDaScrivere->setText(QStringLiteral("H"));
    form->Generate->click();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("激光机没有 V 刀")))
        << desktop.errors[0].toStdString();
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

// Fill's scan lines are spaced in program units: at the pixel scale there are none, refused as
// the command line refuses it.
TEST_F(BenchTest, FillWithoutATextHeightIsRefused) {
    bench->SetSettings(ControllerReady());
    bench->Fill->trigger();
    form->TestoDaScrivere->setText(QStringLiteral("H"));
    form->Generate->click();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("填充需要文字高度")))
        << desktop.errors[0].toStdString();
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

// An inch program at the pixel scale would be hundreds of inches wide: refused as the command
// line refuses it, and the memo keeps what it had.
TEST_F(BenchTest, AnInchProgramWithoutATextHeightIsRefused) {
    MachineSettings settings = ControllerReady();
    settings.controller.units = ProgramUnits::Inches;
    bench->SetSettings(settings);
    form->Generate->click();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("英寸程序需要文字高度")))
        << desktop.errors[0].toStdString();
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

TEST_F(BenchTest, ExportingAPictureBeforeAnyRunSaysSoAndAsksForNoFile) {
    bench->ExportSvg->trigger();
    EXPECT_TRUE(desktop.saveDialogOffered.empty());
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("生成")));
}

TEST_F(BenchTest, APictureThatCannotBeWrittenLeavesNoFileAndSaysWhy) {
    form->TestoDaScrivere->setText(QStringLiteral("H"));
    bench->GenerateProgram->trigger();
    desktop.savePathAnswer = folder.filePath(QStringLiteral("no-such-folder/picture.svg"));
    bench->ExportSvg->trigger();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].startsWith(QStringLiteral("Cannot create file")));
    EXPECT_FALSE(QFile::exists(*desktop.savePathAnswer));
}

TEST_F(BenchTest, MachineSettingsAreKeptForTheNextStartAndTheChoicesAreNot) {
    bench->runSettingsDialog = [](MachineSettingsDialog& dialog) {
        dialog.ControllerReady->setChecked(true);
        dialog.Units->setCurrentIndex(1);
        dialog.Fields[static_cast<std::size_t>(SettingField::Feed)]->setText(
            QStringLiteral("12.5"));
        dialog.Fields[static_cast<std::size_t>(SettingField::MaxDepth)]->setText(
            QStringLiteral("0.25"));
        dialog.Fields[static_cast<std::size_t>(SettingField::SpindleWait)]->setText(
            QStringLiteral("0.75"));
        dialog.Fields[static_cast<std::size_t>(SettingField::TextHeight)]->setText(
            QStringLiteral("0.5625"));
        dialog.Fields[static_cast<std::size_t>(SettingField::WorkAreaSize)]->setText(
            QStringLiteral("8x6.5"));
        dialog.Machine->activated(dialog.Machine->findData(QStringLiteral("smoothie")));
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    bench->MachineSettingsItem->trigger();
    bench->VCarve->trigger();
    bench->ShortOrder->trigger();
    const MachineSettings chosen = bench->Settings();
    EXPECT_TRUE(chosen.controllerReady);
    EXPECT_EQ(chosen.controller.feed, 12'500);
    EXPECT_EQ(chosen.controller.units, ProgramUnits::Inches);
    EXPECT_EQ(chosen.maxDepth, 0.25);
    EXPECT_EQ(chosen.controller.spindleWait, 750);
    EXPECT_EQ(chosen.textHeight, 5'625);  // four decimals in inch
    ASSERT_TRUE(chosen.workArea);
    EXPECT_EQ(chosen.workArea->width, 80'000);
    EXPECT_EQ(chosen.workArea->height, 65'000);
    EXPECT_EQ(chosen.controller.machine.name, "smoothie");

    bench.reset();
    BenchWindow next(desktop.Services());
    EXPECT_TRUE(next.Settings() == chosen);
    EXPECT_TRUE(next.Outline->isChecked());
    EXPECT_FALSE(next.ShortOrder->isChecked());
    EXPECT_EQ(next.Form1->Choices().strategy, StrategySettings{});
    ASSERT_TRUE(next.Form1->Choices().controller);
    EXPECT_EQ(*next.Form1->Choices().controller, chosen.controller);
    EXPECT_EQ(next.Form1->Choices().textHeight, 5'625);
    ASSERT_TRUE(next.Form1->Choices().workArea);
    EXPECT_EQ(next.Form1->Choices().workArea->width, 80'000);
    EXPECT_EQ(next.Units->text(), QStringLiteral("单位：inch"));
}

TEST_F(BenchTest, WithNothingStoredTheSettingsAreTheDefaultsAndABadStoredValueIsItsDefault) {
    EXPECT_TRUE(bench->Settings() == MachineSettings{});
    EXPECT_EQ(bench->Units->text(), QStringLiteral("单位：程序单位"));
    bench.reset();
    {
        QSettings stored(MachineSettingsFile(), QSettings::IniFormat);
        stored.setValue(QStringLiteral("feed"), QStringLiteral("fast"));
        stored.setValue(QStringLiteral("bitAngle"), QStringLiteral("60"));
    }
    BenchWindow next(desktop.Services());
    MachineSettings expected;
    expected.bitAngle = 60;
    EXPECT_TRUE(next.Settings() == expected);
}

TEST_F(BenchTest, TheDialogRefusesAFieldTheCommandLineWouldRefuseAndShowsItThere) {
    struct Case {
        SettingField field;
        const char* text;
    };
    for (const Case& c :
         {Case{SettingField::Feed, "0"}, Case{SettingField::Feed, ""},
          Case{SettingField::Feed, "1.2345"}, Case{SettingField::PlungeFeed, "-5"},
          Case{SettingField::SpindleSpeed, "1e4"}, Case{SettingField::RapidRate, "1000001"},
          Case{SettingField::BitAngle, "9.999"}, Case{SettingField::BitAngle, "170.001"},
          Case{SettingField::MaxDepth, "0"}, Case{SettingField::SpindleWait, ""},
          Case{SettingField::SpindleWait, "3600.001"}, Case{SettingField::SpindleWait, "-1"},
          Case{SettingField::TextHeight, "0"}, Case{SettingField::TextHeight, "1.2345"},
          Case{SettingField::TextHeight, "10000.001"}, Case{SettingField::WorkAreaSize, "200"},
          Case{SettingField::WorkAreaSize, "200x0"}, Case{SettingField::WorkAreaSize, "+200x150"},
          Case{SettingField::WorkAreaSize, "200x150.00001"}}) {
        SCOPED_TRACE(c.text);
        MachineSettingsDialog dialog(MachineSettings{});
        QLineEdit* field = dialog.Fields[static_cast<std::size_t>(c.field)];
        field->setText(QString::fromLatin1(c.text));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(field->toolTip().isEmpty());
        EXPECT_TRUE(dialog.Problem->text().contains(QString::fromLatin1(c.text)));
        EXPECT_TRUE(dialog.Settings() == MachineSettings{});
    }
}

struct BadHeights {
    std::string name;
    const char* travel;
    const char* depth;
    const char* reason;
    bool atTravel;
    std::optional<std::int64_t> textHeight = std::nullopt;  // in thousandths of a mm
};

class StrictHeightsTest : public BenchTest, public ::testing::WithParamInterface<BadHeights> {};

TEST_P(StrictHeightsTest, AControllerReadyRunIsRefusedWithTheReasonAtTheField) {
    const BadHeights& c = GetParam();
    // The settings first: a text height puts its own heights in the fields.
    MachineSettings settings = ControllerReady();
    settings.textHeight = c.textHeight;
    bench->SetSettings(settings);
    form->TestoDaScrivere->setText(QStringLiteral("H"));
    form->P1->setText(QString::fromUtf8(c.travel));
    form->P2->setText(QString::fromUtf8(c.depth));
    form->Memo1->setPlainText(QStringLiteral("the last program"));
    bench->GenerateProgram->trigger();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QString::fromUtf8(c.reason)))
        << desktop.errors[0].toStdString();
    // Nothing ran: no program is left to be saved under this text.
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(bench->SaveProgram->isEnabled());
    QLineEdit* field = c.atTravel ? form->P1 : form->P2;
    EXPECT_EQ(field->toolTip(), desktop.errors[0]);

    // The form's own program reads the same fields leniently and runs.
    bench->SetSettings(MachineSettings{});
    bench->GenerateProgram->trigger();
    EXPECT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(form->Memo1->toPlainText().startsWith(QStringLiteral("G0 Z")));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StrictHeightsTest,
    ::testing::Values(
        BadHeights{"DecimalTravel", "1.5", "-1", "控制器程序的 Z 位移 须为", true},
        BadHeights{"TravelWithUnit", "2mm", "-1", "不能是“2mm”", true},
        BadHeights{"EmptyDepth", "2", "", "控制器程序的 Z 雕刻深度 须为", false},
        BadHeights{"TravelAtSurface", "0", "-1", "不高于工件表面", true},
        BadHeights{"TravelAtDepth", "3", "3", "Z 位移 3 不高于 Z 雕刻深度 3", true},
        // Sized in units by a text height of 5 mm.
        BadHeights{"FourDecimalsInMm", "2.0001", "-1", "毫米最多三位小数", true, 5'000},
        BadHeights{"DepthPastAQuarterOfTheTextHeight", "6", "-1.251",
                   "Z 雕刻深度 -1.251 比文字高度 5 的四分之一还深（最深 1.25）", false, 5'000},
        BadHeights{"TravelAbove100Mm", "100.5", "-1", "Z 位移 100.5 高于最高的抬刀高度 100 毫米",
                   true, 5'000},
        BadHeights{"TravelAtDecimalDepth", "0.25", "0.25", "Z 位移 0.25 不高于 Z 雕刻深度 0.25",
                   true, 5'000}),
    [](const ::testing::TestParamInfo<BadHeights>& info) { return info.param.name; });

// With a text height an inch program is as small as the letters are: it runs.
TEST_F(BenchTest, AnInchProgramWithATextHeightRuns) {
    bench->SetSettings(SizedInUnits(ProgramUnits::Inches, 5'000, 2'000));
    form->TestoDaScrivere->setText(QStringLiteral("H"));
    form->P1->setText(QStringLiteral("0.1"));
    form->P2->setText(QStringLiteral("-0.01"));
    bench->GenerateProgram->trigger();
    EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("G20")));
}

// Under V-carve the depth field counts only where a stroke is cut at it: a 0.5 mm text carves
// with the depth at its default, while a stroke face's strokes are cut at it and check it.
TEST_F(BenchTest, UnderVCarveTheDepthIsCheckedOnlyWhereAStrokeIsCutAtIt) {
    bench->SetSettings(SizedInUnits(ProgramUnits::Millimetres, 500, 2'000));
    form->TestoDaScrivere->setText(QStringLiteral("H"));
    form->P1->setText(QStringLiteral("2"));
    form->P2->setText(QStringLiteral("-1"));
    bench->VCarve->trigger();
    bench->GenerateProgram->trigger();
    EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("G1 X")));

    EngravingFont strokes = form->Testo->CanvasFont();
    strokes.Name = "Hershey Roman Simplex";
    form->TestoDaScrivere->SetTextFont(strokes);
    form->Testo->SetCanvasFont(strokes);
    bench->GenerateProgram->trigger();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_EQ(desktop.errors[0],
              QStringLiteral("Z 雕刻深度 -1 比文字高度 0.5 的四分之一还深（最深 0.125）"));

    // A depth at the surface runs, with the warning at its field.
    form->P2->setText(QStringLiteral("-0"));
    bench->GenerateProgram->trigger();
    EXPECT_EQ(desktop.errors.size(), 1u);
    EXPECT_EQ(form->P2->toolTip(),
              QStringLiteral("Z 雕刻深度 0 不低于工件表面（Z 0）：什么也切不到"));
}

// A program reaching outside the work area is refused with its reach; the memo is left empty,
// and the same text runs once the area holds it.
TEST_F(BenchTest, AProgramOutsideTheWorkAreaIsRefusedWithItsReach) {
    MachineSettings settings = SizedInUnits(ProgramUnits::Millimetres, 10'000, 2'000);
    settings.workArea = WorkArea{50'000, 500'000};  // 5 x 50 mm: "HHH" is wider
    bench->SetSettings(settings);
    form->TestoDaScrivere->setText(QStringLiteral("HHH"));
    form->Memo1->setPlainText(QStringLiteral("the last program"));
    bench->GenerateProgram->trigger();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].startsWith(
        QStringLiteral("工作区域：加工超出了自 X0 Y0 起 5 x 50 的工作区域：X 从 ")))
        << desktop.errors[0].toStdString();
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());

    settings.workArea = WorkArea{1'000'000, 500'000};
    bench->SetSettings(settings);
    bench->GenerateProgram->trigger();
    EXPECT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("G21")));
}

TEST_F(BenchTest, StatusBarSaysAStrokeFaceEngravesWhatTheEditShowsInAnotherFace) {
    QFont stroke(QStringLiteral("Hershey Roman Simplex"));
    stroke.setPointSize(36);
    desktop.fontAnswer = stroke;
    form->Font->click();
    EXPECT_TRUE(bench->Face->text().contains(QStringLiteral("Hershey Roman Simplex")))
        << bench->Face->text().toStdString();
    ChooseDejaVuSans();
    EXPECT_TRUE(bench->Face->text().isEmpty()) << bench->Face->text().toStdString();
}

TEST_F(BenchTest, StatusBarSaysWhatTheRunCostAndWhatWasLeftOut) {
    ChooseDejaVuSans();
    EXPECT_TRUE(bench->Face->text().isEmpty());
    form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    bench->GenerateProgram->trigger();
    EXPECT_TRUE(bench->Job->text().startsWith(QStringLiteral("切削 ")));
    EXPECT_TRUE(bench->Job->text().endsWith(QStringLiteral("（程序单位）")));
    EXPECT_TRUE(bench->LeftOut->text().isEmpty());

    bench->SetSettings(ControllerReady());
    bench->GenerateProgram->trigger();
    EXPECT_TRUE(bench->Job->text().startsWith(QStringLiteral("约 ")))
        << bench->Job->text().toStdString();
    EXPECT_FALSE(bench->Job->text().contains(QStringLiteral("mm/min")))
        << bench->Job->text().toStdString();

    // A hundred and fifty letters run past the point limit.
    form->TestoDaScrivere->setText(QString(150, QLatin1Char('W')));
    bench->GenerateProgram->trigger();
    EXPECT_TRUE(bench->LeftOut->text().startsWith(QStringLiteral("150 个字符中有 ")))
        << bench->LeftOut->text().toStdString();
}

TEST_F(BenchTest, StatusBarNamesTheFaceThatEngravesWhenItIsNotTheOneChosen) {
    QFont font(QStringLiteral("No Such Face Anywhere"));
    font.setPointSize(36);
    desktop.fontAnswer = font;
    form->Font->click();
    EXPECT_TRUE(bench->Face->text().startsWith(
        QStringLiteral("没有名为 “No Such Face Anywhere” 的已安装字体；改用 “")))
        << bench->Face->text().toStdString();
}

}  // namespace
}  // namespace scrivafresa
