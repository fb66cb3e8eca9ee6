// 文件 › 批量…: the table's columns and first rows, a row's text, and the programs written
// with a progress that can cancel.
#include "window/batch_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <fstream>

#include "tests/window/fresh_bench.h"
#include "window/layout_dialog.h"
#include "window/preview_image.h"

namespace scrivafresa {
namespace {

using test_support::FreshBenchTest;

class BatchDialogTest : public FreshBenchTest {
  protected:
    void SetUp() override {
        FreshBenchTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        table = folder.filePath(QStringLiteral("names.csv"));
        std::ofstream(table.toStdString(), std::ios::binary)
            << "first,last\r\nAnna,Berg\r\n\"Li, Xiu\",Wei\r\nBo,\xF0\x9D\x84\x9E\r\n";
    }

    // The bench with a controller-ready program sized by a text height of 5 mm.
    void SizeByTextHeight() {
        MachineSettings settings = bench->Settings();
        settings.controllerReady = true;
        settings.textHeight = 5'000;
        bench->SetSettings(settings);
    }

    QStringList Written() const {
        QStringList files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
        files.removeAll(QStringLiteral("names.csv"));
        return files;
    }

    QTemporaryDir folder;
    QString table;
};

TEST_F(BatchDialogTest, NeedsATextHeight) {
    bool opened = false;
    bench->runBatchDialog = [&](BatchDialog&) { opened = true; };
    bench->BatchItem->trigger();
    EXPECT_FALSE(opened);
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_TRUE(desktop.errors.front().contains(QStringLiteral("文字高度")));
}

TEST_F(BatchDialogTest, ShowsTheTablePreviewsARowAndWritesEveryRowItCan) {
    SizeByTextHeight();
    bool opened = false;
    bench->runBatchDialog = [&](BatchDialog& dialog) {
        opened = true;
        dialog.chooseTablePath = [&](QWidget*) { return table; };
        dialog.ChooseTable->click();
        EXPECT_EQ(dialog.Columns->text(), QStringLiteral("first，last（共 3 行）"));
        ASSERT_EQ(dialog.FirstRows->columnCount(), 2);
        EXPECT_EQ(dialog.FirstRows->horizontalHeaderItem(1)->text(), QStringLiteral("last"));
        EXPECT_EQ(dialog.FirstRows->item(1, 0)->text(), QStringLiteral("Li, Xiu"));

        dialog.Template->setText(QStringLiteral("{first} {last}"));
        dialog.Pattern->setText(folder.filePath(QStringLiteral("plate-{n:02}.gc")));
        dialog.PreviewRow->setValue(2);
        EXPECT_TRUE(
            dialog.Preview->text().startsWith(QStringLiteral("“Li, Xiu Wei” → plate-02.gc，")))
            << dialog.Preview->text().toStdString();
        // The row's own toolpath, the same strokes a run of its text draws.
        const std::vector<PreviewStroke> row2 = dialog.RowPicture->Strokes();
        EXPECT_FALSE(row2.empty());
        dialog.PreviewRow->setValue(1);
        EXPECT_NE(dialog.RowPicture->Strokes(), row2);
        bench->Form1->TestoDaScrivere->setText(QStringLiteral("Li, Xiu Wei"));
        bench->GenerateProgram->trigger();
        EXPECT_EQ(bench->Form1->LastRun().program.strokes, row2);

        // A pattern that would write every row to one file is refused before anything is written.
        dialog.Pattern->setText(folder.filePath(QStringLiteral("plate.gc")));
        dialog.Write->click();
        EXPECT_EQ(dialog.Outcome->text(),
                  QStringLiteral("输出文件：输出文件名中没有字段，每一行都会覆盖同一个文件：请加入 "
                                 "{n} 或某一列"));
        EXPECT_TRUE(Written().isEmpty());
        dialog.Pattern->setText(folder.filePath(QStringLiteral("plate-{n:02}.gc")));

        dialog.Write->click();
        EXPECT_EQ(dialog.Outcome->text(), QStringLiteral("已写入 2 / 3 块铭牌，1 行未写入"));
        EXPECT_TRUE(dialog.Notes->toPlainText().contains(QStringLiteral("第 3 行")));
    };
    bench->BatchItem->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(desktop.errors.empty());
    EXPECT_EQ(Written(),
              (QStringList{QStringLiteral("plate-01.gc"), QStringLiteral("plate-02.gc")}));
}

// 排版 holds for every plate: each is the program the window's own run of its text saves.
TEST_F(BatchDialogTest, LaysOutEveryPlateAsTheWindowsRunDoes) {
    SizeByTextHeight();
    bench->runLayoutDialog = [](LayoutDialog& dialog) {
        dialog.Mirror->setChecked(true);
        dialog.BorderMargin->setValue(2);
        return true;
    };
    bench->LayoutItem->trigger();
    bench->runBatchDialog = [&](BatchDialog& dialog) {
        dialog.chooseTablePath = [&](QWidget*) { return table; };
        dialog.ChooseTable->click();
        dialog.Template->setText(QStringLiteral("{first}"));
        dialog.Pattern->setText(folder.filePath(QStringLiteral("plate-{n}.gc")));
        dialog.Write->click();
    };
    bench->BatchItem->trigger();
    ASSERT_TRUE(desktop.errors.empty());

    bench->Form1->TestoDaScrivere->setText(QStringLiteral("Anna"));
    bench->GenerateProgram->trigger();
    desktop.savePathAnswer = folder.filePath(QStringLiteral("single.gc"));
    bench->SaveProgram->trigger();
    QFile plate(folder.filePath(QStringLiteral("plate-1.gc"))), single(*desktop.savePathAnswer);
    ASSERT_TRUE(plate.open(QIODevice::ReadOnly));
    ASSERT_TRUE(single.open(QIODevice::ReadOnly));
    EXPECT_EQ(plate.readAll(), single.readAll());
}

TEST_F(BatchDialogTest, CancellingWritesNothing) {
    SizeByTextHeight();
    bench->runBatchDialog = [&](BatchDialog& dialog) {
        ASSERT_TRUE(dialog.LoadTable(table));
        dialog.Pattern->setText(folder.filePath(QStringLiteral("{n}.gc")));
        dialog.atRow = [](QProgressDialog& progress, std::size_t row) {
            if (row == 1) progress.cancel();
        };
        dialog.Write->click();
        EXPECT_EQ(dialog.Outcome->text(), QStringLiteral("已取消：没有写入任何文件"));
    };
    bench->BatchItem->trigger();
    EXPECT_TRUE(Written().isEmpty());
}

TEST_F(BatchDialogTest, ATableThatCannotBeUsedIsNamedAndNothingCanBeWritten) {
    SizeByTextHeight();
    std::ofstream(table.toStdString(), std::ios::binary | std::ios::trunc) << "a,b\r\n1\r\n";
    bench->runBatchDialog = [&](BatchDialog& dialog) {
        EXPECT_FALSE(dialog.LoadTable(table));
        EXPECT_EQ(dialog.Outcome->text(),
                  QStringLiteral("表格无法使用：表格第 2 行有 1 个字段，但表头有 2 列"));
        EXPECT_FALSE(dialog.Write->isEnabled());
    };
    bench->BatchItem->trigger();
}

}  // namespace
}  // namespace scrivafresa
