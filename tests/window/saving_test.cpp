// Saving the memo's program: the bytes on disk, the dialog's memory, and failures that leave
// an existing file as it was.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/window/desktop_stand_in.h"

namespace scrivafresa {

using namespace test_support;

namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// On failure the ASSERT ends only this helper, so the calling test goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SavingTest : public WindowTest {
  protected:
    QString PathOf(const QString& name) const { return folder_.filePath(name); }
    QStringList FilesInFolder() const { return QDir(folder_.path()).entryList(QDir::Files); }
    void SaveAs(const QString& path) {
        desktop.savePathAnswer = path;
        form->Salva->click();
    }

    QTemporaryDir folder_;
};

TEST_F(SavingTest, FileHoldsTheProgramWithCrLfAfterEveryLine) {
    form->TestoDaScrivere->setText(QStringLiteral("Oh"));
    form->Generate->click();
    SaveAs(PathOf(QStringLiteral("oh.gc")));

    const QByteArray saved = Read(PathOf(QStringLiteral("oh.gc")));
    // Splitting on line feeds gives one more piece than there are breaks: a memo of ten lines,
    // each ending in a break, splits into eleven pieces with the last one empty.
    const QStringList lines = form->Memo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 10);
    EXPECT_TRUE(lines.back().isEmpty());  // the memo's text ends with a line break
    // Joining the pieces with CR LF gives the exact expected file, so every break becomes CR LF
    // and nothing else changes.
    EXPECT_EQ(saved, lines.join(QStringLiteral("\r\n")).toUtf8());
    EXPECT_TRUE(saved.endsWith("\r\n"));
    EXPECT_EQ(saved.count("\r\n"), lines.size() - 1);
    // Equal counts mean no bare line feed is left.
    EXPECT_EQ(saved.count('\n'), saved.count("\r\n"));
    EXPECT_TRUE(saved.startsWith("G0 Z2\r\nG0 X"));
    EXPECT_TRUE(desktop.errors.empty());
}

