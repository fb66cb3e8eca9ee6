#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "generation/fonts/engraving_font.h"
#include "generation/program/engraving_program.h"
#include "generation/program/job_figures.h"

namespace scrivafresa {

// What the program's numbers are, for the fitted picture: steps of 10^-decimals of a unit, the
// unit's name (empty: program units), and the job's width and height written out.
struct PreviewUnits {
    int decimals = 2;
    QString unit;
    QString jobSize;
};

// The scale bar last drawn: its length in units, in pixels, and its caption.
struct ScaleBar {
    double length = 0;
    double pixels = 0;
    QString caption;
};

// The preview: a fixed picture on which each run draws its toolpath, shown unscaled. Its canvas
// keeps a pen width, a current position and a font (the font the outline is taken in) from one
// run to the next. Zoomed to fit, the same strokes are drawn from their program points instead,
// scaled to fill the picture, each cut at its true width.
class PreviewImage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 778;
    static constexpr int kHeight = 202;
    // Zoomed to fit: the toolpath's distance from the frame, and the strip below it that holds
    // the scale bar.
    static constexpr int kFitMargin = 10;
    static constexpr int kScaleStrip = 22;

    explicit PreviewImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }

    // The canvas font: the engraving font the outline is taken in. No text is drawn with it.
    const EngravingFont& CanvasFont() const { return font_; }
    void SetCanvasFont(const EngravingFont& font) { font_ = font; }

    // The cutter diameter: in pixels at 1:1 (0 draws one-pixel lines), in program units when
    // zoomed to fit.
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width);

    // A V-bit's included angle in degrees, above 0 and below 180: zoomed to fit, the cuts of a
    // run that cuts below the surface (a V-carve) are then as wide as the cone at their depth
    // and shaded by it, and as much wider as the bit's flat tip (`tipWidth`, program units).
    // Nothing, or a run at the engraving depth: as wide as the cutter.
    void SetVBitAngle(std::optional<double> degrees, double tipWidth = 0);

    // The next run's units: the scale bar and the cutter's width are measured in them.
    void SetUnits(const PreviewUnits& units);
    // Zoomed to fit, the scale bar under the toolpath; nothing at 1:1 or without strokes.
    const std::optional<ScaleBar>& LastScaleBar() const { return scaleBar_; }

    // Off by default: the picture at 1:1. Switching redraws the last run's strokes.
    bool FitToWindow() const { return fit_; }
    void SetFitToWindow(bool fit);

    // White picture framed in black with the current pen; the current position stays.
    void ClearPreview();
    void MoveTo(QPoint position) { position_ = position; }
    // Each stroke runs from where the previous one ended, in its own colour.
    void DrawStrokes(const std::vector<PreviewStroke>& strokes);

    // The last run's strokes, kept so that a change of mode can draw them again.
    const std::vector<PreviewStroke>& Strokes() const { return strokes_; }

    QSize sizeHint() const override { return picture_.size(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PaintFrame();
    void PaintActualSize(const std::vector<PreviewStroke>& strokes);
    void PaintFitted();
    // The width of the cut a stroke makes, in steps of the program: the cone's at its
    // depth, or the cutter's.
    double CutWidth(const PreviewStroke& stroke, bool coneWidths) const;

    QImage picture_;
    EngravingFont font_;
    int penWidth_ = 1;
    QPoint position_;
    std::optional<double> vBitAngle_;
    double tipWidth_ = 0;
    PreviewUnits units_;
    std::optional<ScaleBar> scaleBar_;
    bool fit_ = false;
    std::vector<PreviewStroke> strokes_;
    QPoint strokesStart_;
};

// "45.000 × 12.500 mm": the job's width and height with every decimal of its steps.
QString JobSizeText(const JobExtents& extents, const QString& unit);

// The longest round length (1, 2 or 5 times a power of ten) not above `longest`, for a scale
// bar; 0 when `longest` is not a positive finite number.
double RoundScaleLength(double longest);

}  // namespace scrivafresa
