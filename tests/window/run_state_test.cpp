// What a run leaves in the window: a refused or cancelled run leaves no program to save, a run
// goes on away from the window's thread with the form held still, and the status bar shows each
// figure in its own place, whole or shortened with the whole text in its tool tip.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <semaphore>

#include "generation/program/program_text.h"
#include "tests/window/desktop_stand_in.h"
#include "window/bench_window.h"
#include "window/status_figure.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// Drives a BenchWindow built on a DesktopStandIn through whole runs and checks what each run
// leaves behind: refused runs, runs held on another thread, the status bar's figures at two
// widths, the job's size in each unit, and the unshaped-script notice. RunStateTest opens a fresh
// window for every test and picks DejaVu Sans by answering the font dialog in advance, so each run
// starts from the same face. SetSettings changes the machine settings before GenerateProgram is
// triggered. ExpectNothingToSave is the shared check after a failed or cancelled run, and
// AsideRunTest adds a semaphore that each run must take at its start, so the test decides when
// that run may go on.
MachineSettings SizedInUnits(ProgramUnits units, std::int64_t textHeight) {
    MachineSettings settings;
    settings.controllerReady = true;
    settings.controller = {250'000, 0, units, 0, 0};
    settings.textHeight = textHeight;
    return settings;
}

// Returns true only for an exact RGB of 255, 0, 0 and stops at the first match; an empty image
// gives false.
bool AnyRed(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == qRgb(255, 0, 0)) return true;
    return false;
}

// SetUp removes any stored machine settings file before the window opens, so no earlier test's
// settings are read. TearDown destroys the window first and then removes the file again.
class RunStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QFile::remove(MachineSettingsFile());
        Open(desktop.Services());
    }
    void TearDown() override {
        bench.reset();
        QFile::remove(MachineSettingsFile());
    }
    void Open(WindowServices services) {
        bench.reset();
        bench = std::make_unique<BenchWindow>(std::move(services));
        form = bench->Form1;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(36);
        desktop.fontAnswer = font;
        form->Font->click();
    }
    // A run in millimetres in a face that is not installed, so that the status bar also names
    // the face that stands in for it.
    void ChooseMissingFaceInMillimetres() {
        // Settings with a text height are set first, so the missing face is chosen for a run in
        // millimetres.
        bench->SetSettings(SizedInUnits(ProgramUnits::Millimetres, 10'000));
        QFont missing(QStringLiteral("No Such Face Anywhere"));
        missing.setPointSize(36);
        desktop.fontAnswer = missing;
        form->Font->click();
    }
    // Each check covers one place where a program could survive a failed run: the memo, the
    // extents, the preview strokes and picture, the savable flag, and every save and export
    // control.
    void ExpectNothingToSave() {
        EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
        EXPECT_TRUE(form->Dimensioni->text().isEmpty());
        EXPECT_TRUE(form->Testo->Strokes().empty());
        EXPECT_FALSE(AnyRed(form->Testo->Picture()));
        EXPECT_FALSE(form->ProgramSavable());
        EXPECT_FALSE(form->Salva->isEnabled());
        EXPECT_FALSE(bench->SaveProgram->isEnabled());
        EXPECT_FALSE(bench->ExportSvg->isEnabled());
        EXPECT_TRUE(bench->Job->text().isEmpty());
        EXPECT_TRUE(bench->JobSize->text().isEmpty());
        // Neither the button nor the keys ask for a file.
        desktop.savePathAnswer = folder.filePath(QStringLiteral("stale.gc"));
        form->Salva->click();
        QTest::keyClick(bench.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(desktop.saveDialogOffered.empty());
        // The path was answered in advance, so a save that skipped the dialog would still have
        // left this file behind.
        EXPECT_FALSE(QFile::exists(*desktop.savePathAnswer));
    }

    DesktopStandIn desktop;
    std::unique_ptr<BenchWindow> bench;
    TForm1* form = nullptr;
    QTemporaryDir folder;
};

// One refused run: the settings applied before the second run, the text put into P1, and a piece
// of text that the single error message must contain.
struct Refusal {
    std::string name;
    MachineSettings settings;
    const char* travel;
    const char* reason;
};

class RefusedRunTest : public RunStateTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedRunTest, LeavesNothingToSaveUntilARunSucceeds) {
    const Refusal& c = GetParam();
    bench->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bench.get()));
    form->TestoDaScrivere->setText(QStringLiteral("HHH"));
    bench->GenerateProgram->trigger();
    // The first run must succeed, so there is a program for the refusal to clear.
    ASSERT_FALSE(form->Memo1->toPlainText().isEmpty());

    bench->SetSettings(c.settings);
    form->P1->setText(QString::fromUtf8(c.travel));
    form->P2->setText(QStringLiteral("-0.5"));
    bench->GenerateProgram->trigger();
    // Exactly one error, from the refused run; the first run raised none.
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QString::fromUtf8(c.reason)))
        << desktop.errors[0].toStdString();
    ExpectNothingToSave();

    // The next run that succeeds can be saved again.
    bench->SetSettings(MachineSettings{});
    bench->GenerateProgram->trigger();
    // Still one error, so the rerun added none. P1 and P2 keep the case's text, and only the
    // settings differ from the refused run.
    EXPECT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(form->Salva->isEnabled());
    EXPECT_TRUE(bench->SaveProgram->isEnabled());
    QTest::keyClick(bench.get(), Qt::Key_S, Qt::ControlModifier);
    // savePathAnswer still holds the stale.gc path set in ExpectNothingToSave, so Ctrl+S writes
    // there now.
    QFile saved(*desktop.savePathAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("G0 Z"));
}

