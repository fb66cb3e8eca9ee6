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
#include "window/bench_window.h"

namespace scrivafresa {
namespace {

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
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

TEST_F(QtDialogLanguageTest, TheSaveDialogIsChinese) {
    // The dialog Qt draws itself, as it is on a desktop without a platform dialog.
    QFileDialog dialog(nullptr, QStringLiteral("保存 程序 GCode"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_NE(lookIn->text(), QStringLiteral("Look in:"));
    EXPECT_TRUE(lookIn->text().contains(QStringLiteral("查看")) ||
                lookIn->text().contains(QStringLiteral("查找")))
        << lookIn->text().toStdString();
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QStringList captions;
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

}  // namespace
}  // namespace scrivafresa
