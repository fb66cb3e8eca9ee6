// Qt's own dialogs speak the window's Chinese once the application is set up as the program
// sets it up (the test main does), whatever the system language.
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include "tests/window/desktop_stand_in.h"
#include "tests/window/fresh_bench.h"
#include "window/bench_window.h"
#include "window/machine_settings.h"

namespace scrivafresa {
namespace {

// Every test of this fixture is skipped when Qt's Chinese catalogue is absent from Qt's own
// translations path. Without that catalogue, Qt's standard button texts have nothing to be
// translated from, so the checks below would measure the installation rather than the window.
class QtDialogLanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(translations + QStringLiteral("/qtbase_zh_CN.qm")))
            GTEST_SKIP() << "Qt's Chinese translation is not installed in "
                         << translations.toStdString()
                         << " (Debian: qt6-translations-l10n, scripts/setup-debian run)";
    }
};

TEST_F(QtDialogLanguageTest, TheErrorBoxAndTheDialogButtonsAreChinese) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Scrivafresa"), QStringLiteral("x"),
                    QMessageBox::Ok);
    // The standard Ok button takes its caption from Qt's catalogue rather than from the window's
    // own strings. The same "确定" is then expected on a plain button box.
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

TEST_F(QtDialogLanguageTest, TheSaveDialogIsChinese) {
    // The dialog Qt draws itself, as it is on a desktop without a platform dialog.
    QFileDialog dialog(nullptr, QStringLiteral("保存 程序 GCode"));
    // This forces the dialog Qt builds from widgets, whose children carry the object names
    // "lookInLabel" and "buttonBox" that are looked up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    // Two checks together: the label must have moved away from the English text and must hold one
    // of two Chinese wordings. Either wording of the catalogue is accepted.
    EXPECT_NE(lookIn->text(), QStringLiteral("Look in:"));
    EXPECT_TRUE(lookIn->text().contains(QStringLiteral("查看")) ||
                lookIn->text().contains(QStringLiteral("查找")))
        << lookIn->text().toStdString();
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QStringList captions;
    // The captions of all buttons are joined into one string. The save caption is then found
    // whichever button carries it and in whatever order the box lists them.
    for (QAbstractButton* button : buttons->buttons()) captions << button->text();
    EXPECT_TRUE(captions.join(QLatin1Char(' ')).contains(QStringLiteral("保存")))
        << captions.join(QLatin1Char(' ')).toStdString();
}

TEST(WindowLanguage, AnExportBeforeAnyRunIsRefusedInChinese) {
    test_support::DesktopStandIn desktop;
    BenchWindow bench(desktop.Services());
    bench.ExportSvg->trigger();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors[0].startsWith(QStringLiteral("还没有")))
        << desktop.errors[0].toStdString();
}

// The window's own words, even where they carry the core's figures, are Chinese: a text that
// holds no Chinese character is one left in English.
bool HoldsChinese(const QString& text) {
    // Each UTF-16 unit is tested against the CJK Unified Ideographs block, U+4E00 to U+9FFF, and
    // the loop stops at the first hit. For example, "切削 12" holds Chinese, while "（12）" does not,
    // since full-width brackets lie outside the block.
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
    return false;
}

class WindowMessageLanguageTest : public test_support::FreshBenchTest {
  protected:
    static MachineSettings InUnits(ProgramUnits units, std::optional<std::int64_t> textHeight) {
        MachineSettings settings;
        settings.controllerReady = true;
        // The first two controller figures reach the job text as feeds. After a run in
        // millimetres, 250'000 and 80'500 show as "F250/F80.5".
        settings.controller = {250'000, 80'500, units, 0, 0};
        settings.textHeight = textHeight;
        return settings;
    }

    // Runs `text` and gives the one error it was refused with.
    QString Refusal(const QString& text) {
        // Any earlier text is replaced before the run. The result must be one error and an empty
        // program memo.
        form->TestoDaScrivere->setText(text);
        bench->GenerateProgram->trigger();
        EXPECT_EQ(desktop.errors.size(), 1u);
        EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
        // When no error was recorded, an empty string is returned, so the caller's prefix check
        // fails rather than reading from an empty list.
        return desktop.errors.empty() ? QString() : desktop.errors.back();
    }

    // Every figure the status bar shows.
    QStringList StatusTexts() const {
        QStringList texts;
        for (const StatusFigure* figure : {bench->Units, bench->JobSize, bench->Job, bench->LeftOut,
                                           bench->Face, bench->Unshaped})
            if (!figure->text().isEmpty()) texts << figure->text();
        return texts;
    }
};