// The BadField settings plus a work area that the three-letter text overflows.
MachineSettings WithWorkArea() {
    MachineSettings settings = SizedInUnits(ProgramUnits::Millimetres, 10'000);
    settings.workArea = WorkArea{50'000, 500'000};  // 5 x 50 mm: "HHH" is wider
    return settings;
}

MachineSettings InchAtThePixelScale() {
    MachineSettings settings = SizedInUnits(ProgramUnits::Inches, 0);
    // SizedInUnits always sets a text height, so it is emptied again here to leave inch units with
    // none.
    settings.textHeight.reset();
    return settings;
}

// Each case's name field becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Reasons, RefusedRunTest,
    ::testing::Values(Refusal{"BadField", SizedInUnits(ProgramUnits::Millimetres, 10'000), "2.0001",
                              "最多三位小数"},
                      Refusal{"WorkArea", WithWorkArea(), "2", "工作区域：加工超出了"},
                      Refusal{"InchWithoutTextHeight", InchAtThePixelScale(), "2",
                              "英寸程序需要文字高度"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A run aside that the test holds on the engraving thread until it lets it go.
class AsideRunTest : public RunStateTest {
  protected:
    // Replaces the base SetUp instead of calling it, so the window opens only once. It opens with
    // engraveAside on and a start hook that blocks on held, so every run waits on the engraving
    // thread until the test releases a permit.
    void SetUp() override {
        QFile::remove(MachineSettingsFile());
        WindowServices services = desktop.Services();
        services.engraveAside = true;
        services.atRunStart = [this] { held.acquire(); };
        Open(services);
        form->TestoDaScrivere->setText(QStringLiteral("Sf 8"));
    }
    void TearDown() override {
        // Up to eight permits are released before the window is destroyed, so any run still
        // waiting in the hook can go on first; the semaphore's limit of 16 leaves room for them.
        held.release(8);
        RunStateTest::TearDown();
    }
    std::counting_semaphore<16> held{0};
};

TEST_F(AsideRunTest, WhileARunIsOnTheFormIsHeldAndTheWindowLivesAndEscCancelsIt) {
    bench->VCarve->trigger();
    bench->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bench.get()));
    bench->GenerateProgram->trigger();

    // No permit has been released yet, so the run is stuck at its start and the form must still
    // report Running.
    ASSERT_TRUE(form->Running());
    for (QWidget* input : std::initializer_list<QWidget*>{
             form->TestoDaScrivere, form->ScrollBar1, form->Font, form->Generate, form->Diametro,
             form->P1, form->P2, form->Salva, form->Memo1})
        EXPECT_FALSE(input->isEnabled()) << input->metaObject()->className();
    for (QAction* item :
         {bench->GenerateProgram, bench->Outline, bench->Centerline, bench->VCarve,
          bench->ShortOrder, bench->MachineSettingsItem, bench->SaveProgram, bench->ExportSvg})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_TRUE(bench->Busy->text().startsWith(QStringLiteral("正在生成")));
    EXPECT_TRUE(bench->Busy->isVisible());

    // The window paints and moves while the core works.
    const QPoint was = bench->pos();
    bench->move(was + QPoint(20, 10));
    form->Memo1->viewport()->repaint();
    QTest::qWait(50);
    // The move and the repaint only take effect if the window's event loop keeps turning while the
    // run waits.
    EXPECT_EQ(bench->pos(), was + QPoint(20, 10));
    EXPECT_TRUE(form->Running());
    // F5 and Enter on the disabled button start nothing more.
    bench->GenerateProgram->trigger();

    // Escape cancels at once while the run is still blocked; the form is restored without waiting
    // for it.
    QTest::keyClick(bench.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(bench->Busy->text(), QStringLiteral("已取消生成"));
    EXPECT_TRUE(form->TestoDaScrivere->isEnabled());
    EXPECT_TRUE(bench->GenerateProgram->isEnabled());
    // The run's result, when it comes, is dropped.
    held.release();
    // WaitForRuns returns after the released run ends, and its late result must neither fill the
    // memo nor raise an error.
    form->WaitForRuns();
    ExpectNothingToSave();
    EXPECT_TRUE(desktop.errors.empty());
}

TEST_F(AsideRunTest, ARunAsideShowsWhatARunInPlaceShows) {
    // The permit is given before the run starts, so the run passes the hook without pausing.
    held.release();
    bench->GenerateProgram->trigger();
    // The result has not yet come back from the other thread, so the memo is still empty right
    // after the trigger.
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    form->WaitForRuns();
    EXPECT_FALSE(form->Running());
    EXPECT_TRUE(form->ProgramSavable());
    EXPECT_TRUE(bench->SaveProgram->isEnabled());
    EXPECT_TRUE(bench->Busy->text().isEmpty());
    const QString aside = form->Memo1->toPlainText();
    const std::vector<PreviewStroke> strokes = form->Testo->Strokes();

    DesktopStandIn inPlace;
    Open(inPlace.Services());
    form->TestoDaScrivere->setText(QStringLiteral("Sf 8"));
    form->Generate->click();
    EXPECT_EQ(form->Memo1->toPlainText(), aside);
    EXPECT_TRUE(form->Testo->Strokes() == strokes);
}

// At the width the window opens at, beside long notices, the job's time is read whole: the
// lengths after it are what is shortened.
TEST_F(RunStateTest, TheStatusBarShowsTheTimeWholeAtTheWindowsOpeningWidth) {
    // The missing face adds a Face figure, and the Unshaped notice set below adds a second long
    // figure, so the bar is crowded at 792 pixels.
    ChooseMissingFaceInMillimetres();
    form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    bench->show();
    bench->resize(792, bench->height());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bench.get()));
    bench->GenerateProgram->trigger();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    bench->Unshaped->SetFigure(UnshapedScriptNotice("Arabic"));
    QApplication::processEvents();
    ASSERT_FALSE(bench->Face->text().isEmpty());
    const QString job = bench->Job->text();
    // The time is everything before the first full-width comma of the job text.
    const QString time = job.section(QStringLiteral("，"), 0, 0);
    ASSERT_TRUE(time.startsWith(QStringLiteral("约 "))) << job.toStdString();
    // ShownText is what is drawn after any shortening; because it starts with the whole time, any
    // cut fell after it.
    EXPECT_TRUE(bench->Job->ShownText().startsWith(time)) << bench->Job->ShownText().toStdString();
}

// Each figure in the status bar either shows whole or is shortened with an ellipsis and
// shown whole in its tool tip; none reaches past the bar.
class StatusBarWidthTest : public RunStateTest, public ::testing::WithParamInterface<int> {};

TEST_P(StatusBarWidthTest, EveryFigureShowsWholeOrShortenedWithItsTextInTheToolTip) {
    const int width = GetParam();
    ChooseMissingFaceInMillimetres();
    form->P1->setText(QStringLiteral("2"));
    form->P2->setText(QStringLiteral("-0.5"));
    // Past the point limit, so that a character is left out.
    form->TestoDaScrivere->setText(QString(150, QLatin1Char('W')));
    bench->show();
    bench->resize(width, bench->height());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bench.get()));
    bench->SetSettings(MachineSettings{});
    bench->GenerateProgram->trigger();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    bench->Unshaped->SetFigure(UnshapedScriptNotice("Arabic"));
    QApplication::processEvents();
    // The window keeps the width it was given, so the figures had to fit inside it rather than
    // widen it.
    EXPECT_EQ(bench->width(), width);

    int shortened = 0;
    for (StatusFigure* figure :
         {bench->Units, bench->JobSize, bench->Job, bench->LeftOut, bench->Face, bench->Unshaped}) {
        SCOPED_TRACE(figure->text().toStdString());
        ASSERT_FALSE(figure->text().isEmpty());
        ASSERT_TRUE(figure->isVisible());
        const QRect place = figure->geometry();
        EXPECT_GE(place.left(), 0);
        // Every figure lies within the status bar's contents on both sides.
        EXPECT_LE(place.right(), bench->statusBar()->contentsRect().right());
        const QString shown = figure->ShownText();
        // The drawn text, measured in the figure's own font, fits inside the figure's contents
        // width.
        EXPECT_LE(figure->fontMetrics().horizontalAdvance(shown), figure->contentsRect().width());
        if (shown == figure->text()) {
            EXPECT_TRUE(figure->toolTip().isEmpty());
        } else {
            ++shortened;
            // U+2026 is the single-character horizontal ellipsis.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
            EXPECT_EQ(figure->toolTip(), figure->text());
        }
    }
    // The units and the job's size are always read whole.
    EXPECT_EQ(bench->Units->ShownText(), bench->Units->text());
    EXPECT_EQ(bench->JobSize->ShownText(), bench->JobSize->text());
    // At both widths at least one figure must be shortened, so the ellipsis and tool-tip path is
    // always exercised.
    EXPECT_GT(shortened, 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, StatusBarWidthTest, ::testing::Values(792, 1270),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Test names become 792px and 1270px.
                             return std::to_string(info.param) + "px";
                         });

