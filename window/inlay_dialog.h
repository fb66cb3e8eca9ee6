#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "generation/paths/text_paths.h"
#include "generation/program/engraving_program.h"
#include "generation/program/inlay_depths.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace scrivafresa {

class InlayProfile;

// A V-carve's inlay half, its passes and its bit's tip as the window keeps them: lengths in
// `units`, none where the default is meant (which then follows the units and the other depths).
struct InlayChoices {
    Inlay inlay = Inlay::None;
    ProgramUnits units = ProgramUnits::Millimetres;
    InlayDepthsGiven depths;
    std::optional<double> stepDown;  // none: at once
    double tipWidth = 0;             // 0: a sharp V
    bool operator==(const InlayChoices&) const = default;
};

// The same lengths in `units`, each rounded to thousandths as a typed number is.
InlayChoices InlayChoicesIn(const InlayChoices& choices, ProgramUnits units);

// Puts the choices into a V-carve of a text sized in `units` whose border (排版) has `margin`
// program units; the inlay's depth takes the place of the maximum depth. Says why the job
// cannot be cut, as the command line refuses it, or returns empty.
QString ApplyInlay(const InlayChoices& choices, ProgramUnits units, double margin,
                   StrategySettings& strategy);

// Kept with the machine's settings; a stored value the dialog would refuse gives its default.
InlayChoices LoadInlayChoices();
void StoreInlayChoices(const InlayChoices& choices);

// What the dialog needs to know of the rest of the window.
struct InlayJob {
    bool vCarve = false;
    bool sized = false;  // a text height is set
    ProgramUnits units = ProgramUnits::Millimetres;
    double bitAngle = 90;
    std::optional<double> maxDepth;  // 机床设置's, which an inlay's depth replaces
};

// The fields, in the order shown.
enum class InlayField { Depth, GlueGap, Flat, PlugStart, Border, StepDown, TipWidth };
inline constexpr std::size_t kInlayFields = 7;

// V 雕 镶嵌: the pocket or the plug, its depths, the border the plug is carved within, and the
// V-carve's passes and tip, with the two halves' cross-section drawn as they change.
class InlayDialog : public QDialog {
    Q_OBJECT
  public:
    InlayDialog(const InlayChoices& choices, double margin, const InlayJob& job,
                QWidget* parent = nullptr);

    QComboBox* Half;  // 不镶嵌, 凹槽, 凸块
    std::array<QLineEdit*, kInlayFields> Fields;
    QCheckBox* FlatFollows;   // F is a third of D
    QCheckBox* StartFollows;  // S is D - G - F
    QLabel* Notice;           // why the dialog is off, or what the inlay replaces
    QLabel* Problem;          // the first field that does not read, and why
    InlayProfile* Profile;    // the two halves' cross-section as the fields hold them

    QLineEdit* Field(InlayField field) const { return Fields[static_cast<std::size_t>(field)]; }

    // Once accepted: the choices and the border's margin.
    const InlayChoices& Choices() const { return choices_; }
    double Margin() const { return margin_; }

    void accept() override;

  private:
    // Reads the fields, fills the ones that follow others, shows the first problem and the
    // profile; false while a field does not read.
    bool Update();

    InlayJob job_;
    InlayChoices choices_;
    double margin_ = 0;
    QFormLayout* form_ = nullptr;
};

}  // namespace scrivafresa
