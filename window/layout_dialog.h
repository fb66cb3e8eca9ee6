#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "generation/fonts/engraving_font.h"
#include "generation/layout/text_layout.h"
#include "generation/paths/outline_source.h"
#include "generation/paths/text_paths.h"
#include "generation/paths/toolpath_order.h"
#include "generation/program/engraving_program.h"
#include "generation/program/engraving_run.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace scrivafresa {

class PreviewImage;

// The layout of a real-size text as the window keeps it: spacings and the radius in program
// units, as the command line takes them; the defaults lay out as the command line does with no
// layout option.
struct LayoutChoices {
    bool kerning = true;
    double lineSpacing = 1.2;  // ems
    LineAlignment align = LineAlignment::Auto;
    double letterSpacing = 0;  // program units
    double wordSpacing = 0;    // program units
    bool mirror = false;
    JobOrigin origin = JobOrigin::BottomLeft;
    double arcRadius = 0;  // program units; 0: straight
    double arcAngle = 0;   // degrees
    bool vertical = false;
    double borderMargin = 0;  // program units; 0: no border
    double borderRadius = 0;  // program units, at most the margin
    bool operator==(const LayoutChoices&) const = default;
};

// The core's layout for a run of that unit size, converted as the command line converts its
// options; without a unit size the run is not laid out, and gets the core's default.
LayoutSettings LayoutSettingsOf(const LayoutChoices& choices, const std::optional<UnitSize>& size);

// Why a run of `text` with that layout cannot be made, or empty: lines need a text height, and
// a work area measures from the bottom-left origin.
QString LayoutRunProblem(std::string_view text, const LayoutChoices& choices, bool sized,
                         bool workArea);

// What the dialog's preview engraves: the window's text, font, heights and strategy. No unit
// size: the window has no text height, and nothing is laid out.
struct LayoutPreviewJob {
    std::string text;
    EngravingFont font;
    ProgramSettings settings;
    StrategySettings strategy;
    std::optional<ControllerWords> controller;
    QString problem;  // the heights do not read: shown instead of a preview
};

// 排版: every layout option, with the run's paths drawn as they change.
class LayoutDialog : public QDialog {
    Q_OBJECT
  public:
    LayoutDialog(const LayoutChoices& choices, LayoutPreviewJob job, QWidget* parent = nullptr);
    ~LayoutDialog() override;

    QCheckBox* Kerning;
    QDoubleSpinBox* LineSpacing;
    QComboBox* Align;
    QDoubleSpinBox* LetterSpacing;
    QDoubleSpinBox* WordSpacing;
    QCheckBox* Mirror;
    QComboBox* Origin;
    QDoubleSpinBox* ArcRadius;
    QDoubleSpinBox* ArcAngle;
    QCheckBox* Vertical;
    QDoubleSpinBox* BorderMargin;
    QDoubleSpinBox* BorderRadius;
    QLabel* Notice;  // why there is no layout, or why the preview shows nothing
    PreviewImage* Preview;

    // The choices as the fields hold them.
    LayoutChoices Choices() const;

  private:
    void UpdatePreview();

    LayoutPreviewJob job_;
    // The dialog's own, so that its runs never wait on the window's.
    OutlineSource source_;
    TextPaths paths_;
};

}  // namespace scrivafresa
