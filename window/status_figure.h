#pragma once

#include <QLabel>
#include <QString>

namespace scrivafresa {

// One figure's own place in the status bar. A text longer than the place is shortened with an
// ellipsis and shown whole in the tool tip; the place never asks the window for more room, so
// the bar never pushes the others out of sight. An empty figure is hidden.
class StatusFigure : public QLabel {
    Q_OBJECT
  public:
    // A whole place is as wide as its text: for the short figures that must always be read.
    explicit StatusFigure(QWidget* parent = nullptr, bool whole = false);

    void SetFigure(const QString& text);
    // The text as it fits the place now.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void UpdateToolTip();

    bool whole_;
};

}  // namespace scrivafresa
