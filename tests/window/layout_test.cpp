// The window's layout (加工 › 排版…) and its text of lines (文件 › 多行文本…): laid-out programs
// saved from the window are the command line's byte for byte, the editor refuses what cannot be
// engraved, and nothing is laid out without a text height.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "cli/command_line.h"
#include "tests/window/fresh_bench.h"
#include "window/batch_dialog.h"
#include "window/layout_dialog.h"
#include "window/multi_line_text.h"

namespace scrivafresa {

using namespace test_support;

namespace {

class LayoutTest : public FreshBenchTest {
  protected:
    void ChooseDejaVuSans() {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(36);
        desktop.fontAnswer = font;
        form->Font->click();
    }

    // Types `text` into the editor of lines and presses OK; false when the editor refused it.
    bool EnterLines(const QString& text, QString* problem = nullptr) {
        bool accepted = false;
        bench->runLinesDialog = [&](MultiLineTextDialog& dialog) {
            dialog.Editor->setPlainText(text);
            dialog.accept();
            accepted = dialog.result() == QDialog::Accepted;
            if (problem) *problem = dialog.Problem->text();
            return accepted;
        };
        bench->LinesItem->trigger();
        return accepted;
    }

    // Opens 排版, lets `set` fill its fields, and presses OK.
    void ChooseLayout(const std::function<void(LayoutDialog&)>& set) {
        bench->runLayoutDialog = [&](LayoutDialog& dialog) {
            set(dialog);
            return true;
        };
        bench->LayoutItem->trigger();
    }

    QByteArray SavedBytes() {
        desktop.savePathAnswer = folder.filePath(QStringLiteral("saved.gc"));
        bench->SaveProgram->trigger();
        QFile saved(*desktop.savePathAnswer);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        return saved.readAll();
    }

    QByteArray CommandLineBytes(const QStringList& options, const QString& text) {
        QProcess cli;
        QStringList arguments = {QStringLiteral("--font"), QStringLiteral("DejaVu Sans"),
                                 QStringLiteral("--height"),
                                 QString::number(form->Testo->CanvasFont().Height)};
        arguments << kMmAtTextHeight << options << text;
        cli.start(QStringLiteral(SCRIVAFRESA_CLI), arguments);
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return cli.readAllStandardOutput();
    }