TEST_F(WindowMessageLanguageTest, TheStatusBarAfterARunWithAStandInFaceIsChinese) {
    // No installed face has this name. The window substitutes another face, and the Face figure
    // names both the requested face and, after "改用 “", the face used instead.
    QFont font(QStringLiteral("No Such Face Anywhere"));
    font.setPointSize(36);
    desktop.fontAnswer = font;
    form->Font->click();
    EXPECT_TRUE(bench->Face->text().startsWith(
        QStringLiteral("没有名为 “No Such Face Anywhere” 的已安装字体；改用 “")))
        << bench->Face->text().toStdString();

    form->TestoDaScrivere->setText(QStringLiteral("Sf"));
    bench->GenerateProgram->trigger();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    EXPECT_TRUE(bench->Job->text().startsWith(QStringLiteral("切削 ")))
        << bench->Job->text().toStdString();
    EXPECT_TRUE(bench->Job->text().endsWith(QStringLiteral("（程序单位）")))
        << bench->Job->text().toStdString();
    for (const QString& text : StatusTexts()) EXPECT_TRUE(HoldsChinese(text)) << text.toStdString();

    // For a controller, the time and the feeds, the numbers written as the command line writes
    // them.
    bench->SetSettings(InUnits(ProgramUnits::Millimetres, std::nullopt));
    // This second run uses a ready millimetre controller. The job text then opens with a time
    // estimate, "约 ", and carries the feeds; the English "about" must not appear.
    bench->GenerateProgram->trigger();
    ASSERT_TRUE(desktop.errors.empty()) << desktop.errors.front().toStdString();
    const QString job = bench->Job->text();
    EXPECT_TRUE(job.startsWith(QStringLiteral("约 "))) << job.toStdString();
    EXPECT_TRUE(job.contains(QStringLiteral("），切削 "))) << job.toStdString();
    EXPECT_TRUE(job.contains(QStringLiteral("（F250/F80.5）"))) << job.toStdString();
    EXPECT_FALSE(job.contains(QStringLiteral("about"))) << job.toStdString();
    for (const QString& text : StatusTexts()) EXPECT_TRUE(HoldsChinese(text)) << text.toStdString();
}

TEST_F(WindowMessageLanguageTest, ALeftOutNoticeIsChinese) {
    // A hundred and fifty letters run past the point limit.
    form->TestoDaScrivere->setText(QString(150, QLatin1Char('W')));
    bench->GenerateProgram->trigger();
    const QString notice = bench->LeftOut->text();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("150 个字符中有 "))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral(" 5000 像素"))) << notice.toStdString();
    for (const QString& text : StatusTexts()) EXPECT_TRUE(HoldsChinese(text)) << text.toStdString();
}

TEST_F(WindowMessageLanguageTest, AWorkAreaRefusalIsChineseWithItsReach) {
    MachineSettings settings = InUnits(ProgramUnits::Millimetres, 10'000);
    settings.workArea = WorkArea{50'000, 500'000};  // 5 x 50 mm: "HHH" is wider
    bench->SetSettings(settings);
    form->P1->setText(QStringLiteral("2"));
    form->P2->setText(QStringLiteral("-0.5"));
    const QString refusal = Refusal(QStringLiteral("HHH"));
    // Only the prefix is compared. It carries the area as "5 x 50" from X0 Y0 and the low end of
    // the X reach, "0.000"; the far end of the reach depends on the face and is left unchecked.
    EXPECT_TRUE(refusal.startsWith(
        QStringLiteral("工作区域：加工超出了自 X0 Y0 起 5 x 50 的工作区域：X 从 0.000 到 ")))
        << refusal.toStdString();
}

TEST_F(WindowMessageLanguageTest, AnInchProgramWithoutATextHeightIsRefusedInChinese) {
    bench->SetSettings(InUnits(ProgramUnits::Inches, std::nullopt));
    // An inch controller with no text height is refused before any program is written, so the memo
    // stays empty.
    const QString refusal = Refusal(QStringLiteral("H"));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("英寸程序需要文字高度")))
        << refusal.toStdString();
}

TEST_F(WindowMessageLanguageTest, AMaximumDepthTooShallowIsRefusedInChineseWithTheDepthNeeded) {
    MachineSettings settings;
    // A maximum depth of 0.001 is shallower than these letters need under V-carve. The refusal
    // names the needed depth, 0.002, written with three decimals.
    settings.maxDepth = 0.001;
    bench->SetSettings(settings);
    bench->VCarve->trigger();
    const QString refusal = Refusal(QStringLiteral("Hi"));
    EXPECT_TRUE(
        refusal.startsWith(QStringLiteral("最大深度太浅：这些字母需要 0.002 或更深的最大深度")))
        << refusal.toStdString();
}

}  // namespace
}  // namespace scrivafresa