// One unit system: the text height to set, the texts put into P1 and P2, and the size the job must
// be shown at.
struct SizedCase {
    std::string name;
    ProgramUnits units;
    std::int64_t textHeight;
    const char* travel;
    const char* depth;
    const char* size;  // the job's size as the status bar and the scale bar show it
};

class SizedRunTest : public RunStateTest, public ::testing::WithParamInterface<SizedCase> {};

TEST_P(SizedRunTest, TheJobsRealSizeIsShownWithTheUnitsDecimalsAndThePreviewOpensFitted) {
    const SizedCase& c = GetParam();
    // A new window starts at 1:1; applying settings with a text height turns fit-to-window on.
    EXPECT_FALSE(bench->FitToWindow->isChecked());
    bench->SetSettings(SizedInUnits(c.units, c.textHeight));
    EXPECT_TRUE(bench->FitToWindow->isChecked());
    EXPECT_TRUE(form->PreviewFitsWindow());
    form->P1->setText(QString::fromUtf8(c.travel));
    form->P2->setText(QString::fromUtf8(c.depth));
    form->TestoDaScrivere->setText(QStringLiteral("H"));
    bench->GenerateProgram->trigger();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();

    // The size carries each unit's decimals: three places for millimetres and four for inches, as
    // in the cases below.
    EXPECT_EQ(bench->JobSize->text(), QStringLiteral("加工范围 ") + QString::fromUtf8(c.size));
    ASSERT_TRUE(form->Testo->LastScaleBar());
    EXPECT_TRUE(form->Testo->LastScaleBar()->caption.endsWith(QString::fromUtf8(c.size)))
        << form->Testo->LastScaleBar()->caption.toStdString();
    // The form's extents keep their whole numbers.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-x=-?\\d+ -y=-?\\d+ x=\\d+ y=\\d+$"))
                    .match(form->Dimensioni->text())
                    .hasMatch())
        << form->Dimensioni->text().toStdString();

    // Once opened fitted, the machinist's own choice of 1:1 stays.
    bench->FitToWindow->trigger();
    bench->GenerateProgram->trigger();
    EXPECT_FALSE(form->PreviewFitsWindow());
}

