#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace scrivafresa {

// Why a text of lines cannot be engraved, or empty: as the command line takes a real-size TEXT,
// at most 64 KiB of UTF-8 and no control character but the line feed (a CR LF counts as one).
QString MultiLineTextProblem(const QString& text);

// The single-line edit's stand-in for a text of lines: the lines joined with " ⏎ ".
QString JoinedLines(const QString& text);

// 多行文本: the text to engrave as lines; OK is refused while the text cannot be engraved.
class MultiLineTextDialog : public QDialog {
    Q_OBJECT
  public:
    explicit MultiLineTextDialog(const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* Editor;
    QLabel* Problem;

    // The text once accepted.
    const QString& Text() const { return text_; }

    void accept() override;

  private:
    QString text_;
};

}  // namespace scrivafresa