    QTemporaryDir folder;
};

struct LaidOutJob {
    const char* name;
    const char* text;
    std::function<void(LayoutDialog&)> set;
    QStringList options;
};

void PrintTo(const LaidOutJob& job, std::ostream* out) {
    *out << job.name;
}

class LaidOutJobTest : public LayoutTest, public ::testing::WithParamInterface<LaidOutJob> {};

TEST_P(LaidOutJobTest, SavedFromTheWindowIsTheCommandLinesProgram) {
    const LaidOutJob& job = GetParam();
    bench->SetSettings(MmAtTextHeight());
    ChooseDejaVuSans();
    const QString text = QString::fromUtf8(job.text);
    ASSERT_TRUE(EnterLines(text));
    ChooseLayout(job.set);
    // Choosing the machine again keeps the layout.
    bench->SetSettings(MmAtTextHeight());
    bench->GenerateProgram->trigger();
    form->WaitForRuns();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    const QByteArray saved = SavedBytes();
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved == CommandLineBytes(job.options, text));
    // The plain layout of the same lines is another program: the layout reached the run.
    EXPECT_FALSE(saved == CommandLineBytes({}, text));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, LaidOutJobTest,
    ::testing::Values(
        LaidOutJob{"TwoLinesCentredOnAnArc",
                   "Scriva\nFresa",
                   [](LayoutDialog& d) {
                       d.Align->setCurrentIndex(2);
                       d.ArcRadius->setValue(40.5);
                       d.ArcAngle->setValue(-12.25);
                       d.LetterSpacing->setValue(0.3);
                   },
                   {QStringLiteral("--align"), QStringLiteral("center"), QStringLiteral("--arc"),
                    QStringLiteral("40.5"), QStringLiteral("--arc-angle"), QStringLiteral("-12.25"),
                    QStringLiteral("--letter-spacing"), QStringLiteral("0.3")}},
        LaidOutJob{"InsideAnArcMirroredFromTheCentre",
                   "AV To\r\nfi",
                   [](LayoutDialog& d) {
                       d.ArcRadius->setValue(-60);
                       d.Mirror->setChecked(true);
                       d.Origin->setCurrentIndex(4);
                       d.Kerning->setChecked(false);
                   },
                   {QStringLiteral("--arc"), QStringLiteral("-60"), QStringLiteral("--mirror"),
                    QStringLiteral("--origin"), QStringLiteral("center"),
                    QStringLiteral("--kerning"), QStringLiteral("off")}},
        LaidOutJob{
            "ThreeLinesRightSpacedFromTheTopRight",
            "Sf 8\nab cd\nx",
            [](LayoutDialog& d) {
                d.Align->setCurrentIndex(3);
                d.LineSpacing->setValue(1.75);
                d.WordSpacing->setValue(-0.5);
                d.Origin->setCurrentIndex(8);
            },
            {QStringLiteral("--align"), QStringLiteral("right"), QStringLiteral("--line-spacing"),
             QStringLiteral("1.75"), QStringLiteral("--word-spacing"), QStringLiteral("-0.5"),
             QStringLiteral("--origin"), QStringLiteral("top-right")}},
        LaidOutJob{"TwoLinesInARoundedBorder",
                   "Scriva\nFresa",
                   [](LayoutDialog& d) {
                       d.BorderMargin->setValue(3.5);
                       d.BorderRadius->setValue(1.25);
                   },
                   {QStringLiteral("--border"), QStringLiteral("3.5"),
                    QStringLiteral("--border-radius"), QStringLiteral("1.25")}}),
    [](const ::testing::TestParamInfo<LaidOutJob>& info) { return info.param.name; });

// The window's choices become the core's layout exactly as the same options of the command line
// do, the lifting of the pixel limit included.
TEST(LayoutSettingsOfTest, GivesTheCommandLinesLayoutForTheSameNumbers) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        LayoutChoices choices;
    };
    const auto with = [](const std::function<void(LayoutChoices&)>& set) {
        LayoutChoices choices;
        set(choices);
        return choices;
    };
    for (const Case& c : {
             Case{"no layout option", {}, {}},
             Case{"kerning off lifts the pixel limit as any option",
                  {"--kerning", "off"},
                  with([](LayoutChoices& l) { l.kerning = false; })},
             Case{"spacings and a circle in program units",
                  {"--letter-spacing", "0.3", "--word-spacing", "-1.125", "--arc", "-40.5",
                   "--arc-angle", "12.345"},
                  with([](LayoutChoices& l) {
                      l.letterSpacing = 0.3;
                      l.wordSpacing = -1.125;
                      l.arcRadius = -40.5;
                      l.arcAngle = 12.345;
                  })},
             Case{"lines, alignment, mirror, origin",
                  {"--line-spacing", "1.75", "--align", "right", "--mirror", "--origin", "top"},
                  with([](LayoutChoices& l) {
                      l.lineSpacing = 1.75;
                      l.align = LineAlignment::Right;
                      l.mirror = true;
                      l.origin = JobOrigin::Top;
                  })},
             Case{"columns", {"--vertical"}, with([](LayoutChoices& l) { l.vertical = true; })},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--feed", "250",           "--units",
                                              "mm",     "--text-height", "12.5"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("Sf");
        const cli::CommandLine line = cli::ReadCommandLine(arguments);
        ASSERT_EQ(line.action, cli::Action::Engrave) << line.problem;
        const LayoutSettings& expected = line.request.layout;
        // The numbers a spin box holds are not always the typed decimals exactly.
        LayoutChoices typed = c.choices;
        typed.letterSpacing += 1e-12;
        typed.arcRadius -= 1e-12;
        const LayoutSettings laid = LayoutSettingsOf(typed, line.request.settings.unitSize);
        EXPECT_EQ(laid.shaped, expected.shaped);
        EXPECT_EQ(laid.lineSpacing, expected.lineSpacing);
        EXPECT_EQ(laid.align, expected.align);
        EXPECT_EQ(laid.letterSpacing, expected.letterSpacing);
        EXPECT_EQ(laid.wordSpacing, expected.wordSpacing);
        EXPECT_EQ(laid.mirror, expected.mirror);
        EXPECT_EQ(laid.origin, expected.origin);
        EXPECT_EQ(laid.arcRadius, expected.arcRadius);
        EXPECT_EQ(laid.arcAngle, expected.arcAngle);
        EXPECT_EQ(laid.vertical, expected.vertical);
        EXPECT_EQ(laid.pointLimit, expected.pointLimit);
    }
}

