#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "generation/paths/text_paths.h"
#include "generation/program/engraving_program.h"
#include "generation/program/job_figures.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace scrivafresa {

// The machine's settings, the only values the window keeps between starts.
struct MachineSettings {
    bool controllerReady = false;  // off: the form's own program
    ControllerWords controller{300'000, 0, ProgramUnits::Millimetres, 0};
    std::int64_t rapidRate = 0;      // thousandths of units per minute; 0: the units' default
    double bitAngle = 90;            // V-carve's bit
    std::optional<double> maxDepth;  // V-carve's deepest cut; none: no cap
    // The em height in program units, in steps of the units' decimals (three in mm, four in
    // inch); none: the pixel scale.
    std::optional<std::int64_t> textHeight;
    // With a text height, the form's Z 位移 and Z 雕刻深度 at real size, in the same steps:
    // 2 and -1 mm to begin with (0.1 and -0.01 in).
    std::int64_t travelHeight = 2'000;
    std::int64_t depth = -1'000;
    std::optional<WorkArea> workArea;  // none: the program is not checked against one
    // With a text height: how far the cut may stray from the curves, in steps of the units'
    // decimals (0: 0.01 mm or 0.0004 in), and whether circles are cut as arcs.
    std::int64_t tolerance = 0;
    bool arcs = false;
    MachineLimits machine;  // what the job's time is reckoned on, in mm whatever the units
    // Fill's scan lines: their spacing in program units and their angle in degrees from X.
    double hatch = 0.2;
    double hatchAngle = 0;
};

// The settings of a machine nothing was chosen for, in `units`.
MachineSettings DefaultMachineSettings(ProgramUnits units);
// A program sized in units by the text height: the form's heights are then the settings' own.
bool SizedByTextHeight(const MachineSettings& settings);

bool operator==(const MachineSettings& a, const MachineSettings& b);

// The settings as typed: numbers with at most three decimals, read as the command line reads
// --feed, --plunge-feed, --spindle, --rapid-rate, --bit-angle and --max-depth, then
// --spindle-wait, --text-height, --travel, --depth and --work-area. An empty plunge feed is the
// cutting feed, an empty spindle speed leaves the spindle alone, an empty rapid rate is the units'
// default, an empty maximum depth is no cap, an empty text height is the pixel scale, an empty work
// area is no check. Then --tolerance (empty: the units' default), --max-rate and --acceleration
// (three numbers for X, Y and Z) and --junction-deviation.
enum class SettingField {
    Feed,
    PlungeFeed,
    SpindleSpeed,
    RapidRate,
    BitAngle,
    MaxDepth,
    SpindleWait,
    TextHeight,
    TravelHeight,
    Depth,
    WorkAreaSize,
    Tolerance,
    MaxRate,
    Acceleration,
    JunctionDeviation,
    Hatch,
    HatchAngle,
    Passes
};
inline constexpr std::size_t kSettingFields = 18;

struct SettingTexts {
    bool controllerReady = false;
    bool inches = false;
    bool arcs = false;
    std::array<QString, kSettingFields> fields;
};

struct SettingsReading {
    MachineSettings settings;
    std::array<QString, kSettingFields> problems;  // empty where the field reads well
    bool Ok() const;
};

SettingsReading ReadSettingTexts(const SettingTexts& texts);
SettingTexts TextsOf(const MachineSettings& settings);

// The texts with every length and rate in the other units (mm <-> inch), each rounded to the
// decimals of the units where its field takes them; a field that does not read as a number is
// left as it is, and so are the spindle speed, the bit angle and the wait.
SettingTexts ConvertedTexts(const SettingTexts& texts, bool toInches);

// Kept in the user's configuration folder; a stored value that is not one the dialog writes
// (true or false, mm or inch, a field's text the dialog accepts) gives that setting's default.
MachineSettings LoadMachineSettings();
// Where they are kept.
QString MachineSettingsFile();
void StoreMachineSettings(const MachineSettings& settings);

// 机床设置: the settings in edits; OK is refused while a field reads badly, the field shown.
class MachineSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit MachineSettingsDialog(const MachineSettings& settings, QWidget* parent = nullptr);

    QCheckBox* ControllerReady;
    QCheckBox* Arcs;
    QComboBox* Units;
    std::array<QLineEdit*, kSettingFields> Fields;
    QLabel* Problem;
    // The machine: a named one, or one read from a machine file; saved to and loaded from one.
    QComboBox* Machine;
    QPushButton* SaveMachine;
    QPushButton* LoadMachine;
    // The file chosen to save the machine to (`saving`) or to load it from; empty: none.
    std::function<QString(bool saving)> chooseMachineFile;

    // The settings once accepted.
    const MachineSettings& Settings() const { return settings_; }

    void accept() override;

  private:
    QFormLayout* form_ = nullptr;  // the fields and their captions
    SettingTexts FieldTexts() const;
    void ConvertFields(bool toInches);
    void ShowMachine();
    void ShowMachineLimits();
    void SaveMachineFile();
    void LoadMachineFile();

    MachineProfile machine_;
    MachineSettings settings_;
    // The last change of units: the texts before and after it, so that changing back gives
    // the numbers as they were typed rather than twice rounded.
    std::optional<
        std::pair<std::array<QString, kSettingFields>, std::array<QString, kSettingFields>>>
        lastConversion_;
    bool inches_ = false;
};

}  // namespace scrivafresa