TEST_F(SavingTest, FileHoldsTheMemoAsItStandsInUtf8) {
    struct Case {
        const char* name;
        QString memo;
        QByteArray bytes;
    };
    // Each memo is set directly, with no run, so the file shows the memo as edited: no break is
    // added at the end, blank lines are kept, and the last case must come out as UTF-8.
    const std::vector<Case> cases = {
        {"empty", QString(), QByteArray()},
        {"edited, no final line break", QStringLiteral("G0 Z2\nG1 Z-1"), "G0 Z2\r\nG1 Z-1"},
        {"blank lines", QStringLiteral("\n\nG0 Z2\n"), "\r\n\r\nG0 Z2\r\n"},
        {"Chinese and a no-break space", QStringLiteral("雕刻\u00A0G0"),
         "\xE9\x9B\x95\xE5\x88\xBB\xC2\xA0G0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->Memo1->setPlainText(c.memo);
        SaveAs(PathOf(QStringLiteral("memo.gc")));
        EXPECT_EQ(Read(PathOf(QStringLiteral("memo.gc"))), c.bytes);
    }
}

// Before any run the memo is empty, so the existing file is cut to zero bytes. A single entry in
// the folder shows that no other file was left.
TEST_F(SavingTest, SavingBeforeAnyRunReplacesAFileWithNothing) {
    Write(PathOf(QStringLiteral("old.gc")), "G0 Z2\r\nG0 X1.00 Y1.00 \r\n");
    SaveAs(PathOf(QStringLiteral("old.gc")));
    EXPECT_EQ(Read(PathOf(QStringLiteral("old.gc"))), QByteArray());
    EXPECT_EQ(FilesInFolder(), QStringList{QStringLiteral("old.gc")});
}

TEST_F(SavingTest, CancelWritesNothingAndTheNextSaveOffersTheLastPath) {
    // No path is remembered before the first save.
    EXPECT_TRUE(form->SaveDialog1.fileName.isEmpty());
    form->Salva->click();  // cancelled
    EXPECT_TRUE(FilesInFolder().isEmpty());

    const QString first = PathOf(QStringLiteral("first.gc"));
    SaveAs(first);
    // Clearing the answer makes the third dialog a cancel as well.
    desktop.savePathAnswer.reset();
    form->Salva->click();
    // Each dialog records the path it offered: empty twice, then the path of the one confirmed
    // save.
    ASSERT_EQ(desktop.saveDialogOffered.size(), 3u);
    EXPECT_EQ(desktop.saveDialogOffered[0], QString());
    EXPECT_EQ(desktop.saveDialogOffered[1], QString());
    EXPECT_EQ(desktop.saveDialogOffered[2], first);
    EXPECT_TRUE(desktop.errors.empty());
}

TEST_F(SavingTest, AFolderThatDoesNotExistShowsCannotCreateAndTouchesNothing) {
    form->Generate->click();
    const QString memo = form->Memo1->toPlainText();
    const QString path = PathOf(QStringLiteral("missing/program.gc"));
    SaveAs(path);

    ASSERT_EQ(desktop.errors.size(), 1u);
    // The stored error has no full stop; ErrorBoxText adds one when the message is shown.
    EXPECT_EQ(desktop.errors[0], QStringLiteral("Cannot create file ") + path);
    EXPECT_EQ(ErrorBoxText(desktop.errors[0]),
              QStringLiteral("Cannot create file ") + path + QLatin1Char('.'));
    EXPECT_EQ(form->Memo1->toPlainText(), memo);
    // The failed path is still remembered, and the empty folder shows the missing subfolder was
    // not created.
    EXPECT_EQ(form->SaveDialog1.fileName, path);
    EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(SavingTest, AWriteThatFallsShortShowsStreamWriteErrorAndKeepsTheOldFile) {
    const QString path = PathOf(QStringLiteral("kept.gc"));
    const QByteArray old = "G0 Z2\r\nG1 Z-1\r\n";
    Write(path, old);
    form->Generate->click();
    const QString memo = form->Memo1->toPlainText();
    // The program is over a thousand characters, well past the 512-byte limit set below.
    ASSERT_GT(memo.size(), 1000);

    // The file system refuses anything past the first 512 bytes of a file.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 512;
    // Only the soft limit is lowered, and it is restored right after the save, so the test's later
    // writes are not cut.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    SaveAs(path);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);

    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_EQ(desktop.errors[0], QStringLiteral("Stream write error"));
    // The old bytes survive and no other file is left, so the partial write never reached the
    // named file.
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(FilesInFolder(), QStringList{QStringLiteral("kept.gc")});
    EXPECT_EQ(form->Memo1->toPlainText(), memo);
    EXPECT_EQ(form->SaveDialog1.fileName, path);
}

// Any stat failure is recorded as a test failure, and a zeroed status is returned.
struct stat StatusOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status;
}

TEST_F(SavingTest, ACharacterDeviceIsWrittenIntoAndStaysADevice) {
    form->Generate->click();
    struct Case {
        const char* name;
        unsigned minor;  // of the memory devices: 3 takes everything, 7 is always full
        std::vector<QString> errors;
    };
    const std::vector<Case> cases = {
        {"null", 3, {}},
        {"full", 7, {QStringLiteral("Stream write error")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QString::fromLatin1(c.name));
        // Device major 1 with the given minor; making a device needs privilege, so without it the
        // test is skipped.
        if (mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, c.minor)) != 0) {
            GTEST_SKIP() << "only root may make a device";
        }
        desktop.errors.clear();
        SaveAs(path);
        EXPECT_EQ(desktop.errors, c.errors);
        // The save writes into the device instead of replacing it with a regular file.
        EXPECT_TRUE(S_ISCHR(StatusOf(path).st_mode));
    }
    // QDir::System is needed for device files to be listed.
    EXPECT_EQ(
        QDir(folder_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
        (QStringList{QStringLiteral("full"), QStringLiteral("null")}));
}

TEST_F(SavingTest, APipeNobodyReadsShowsCannotCreateWithoutWaiting) {
    form->Generate->click();
    const QString path = PathOf(QStringLiteral("pipe.gc"));
    // With no reader, opening the pipe for writing must fail instead of blocking, and the pipe
    // itself must stay in place.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    SaveAs(path);
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_EQ(desktop.errors[0], QStringLiteral("Cannot create file ") + path);
    EXPECT_TRUE(S_ISFIFO(StatusOf(path).st_mode));
}

TEST_F(SavingTest, ReplacingKeepsTheOwnerAndGroupAndDropsSetIds) {
    const QString path = PathOf(QStringLiteral("theirs.gc"));
    Write(path, "old");
    const QByteArray name = QFile::encodeName(path);
    // 06640 is read and write for the owner and read for the group, plus the set-user-id and
    // set-group-id bits.
    ASSERT_EQ(chmod(name.constData(), 06640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        // Only root can give the file another owner, so ownership is checked only then.
        ASSERT_EQ(chown(name.constData(), 4242, 4343), 0);
    }
    form->Generate->click();
    SaveAs(path);

    EXPECT_TRUE(desktop.errors.empty());
    EXPECT_TRUE(Read(path).startsWith("G0 Z2\r\n"));
    const struct stat saved = StatusOf(path);
    // The set-id bits are gone while 0640 is kept.
    EXPECT_EQ(saved.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(saved.st_uid, 4242u);
        EXPECT_EQ(saved.st_gid, 4343u);
    }
}

// The save dialog the desktop really shows, answered from inside its own event loop.
class DesktopSaveDialogTest : public SavingTest {
  protected:
    // Runs the dialog; `answer` acts on it once it is open.
    bool RunDialog(const std::function<void(QFileDialog*)>& answer) {
        bool seen = false;
        // A zero-delay timer fires once the modal dialog's own event loop is running, so the
        // dialog is then the active modal widget. The ASSERT leaves only this lambda.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            answer(dialog);
        });
        const bool confirmed = DesktopServices().chooseSavePath(form.get(), form->SaveDialog1);
        // seen stays false if the dialog never ran its loop, which would mean the answer never ran
        // either.
        EXPECT_TRUE(seen);
        return confirmed;
    }
};