TEST_F(LayoutTest, TheDialogPreviewsTheRunsPathsAndSaysWhenTheRadiusIsTooSmall) {
    bench->SetSettings(MmAtTextHeight());
    ASSERT_TRUE(EnterLines(QStringLiteral("Scriva\nFresa")));
    ChooseLayout([](LayoutDialog& d) {
        EXPECT_TRUE(d.Kerning->isEnabled());
        d.ArcRadius->setValue(30);
        EXPECT_TRUE(d.Notice->text().startsWith(QStringLiteral("加工范围 ")))
            << d.Notice->text().toStdString();
        EXPECT_FALSE(d.Vertical->isEnabled());  // a column cannot follow a circle
        d.ArcRadius->setValue(1);
        EXPECT_TRUE(d.Notice->text().contains(QStringLiteral("圆弧半径对这段文字太小")))
            << d.Notice->text().toStdString();
    });
}

// Without a text height the layout cannot apply: the dialog says so with its options off, and a
// text of lines is refused at the run instead of being engraved as one line.
TEST_F(LayoutTest, WithoutATextHeightNothingIsLaidOut) {
    ChooseLayout([](LayoutDialog& d) {
        EXPECT_TRUE(d.Notice->text().contains(QStringLiteral("文字高度")));
        for (QWidget* field : std::initializer_list<QWidget*>{d.Kerning, d.LineSpacing, d.Align,
                                                              d.ArcRadius, d.Origin, d.Vertical})
            EXPECT_FALSE(field->isEnabled());
    });
    ASSERT_TRUE(EnterLines(QStringLiteral("Scriva\nFresa")));
    bench->GenerateProgram->trigger();
    form->WaitForRuns();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("多行文本需要文字高度")))
        << desktop.errors[0].toStdString();
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
}

// A work area measures from the bottom-left X0 Y0, as on the command line.
TEST_F(LayoutTest, AnOriginOtherThanBottomLeftIsRefusedWithAWorkArea) {
    MachineSettings settings = MmAtTextHeight();
    settings.workArea = WorkArea{300'000, 200'000};
    bench->SetSettings(settings);
    form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    ChooseLayout([](LayoutDialog& d) { d.Origin->setCurrentIndex(4); });
    bench->GenerateProgram->trigger();
    form->WaitForRuns();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("工作区")))
        << desktop.errors[0].toStdString();
    EXPECT_FALSE(form->ProgramSavable());
}

// A stroke face has no column forms: refused at the run, as the command line refuses it.
TEST_F(LayoutTest, AStrokeFaceIsNotSetInColumns) {
    bench->SetSettings(MmAtTextHeight());
    QFont stroke(QStringLiteral("Hershey Roman Simplex"));
    stroke.setPointSize(36);
    desktop.fontAnswer = stroke;
    form->Font->click();
    form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    ChooseLayout([](LayoutDialog& d) { d.Vertical->setChecked(true); });
    bench->GenerateProgram->trigger();
    form->WaitForRuns();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("单线字体不能竖排")))
        << desktop.errors[0].toStdString();
    EXPECT_FALSE(form->ProgramSavable());
}

