#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "generation/paths/text_paths.h"
#include "generation/program/inlay_depths.h"

namespace scrivafresa {

// What the profile draws: the half chosen, the depths the run cuts with (program units), the
// V-bit, and the units they are in.
struct InlayProfileShape {
    Inlay inlay = Inlay::None;
    InlayDepths depths;
    double bitAngle = 90;
    double tipWidth = 0;
    QString unit;
};

// The cross-section of an inlay's two halves at one letter stroke: the pocket's V capped at D
// with its flat floor, and above it the plug flipped, its raised letter on the same cone line
// and placed the glue gap above where it would touch, with D, S, G and F marked.
class InlayProfile : public QWidget {
    Q_OBJECT
  public:
    explicit InlayProfile(QWidget* parent = nullptr);

    void SetShape(const InlayProfileShape& shape);
    const InlayProfileShape& Shape() const { return shape_; }

    // The two boards' colours, the pocket's below and the plug's above.
    static const QColor kPocketColor;
    static const QColor kPlugColor;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    InlayProfileShape shape_;
};

}  // namespace scrivafresa