TEST_F(DesktopSaveDialogTest, OffersTheFiltersAndAppendsTheSuffix) {
    const bool confirmed = RunDialog([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存 程序 GCode"));
        EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("File GCode standard (*.gc)"),
                                                      QStringLiteral("Tutti i file (*)")}));
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("File GCode standard (*.gc)"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->setDirectory(folder_.path());
        dialog->selectNameFilter(QStringLiteral("Tutti i file (*)"));
        // A bare name with the all-files filter chosen.
        dialog->selectFile(QStringLiteral("engraving"));
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it, but it is virtual
    });
    ASSERT_TRUE(confirmed);
    // The .gc suffix is added to the bare name even under the all-files filter, and the chosen
    // filter is remembered.
    EXPECT_EQ(form->SaveDialog1.fileName, PathOf(QStringLiteral("engraving.gc")));
    EXPECT_EQ(form->SaveDialog1.selectedNameFilter, QStringLiteral("Tutti i file (*)"));

    // The next dialog offers the same file and filter.
    RunDialog([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->selectedFiles(), QStringList{PathOf(QStringLiteral("engraving.gc"))});
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Tutti i file (*)"));
        dialog->reject();
    });
    EXPECT_EQ(form->SaveDialog1.fileName, PathOf(QStringLiteral("engraving.gc")));
}

TEST_F(DesktopSaveDialogTest, ChoosingAnExistingFileAsksAndDecliningKeepsTheDialogOpen) {
    const QString existing = PathOf(QStringLiteral("existing.gc"));
    Write(existing, "old");
    bool asked = false;
    bool stillOpen = false;
    const bool confirmed = RunDialog([&](QFileDialog* dialog) {
        // Queued before accept, so it fires inside the overwrite question's loop, which accept
        // opens for an existing file.
        QTimer::singleShot(0, [&] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(question, nullptr);
            asked = true;
            question->button(QMessageBox::No)->click();
        });
        dialog->selectFile(existing);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it, but it is virtual
        // After the No, accept returns with the file dialog still shown.
        stillOpen = dialog->isVisible();
        // Rejecting then closes it, so no path is confirmed and the old file is not touched.
        dialog->reject();
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(Read(existing), QByteArray("old"));
}

}  // namespace
}  // namespace scrivafresa
