#include "window/text_edits.h"

#include <QFocusEvent>
#include <QPalette>

#include "window/font_conversion.h"

namespace scrivafresa {

void SelectingLineEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::ActiveWindowFocusReason:
            selectAll();
            break;
        default:
            break;
    }
}

namespace {

qsizetype CountCharacters(const QString& text) {
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++characters)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return characters;
}

// The UTF-16 length of the character that ends at `end`.
qsizetype CharacterBefore(const QString& text, qsizetype end) {
    return end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate() ? 2 : 1;
}

}  // namespace

QValidator::State CharacterLimit::validate(QString& input, int& pos) const {
    for (qsizetype excess = CountCharacters(input) - max_; excess > 0; --excess) {
        // What was just typed or pasted lies before the cursor.
        const qsizetype end = pos > 0 ? pos : input.size();
        const qsizetype length = CharacterBefore(input, end);
        input.remove(end - length, length);
        if (pos > 0) pos -= static_cast<int>(length);
    }
    return Acceptable;
}

void EngravingTextEdit::SetMaxCharacters(int characters) {
    // Room for every character to take two UTF-16 units; the validator counts characters.
    setMaxLength(2 * characters);
    setValidator(new CharacterLimit(characters, this));
}

void EngravingTextEdit::SetTextFont(const EngravingFont& font) {
    font_ = font;
    setFont(DisplayFont(font));
    QPalette colours = palette();
    colours.setColor(QPalette::Text, ColorOf(font.Color));
    setPalette(colours);
}

}  // namespace scrivafresa