// A corner rounder than the margin would come nearer the text than the margin: refused at the
// run, as the command line refuses it, and said in the preview.
TEST_F(LayoutTest, ABorderCornerRounderThanItsMarginIsRefused) {
    bench->SetSettings(MmAtTextHeight());
    form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    ChooseLayout([](LayoutDialog& d) {
        d.BorderMargin->setValue(2);
        d.BorderRadius->setValue(2.5);
        EXPECT_TRUE(d.Notice->text().contains(QStringLiteral("圆角")))
            << d.Notice->text().toStdString();
    });
    bench->GenerateProgram->trigger();
    form->WaitForRuns();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].contains(QStringLiteral("圆角")))
        << desktop.errors[0].toStdString();
    EXPECT_FALSE(form->ProgramSavable());
}

TEST_F(LayoutTest, TheEditShowsTheLinesJoinedAndTakesNoTypingUntilCleared) {
    form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    ASSERT_TRUE(EnterLines(QStringLiteral("Scriva\r\nFresa\n8")));
    EXPECT_EQ(form->TestoDaScrivere->text(), QStringLiteral("Scriva ⏎ Fresa ⏎ 8"));
    EXPECT_TRUE(form->TestoDaScrivere->isReadOnly());
    // The editor ends every line with a line feed, a CR LF too.
    EXPECT_EQ(form->EngravedText(), "Scriva\nFresa\n8");

    // Emptying the editor gives the single line back, empty and open to typing.
    ASSERT_TRUE(EnterLines(QString()));
    EXPECT_FALSE(form->TestoDaScrivere->isReadOnly());
    EXPECT_TRUE(form->TestoDaScrivere->text().isEmpty());
    EXPECT_TRUE(form->EngravedText().empty());

    ASSERT_TRUE(EnterLines(QStringLiteral("a\nb")));
    bench->ClearLinesItem->trigger();
    EXPECT_FALSE(form->TestoDaScrivere->isReadOnly());
    EXPECT_TRUE(form->EngravedText().empty());
}

// A batch begins from the lines themselves, not from the edit's picture of them.
TEST_F(LayoutTest, ABatchBeginsFromTheLines) {
    bench->SetSettings(MmAtTextHeight());
    ASSERT_TRUE(EnterLines(QStringLiteral("Scriva\nFresa")));
    QString begun;
    bench->runBatchDialog = [&](BatchDialog& dialog) { begun = dialog.Template->text(); };
    bench->BatchItem->trigger();
    EXPECT_EQ(begun, QStringLiteral("Scriva\nFresa"));
}

TEST_F(LayoutTest, TheEditorRefusesWhatTheCommandLineRefuses) {
    struct Refused {
        const char* name;
        QString text;
        const char* says;
    };
    for (const Refused& c : {
             Refused{"a tab", QStringLiteral("a\tb"), "控制字符 U+0009"},
             Refused{"an escape", QStringLiteral("a\x1b[0m"), "控制字符 U+001B"},
             Refused{"a C1 control", QStringLiteral("a") + QChar(0x85), "控制字符 U+0085"},
             Refused{"over 64 KiB", QString(65'537, QLatin1Char('x')), "65537 字节"},
             // Three bytes each in UTF-8: over 64 KiB in fewer characters.
             Refused{"over 64 KiB of Chinese", QString(21'846, QChar(0x6587)), "65538 字节"},
         }) {
        SCOPED_TRACE(c.name);
        QString problem;
        EXPECT_FALSE(EnterLines(c.text, &problem));
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.says))) << problem.toStdString();
        EXPECT_FALSE(form->TestoDaScrivere->isReadOnly());
    }
    // Exactly 64 KiB of lines is taken.
    QString most(65'536, QLatin1Char('x'));
    most[100] = QLatin1Char('\n');
    EXPECT_TRUE(EnterLines(most));
    EXPECT_EQ(form->EngravedText().size(), 65'536u);
}

}  // namespace

}  // namespace scrivafresa
