#pragma once

#include <QLineEdit>
#include <QValidator>

#include "generation/fonts/engraving_font.h"

namespace scrivafresa {

// A single-line edit that selects its whole text when it gets the focus from the keyboard or
// from the window's activation, so that typing replaces it; a mouse click only places the caret.
class SelectingLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

// Holds a text to a number of characters, counted as the command line counts them (code
// points: an emoji is one character, not two UTF-16 units). What does not fit is dropped from
// the end of what was just typed or pasted, as a maximum length drops it.
class CharacterLimit : public QValidator {
    Q_OBJECT
  public:
    CharacterLimit(int maxCharacters, QObject* parent) : QValidator(parent), max_(maxCharacters) {}
    State validate(QString& input, int& pos) const override;

  private:
    int max_;
};

// The edit holding the text to engrave. Its font is the engraving font, shown in the
// font's own colour.
class EngravingTextEdit : public SelectingLineEdit {
    Q_OBJECT
  public:
    using SelectingLineEdit::SelectingLineEdit;

    const EngravingFont& TextFont() const { return font_; }
    void SetTextFont(const EngravingFont& font);
    // The edit takes at most this many characters.
    void SetMaxCharacters(int characters);

  private:
    EngravingFont font_;
};

}  // namespace scrivafresa
