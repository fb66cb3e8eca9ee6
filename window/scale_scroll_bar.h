#pragma once

#include <QScrollBar>

namespace scrivafresa {

// The scale's horizontal scroll bar with the keys of the platform the form comes from: Right
// and Down raise the scale by a step, Left and Up lower it, Page Down and Page Up move by a
// page, Home and End go to the ends. Qt turns the arrows around on a horizontal bar; these
// keys do not depend on the style. With the focus it shows a dotted mark.
class ScaleScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit ScaleScrollBar(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace scrivafresa
