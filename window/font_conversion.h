#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "generation/fonts/engraving_font.h"
#include "window/window_services.h"

namespace scrivafresa {

// The outline face the edit shows a stroke face's text in: the screen has no stroke faces.
inline constexpr char kStrokeFaceShownIn[] = "DejaVu Sans";

// A font as the screen shows it: a stroke face in kStrokeFaceShownIn, in the same size and
// styles (slanted when the stroke face is drawn slanted).
QFont ShownFont(const QFont& font);

// The engraving font as the text edit shows it: the same face, em height and style.
QFont DisplayFont(const EngravingFont& font);

// For the status bar: with a stroke face chosen, that the edit shows another face; else empty.
QString StrokeFaceNotice(const EngravingFont& font);

// The engraving font as the font dialog offers it: sized in points at the screen's resolution.
QFont DialogFont(const EngravingFont& font, int pixelsPerInch);

// A font confirmed in the dialog as an engraving font. The dialog chooses no character set, so
// that stays as `previous` had it, and so does the colour when the choice has none.
EngravingFont ChosenEngravingFont(const FontChoice& chosen, const EngravingFont& previous,
                                  int pixelsPerInch);

// 0x00BBGGRR, the lowest byte red.
QColor ColorOf(std::uint32_t colorValue);
std::uint32_t ColorValueOf(const QColor& color);

}  // namespace scrivafresa