INSTANTIATE_TEST_SUITE_P(
    Units, SizedRunTest,
    ::testing::Values(
        // DejaVu Sans's "H" at an em of 10 mm.
        SizedCase{"Millimetres", ProgramUnits::Millimetres, 10'000, "2", "-0.5",
                  "6.540 × 7.292 mm"},
        SizedCase{"Inches", ProgramUnits::Inches, 5'000, "0.1", "-0.01", "0.3270 × 0.3646 inch"}),
    [](const ::testing::TestParamInfo<SizedCase>& info) { return info.param.name; });

TEST(UnshapedScriptNoticeTest, NamesTheScriptInChineseAndWhatWasNotDone) {
    struct Case {
        const char* script;
        const char* notice;
    };
    // An empty script gives an empty notice, and the lower-case "syriac" still matches. Tifinagh
    // gives a notice that keeps the script's name as written.
    for (const Case& c : {
             Case{"", ""},
             Case{"Arabic", "阿拉伯文未经整形：字母自左向右排列，且未连写"},
             Case{"Hebrew", "希伯来文未经整形：字母自左向右排列"},
             Case{"Mongolian", "蒙古文未经整形：字母未连写"},
             Case{"syriac", "叙利亚文未经整形：字母自左向右排列，且未连写"},
             Case{"Tifinagh", "Tifinagh 文字未经整形：字母自左向右排列，且未连写"},
         })
        EXPECT_EQ(UnshapedScriptNotice(c.script), QString::fromUtf8(c.notice)) << c.script;
}

}  // namespace
}  // namespace scrivafresa
