#include "window/multi_line_text.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrivafresa {

namespace {

// Measured in UTF-8 bytes, not characters: 30000 CJK characters at 3 bytes each make 90000 bytes
// and are refused.
constexpr qsizetype kMaxTextBytes = 64 * 1024;

// Control characters would be engraved as the font's missing-glyph boxes.
bool IsControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

QString MultiLineTextProblem(const QString& text) {
    const qsizetype bytes = text.toUtf8().size();
    if (bytes > kMaxTextBytes)
        return QStringLiteral("文字有 %1 字节；最多可以雕刻 65536 字节（64 KiB）").arg(bytes);
    // As UCS-4, a character beyond the BMP is one entry, so the reported code is never half of a
    // surrogate pair.
    const QList<uint> characters = text.toUcs4();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        if (!IsControlCharacter(c) || c == U'\n') continue;
        // A CR passes only when an LF follows it. "a\rb" and a trailing CR are refused as U+000D.
        if (c == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n') continue;
        return QStringLiteral("文字含有控制字符 U+%1，无法雕刻")
            .arg(QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0'));
    }
    return QString();
}

QString JoinedLines(const QString& text) {
    QString lines = text;
    // CR LF becomes LF first, so no split line keeps a trailing CR.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An empty text gives one empty piece and so an empty result. "a\n\nb" gives "a ⏎  ⏎ b".
    return lines.split(QLatin1Char('\n')).join(QStringLiteral(" ⏎ "));
}

MultiLineTextDialog::MultiLineTextDialog(const QString& text, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("多行文本"));
    Editor = new QPlainTextEdit;
    Editor->setPlainText(text);
    Problem = new QLabel;
    Problem->setWordWrap(true);
    auto* note = new QLabel(QStringLiteral(
        "每行雕刻为一行文字；需要文字高度（机床设置）。清空后按“确定”，即恢复单行文字。"));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(Editor);
    layout->addWidget(Problem);
    layout->addWidget(buttons);
}

void MultiLineTextDialog::accept() {
    const QString text = Editor->toPlainText();
    // On a problem the dialog stays open and text_ keeps its earlier value.
    if (const QString problem = MultiLineTextProblem(text); !problem.isEmpty()) {
        Problem->setText(problem);
        Editor->setFocus();
        return;
    }
    text_ = text;
    QDialog::accept();
}

}  // namespace scrivafresa
