/*
 * Keeps machine settings in two forms, typed texts and parsed values, and moves them between the
 * dialog, the configuration file and the rest of the program. ReadSettingTexts parses every field
 * and collects a reason for each one that fails, while TextsOf writes values back as texts that
 * read back to the same values. ConvertedTexts rewrites the length fields when the units change.
 * LoadMachineSettings and StoreMachineSettings keep the texts in an INI file, one key per field,
 * and store the machine profile as machine-file text. The dialog edits the texts and keeps its own
 * copy of the machine, and it hands a result back through settings_ only when the reading is
 * clean.
 */
#include "window/machine_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "generation/output/replaced_file.h"
#include "generation/program/height_rules.h"
#include "generation/program/machine_file.h"
#include "generation/program/numbers.h"
#include "generation/program/program_text.h"
#include "window/field_heights.h"
#include "window/field_problems.h"
#include "window/main_window.h"

namespace scrivafresa {
namespace {

// One stored key per field, indexed by SettingField through Index, so the order must follow the
// enum's and that of the dialog's captions. Loading looks values up by these names: a renamed key
// finds nothing, and its field falls back on the default.
constexpr std::array<const char*, kSettingFields> kKeys = {
    "feed",        "plungeFeed",   "spindleSpeed",      "rapidRate", "bitAngle",   "maxDepth",
    "spindleWait", "textHeight",   "travelHeight",      "depth",     "workArea",   "tolerance",
    "maxRate",     "acceleration", "junctionDeviation", "hatch",     "hatchAngle", "passes"};

QString DecimalText(std::int64_t thousandths) {
    return QString::fromStdString(ShortestText(thousandths, 3));
}

// Rounds to thousandths half away from zero before formatting: 1.5 becomes 1500.
QString DecimalText(double value) {
    return DecimalText(static_cast<std::int64_t>(std::llround(value * 1000)));
}

// toStdString gives UTF-8, the bytes the Read functions are handed.
std::string Bytes(const QString& text) {
    return text.toStdString();
}

const QString kRateProblem = QStringLiteral("需要大于 0、不超过 1000000 的数，最多三位小数");

// Relies on SettingField's values running from 0 in the order of kKeys and of the fields array.
std::size_t Index(SettingField field) {
    return static_cast<std::size_t>(field);
}

ProgramUnits UnitsOf(bool inches) {
    return inches ? ProgramUnits::Inches : ProgramUnits::Millimetres;
}

// What a length in the units' decimals allows, as the field says it.
QString DecimalsRule(bool inches) {
    return inches ? QStringLiteral("英寸最多四位小数") : QStringLiteral("毫米最多三位小数");
}

// `steps` of `fromDecimals` decimals in the other units, in steps of `toDecimals` decimals,
// rounded half away from zero. Whole numbers throughout: 25.4 is 254 / 10 exactly.
std::int64_t Converted(std::int64_t steps, int fromDecimals, int toDecimals, bool toInches) {
    // Inches to millimetres is times 254 over 10, and the other way is 10 over 254. Each decimal
    // of the target multiplies the numerator by 10, and each decimal of the source multiplies the
    // denominator. For 1 mm in thousandths to inches in four decimals: 1000 × 100000, plus half of
    // 254000, divided by 254000 gives 394, which is 0.0394 in.
    std::int64_t numerator = toInches ? 10 : 254;
    std::int64_t denominator = toInches ? 254 : 10;
    for (int i = 0; i < toDecimals; ++i) numerator *= 10;
    for (int i = 0; i < fromDecimals; ++i) denominator *= 10;
    const std::int64_t scaled = steps * numerator;
    const std::int64_t half = denominator / 2;
    // Rounding the magnitude keeps the result symmetric: −1000 gives −394 just as 1000 gives 394.
    return scaled >= 0 ? (scaled + half) / denominator : -((-scaled + half) / denominator);
}

// Three numbers for X, Y and Z, "500,500,500", each read as a rate is.
std::optional<std::array<double, 3>> ReadAxes(const QString& text) {
    // Exactly three parts, each trimmed, so "500, 500,500" reads but "500,500" or a fourth value
    // does not; one bad part fails the whole.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3) return std::nullopt;
    std::array<double, 3> axes{};
    for (int axis = 0; axis < 3; ++axis) {
        const auto read = ReadRate(Bytes(parts[axis].trimmed()));
        if (!read) return std::nullopt;
        // ReadRate gives thousandths; the limits are kept as plain numbers.
        axes[static_cast<std::size_t>(axis)] = static_cast<double>(*read) / 1000;
    }
    return axes;
}

}  // namespace

QString MachineSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/machine.conf");
}

namespace {

QSettings Stored() {
    // QSettings can be neither copied nor moved; returning it by value works only through
    // guaranteed copy elision, as does each caller's initialisation.
    return QSettings(MachineSettingsFile(), QSettings::IniFormat);
}

}  // namespace

bool operator==(const MachineSettings& a, const MachineSettings& b) {
    // Only the members named here are compared; a member added to MachineSettings is ignored until
    // it is listed.
    return a.controllerReady == b.controllerReady && a.controller == b.controller &&
           a.rapidRate == b.rapidRate && a.bitAngle == b.bitAngle && a.maxDepth == b.maxDepth &&
           a.textHeight == b.textHeight && a.travelHeight == b.travelHeight && a.depth == b.depth &&
           a.workArea == b.workArea && a.tolerance == b.tolerance && a.arcs == b.arcs &&
           a.machine == b.machine && a.hatch == b.hatch && a.hatchAngle == b.hatchAngle;
}

bool SettingsReading::Ok() const {
    return NoFieldProblems(problems);
}

// Every field is read even after another one fails. Each failure leaves its reason in its own slot
// and its setting at the MachineSettings default, so the dialog can mark all bad fields at once.
// The units are set first because the length fields are read in them.
SettingsReading ReadSettingTexts(const SettingTexts& texts) {
    SettingsReading reading;
    MachineSettings& s = reading.settings;
    s.controllerReady = texts.controllerReady;
    s.controller.units = texts.inches ? ProgramUnits::Inches : ProgramUnits::Millimetres;
    auto text = [&](SettingField field) { return texts.fields[Index(field)].trimmed(); };
    auto problem = [&](SettingField field, const QString& what) {
        // Each reason ends with the text it refused, in quotes.
        reading.problems[Index(field)] = what + QStringLiteral("，不是“%1”").arg(text(field));
    };
    // A rate field: empty gives `empty`, else a rate as --feed takes it.
    auto rate = [&](SettingField field, bool mayBeEmpty) -> std::int64_t {
        // Only feed is required; the others read an empty field as 0, which TextsOf turns back
        // into an empty field.
        if (mayBeEmpty && text(field).isEmpty()) return 0;
        if (const auto read = ReadRate(Bytes(text(field)))) return *read;
        problem(field, kRateProblem);
        return 0;
    };
    s.controller.feed = rate(SettingField::Feed, false);
    s.controller.plungeFeed = rate(SettingField::PlungeFeed, true);
    s.controller.spindleSpeed = rate(SettingField::SpindleSpeed, true);
    s.rapidRate = rate(SettingField::RapidRate, true);
    if (const auto angle = ReadDecimal(Bytes(text(SettingField::BitAngle)), kMinBitAngleThousandths,
                                       kMaxBitAngleThousandths))
        s.bitAngle = *angle;
    else
        problem(SettingField::BitAngle, QStringLiteral("需要 10 到 170 之间的数，最多三位小数"));
    // An empty maximum depth leaves it unset; a typed one runs from one thousandth up to the rate
    // limit.
    if (!text(SettingField::MaxDepth).isEmpty()) {
        if (const auto depth =
                ReadDecimal(Bytes(text(SettingField::MaxDepth)), 1, kMaxRateThousandths))
            s.maxDepth = *depth;
        else
            problem(SettingField::MaxDepth,
                    QStringLiteral("需要 0.001 到 1000000 之间的数，最多三位小数；留空则不限"));
    }
    // The wait is a count of thousandths of a second, from zero up to kMaxSpindleWait.
    const auto wait = ReadThousandths(Bytes(text(SettingField::SpindleWait)));
    if (wait && *wait <= kMaxSpindleWait)
        s.controller.spindleWait = *wait;
    else
        problem(SettingField::SpindleWait,
                QStringLiteral("需要 0 到 3600 之间的秒数，最多三位小数"));
    if (!text(SettingField::TextHeight).isEmpty()) {
        if (const auto height =
                ReadTextHeight(Bytes(text(SettingField::TextHeight)), s.controller.units))
            s.textHeight = *height;
        else
            problem(SettingField::TextHeight,
                    QStringLiteral("需要大于 0、不超过 10000 的数，%1；留空则按像素比例")
                        .arg(DecimalsRule(texts.inches)));
    }
    // The heights are read even without a text height, so that they are whole when one is set.
    bool heightsRead = true;
    for (const auto& [field, height] : {std::pair{SettingField::TravelHeight, &s.travelHeight},
                                        std::pair{SettingField::Depth, &s.depth}}) {
        // Read in the current units' steps, before any text height is known.
        if (const auto steps = ReadUnitHeight(Bytes(text(field)), s.controller.units)) {
            *height = *steps;
        } else {
            problem(field, QStringLiteral("需要 -10000 到 10000 之间的数，%1")
                               .arg(DecimalsRule(texts.inches)));
            heightsRead = false;
        }
    }
    // With a text height they are the run's: refused here as the run would refuse them.
    if (heightsRead && s.textHeight) {
        const UnitHeights run =
            ReadUnitHeights(Bytes(text(SettingField::TravelHeight)),
                            Bytes(text(SettingField::Depth)), *s.textHeight, s.controller.units);
        // These overwrite both slots with the run's verdict, which is empty when the pair is
        // accepted; the slots were empty here anyway, since both heights read.
        reading.problems[Index(SettingField::TravelHeight)] = run.travelProblem;
        reading.problems[Index(SettingField::Depth)] = run.depthProblem;
    }
    if (!text(SettingField::WorkAreaSize).isEmpty()) {
        if (const auto area = ReadWorkArea(Bytes(text(SettingField::WorkAreaSize))))
            s.workArea = *area;
        else
            problem(
                SettingField::WorkAreaSize,
                QStringLiteral("需要大于 0 的宽和高，如 200x150（各最多四位小数）；留空则不检查"));
    }
    s.arcs = texts.arcs;
    if (!text(SettingField::Tolerance).isEmpty()) {
        // The tolerance is read the way a text height is, in the units' steps, and may not exceed
        // one whole unit as StepsPerUnit counts it.
        const auto steps = ReadTextHeight(Bytes(text(SettingField::Tolerance)), s.controller.units);
        if (steps && *steps <= StepsPerUnit(UnitDecimals(s.controller.units)))
            s.tolerance = *steps;
        else
            problem(SettingField::Tolerance,
                    QStringLiteral("需要大于 0、不超过 1 的数，%1；留空则为 0.01 mm（0.0004 in）")
                        .arg(DecimalsRule(texts.inches)));
    }
    // The axis limits are read the same way whatever the units, and they are never converted.
    for (const auto& [field, axes] :
         {std::pair{SettingField::MaxRate, &s.machine.maxRate},
          std::pair{SettingField::Acceleration, &s.machine.acceleration}}) {
        if (const auto read = ReadAxes(text(field)))
            *axes = *read;
        else
            problem(field,
                    QStringLiteral("需要 X、Y、Z 三个大于 0 的数，以逗号分开，如 500,500,500"));
    }
    // Junction deviation and hatch are thousandths with their own bounds: 1 to 10000 is 0.001 to
    // 10.
    if (const auto deviation = ReadDecimal(Bytes(text(SettingField::JunctionDeviation)), 1, 10'000))
        s.machine.junctionDeviation = *deviation;
    else
        problem(SettingField::JunctionDeviation,
                QStringLiteral("需要 0.001 到 10 之间的毫米数，最多三位小数"));
    if (const auto hatch = ReadDecimal(Bytes(text(SettingField::Hatch)), 1, 1'000'000))
        s.hatch = *hatch;
    else
        problem(SettingField::Hatch, QStringLiteral("需要 0.001 到 1000 之间的数，最多三位小数"));
    // Read as fixed point with three decimals, so −180 to 180 degrees is −180000 to 180000, then
    // scaled back to degrees.
    if (const auto angle =
            ReadFixed(Bytes(text(SettingField::HatchAngle).trimmed()), 3, -180'000, 180'000))
        s.hatchAngle = static_cast<double>(*angle) / 1000;
    else
        problem(SettingField::HatchAngle,
                QStringLiteral("需要 -180 到 180 之间的度数，最多三位小数"));
    // ReadStrictWhole takes whole numbers only, here from 1 to kMaxPasses.
    if (const auto passes =
            ReadStrictWhole(Bytes(text(SettingField::Passes).trimmed()), 1, kMaxPasses))
        s.controller.passes = static_cast<int>(*passes);
    else
        problem(SettingField::Passes, QStringLiteral("需要 1 到 %1 之间的整数").arg(kMaxPasses));
    return reading;
}

// Writes each value as the text ReadSettingTexts reads back to the same value: lengths use the
// units' decimals, and the work area uses four decimals, as ConvertedTexts reads it.
SettingTexts TextsOf(const MachineSettings& settings) {
    SettingTexts texts;
    texts.controllerReady = settings.controllerReady;
    texts.inches = settings.controller.units == ProgramUnits::Inches;
    auto rate = [](std::int64_t thousandths) {
        // Zero or less gives an empty field, which is how the optional rates express 0.
        return thousandths > 0 ? DecimalText(thousandths) : QString();
    };
    texts.fields[Index(SettingField::Feed)] = rate(settings.controller.feed);
    texts.fields[Index(SettingField::PlungeFeed)] = rate(settings.controller.plungeFeed);
    texts.fields[Index(SettingField::SpindleSpeed)] = rate(settings.controller.spindleSpeed);
    texts.fields[Index(SettingField::RapidRate)] = rate(settings.rapidRate);
    texts.fields[Index(SettingField::BitAngle)] = DecimalText(settings.bitAngle);
    texts.fields[Index(SettingField::MaxDepth)] =
        settings.maxDepth ? DecimalText(*settings.maxDepth) : QString();
    texts.fields[Index(SettingField::SpindleWait)] = DecimalText(settings.controller.spindleWait);
    const int decimals = UnitDecimals(settings.controller.units);
    texts.fields[Index(SettingField::TextHeight)] =
        settings.textHeight ? StepsText(*settings.textHeight, decimals) : QString();
    texts.fields[Index(SettingField::TravelHeight)] = StepsText(settings.travelHeight, decimals);
    texts.fields[Index(SettingField::Depth)] = StepsText(settings.depth, decimals);
    texts.fields[Index(SettingField::WorkAreaSize)] =
        settings.workArea ? StepsText(settings.workArea->width, 4) + QLatin1Char('x') +
                                StepsText(settings.workArea->height, 4)
                          : QString();
    texts.arcs = settings.arcs;
    // A tolerance of zero or less is shown empty, which ReadSettingTexts leaves at its default.
    texts.fields[Index(SettingField::Tolerance)] =
        settings.tolerance > 0 ? StepsText(settings.tolerance, decimals) : QString();
    auto axes = [](const std::array<double, 3>& values) {
        return DecimalText(values[0]) + QLatin1Char(',') + DecimalText(values[1]) +
               QLatin1Char(',') + DecimalText(values[2]);
    };
    texts.fields[Index(SettingField::MaxRate)] = axes(settings.machine.maxRate);
    texts.fields[Index(SettingField::Acceleration)] = axes(settings.machine.acceleration);
    texts.fields[Index(SettingField::JunctionDeviation)] =
        DecimalText(settings.machine.junctionDeviation);
    texts.fields[Index(SettingField::Hatch)] = DecimalText(settings.hatch);
    texts.fields[Index(SettingField::HatchAngle)] = DecimalText(settings.hatchAngle);
    texts.fields[Index(SettingField::Passes)] = QString::number(settings.controller.passes);
    return texts;
}

// Only length fields change; speeds, angles, waits, axis limits and passes keep their text. A
// field that does not read is left as typed, so a half-typed number survives a change of units.
SettingTexts ConvertedTexts(const SettingTexts& texts, bool toInches) {
    SettingTexts converted = texts;
    converted.inches = toInches;
    if (toInches == texts.inches) return converted;
    const int from = UnitDecimals(UnitsOf(texts.inches));
    // Rates, the deepest cut and the hatch keep at most three decimals either way. For example,
    // 1000 mm/min, which is 1000000 thousandths, becomes 39370 thousandths of an inch, or 39.37.
    const int to = UnitDecimals(UnitsOf(toInches));
    auto field = [&](SettingField f) -> QString& { return converted.fields[Index(f)]; };
    // Rates and the deepest cut are typed with three decimals whatever the units.
    for (SettingField f : {SettingField::Feed, SettingField::PlungeFeed, SettingField::RapidRate,
                           SettingField::MaxDepth, SettingField::Hatch})
        if (const auto value = ReadFixed(Bytes(field(f).trimmed()), 3, 0, kMaxRateThousandths))
            field(f) = DecimalText(Converted(*value, 3, std::min(3, to), toInches));
    // Heights are read in the source units' decimals within ±kMaxUnitHeight units, so a negative
    // travel height or depth is converted too.
    const std::int64_t highest = kMaxUnitHeight * StepsPerUnit(from);
    for (SettingField f : {SettingField::TextHeight, SettingField::TravelHeight,
                           SettingField::Depth, SettingField::Tolerance})
        if (const auto value = ReadFixed(Bytes(field(f).trimmed()), from, -highest, highest))
            field(f) = StepsText(Converted(*value, from, to, toInches), to);
    // The work area is always read with four decimals and written in the target units' decimals.
    if (const auto area = ReadWorkArea(Bytes(field(SettingField::WorkAreaSize).trimmed())))
        field(SettingField::WorkAreaSize) = StepsText(Converted(area->width, 4, to, toInches), to) +
                                            QLatin1Char('x') +
                                            StepsText(Converted(area->height, 4, to, toInches), to);
    return converted;
}

// Only the units and the two heights differ from a plain MachineSettings; they come from the
// core's default size for those units.
MachineSettings DefaultMachineSettings(ProgramUnits units) {
    MachineSettings settings;
    settings.controller.units = units;
    const UnitSize size = DefaultUnitSize(units);
    settings.travelHeight = size.travelHeight;
    settings.depth = size.engravingDepth;
    return settings;
}

bool SizedByTextHeight(const MachineSettings& settings) {
    return settings.controllerReady && settings.textHeight.has_value();
}

// Reads in three steps: first the stored texts, with defaults where a key is missing or not text;
// then a reading to find the fields that fail; then a second reading after each failing field
// takes its default text. The second reading's problems are not looked at. A stored feed of "abc",
// for example, is refused, and the default feed is read in its place.
MachineSettings LoadMachineSettings() {
    QSettings stored = Stored();
    // Only a text is what the dialog wrote: a list or a typed value is not.
    auto storedText = [&](const char* key) -> std::optional<QString> {
        const QVariant value = stored.value(QString::fromLatin1(key));
        if (value.typeId() != QMetaType::QString) return std::nullopt;
        return value.toString();
    };
    // One of the two words written for a choice, or nothing.
    auto choice = [&](const char* key, const char* no, const char* yes) -> std::optional<bool> {
        const std::optional<QString> text = storedText(key);
        if (text == QLatin1String(no)) return false;
        if (text == QLatin1String(yes)) return true;
        return std::nullopt;
    };
    // The units come first because the defaults, and so every fallback text, depend on them.
    const bool inches = choice("units", "mm", "inch").value_or(false);
    const SettingTexts fallback = TextsOf(DefaultMachineSettings(UnitsOf(inches)));
    SettingTexts texts = fallback;
    texts.controllerReady =
        choice("controllerReady", "false", "true").value_or(fallback.controllerReady);
    texts.arcs = choice("arcs", "false", "true").value_or(fallback.arcs);
    for (std::size_t i = 0; i < kSettingFields; ++i)
        texts.fields[i] = storedText(kKeys[i]).value_or(fallback.fields[i]);
    SettingsReading reading = ReadSettingTexts(texts);
    // Each field that does not read as the dialog reads it falls back on its own default.
    for (std::size_t i = 0; i < kSettingFields; ++i)
        if (!reading.problems[i].isEmpty()) texts.fields[i] = fallback.fields[i];
    MachineSettings settings = ReadSettingTexts(texts).settings;
    // The machine is kept as a machine file's text: one that no longer reads is the default's.
    if (const std::optional<QString> machine = storedText("machine"))
        if (auto reading = ReadMachineText(machine->toStdString()); reading.profile)
            settings.controller.machine = std::move(*reading.profile);
    return settings;
}

// Every field is written, even an empty one, so an emptied field loads back as empty rather than
// as the fallback text a missing key would give.
void StoreMachineSettings(const MachineSettings& settings) {
    QSettings stored = Stored();
    const SettingTexts texts = TextsOf(settings);
    // Written as text, as it is read: a bool would read back as a bool in this process.
    stored.setValue(QStringLiteral("controllerReady"),
                    texts.controllerReady ? QStringLiteral("true") : QStringLiteral("false"));
    stored.setValue(QStringLiteral("units"),
                    texts.inches ? QStringLiteral("inch") : QStringLiteral("mm"));
    stored.setValue(QStringLiteral("arcs"),
                    texts.arcs ? QStringLiteral("true") : QStringLiteral("false"));
    for (std::size_t i = 0; i < kSettingFields; ++i)
        stored.setValue(QString::fromLatin1(kKeys[i]), texts.fields[i]);
    stored.setValue(QStringLiteral("machine"),
                    QString::fromStdString(MachineText(settings.controller.machine)));
    // Writes the file before returning.
    stored.sync();
}

MachineSettingsDialog::MachineSettingsDialog(const MachineSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("MachineSettings"));
    setWindowTitle(QStringLiteral("机床设置"));
    // The fields scroll when the screen is shorter than they are; the reason a field is refused
    // and the buttons stay in sight below them.
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    // Kept for accept, where ShowFieldProblems marks rows of this form.
    form_ = form;
    // The line edits start from TextsOf(settings), so they show exactly what reads back to these
    // settings.
    const SettingTexts texts = TextsOf(settings);
    ControllerReady = new QCheckBox(QStringLiteral("控制器就绪程序（GRBL、LinuxCNC）"), this);
    ControllerReady->setChecked(texts.controllerReady);
    form->addRow(ControllerReady);
    Arcs = new QCheckBox(QStringLiteral("圆弧（G2/G3，有文字高度时）"), this);
    Arcs->setChecked(texts.arcs);
    Units = new QComboBox(this);
    Units->addItems({QStringLiteral("mm"), QStringLiteral("inch")});
    Units->setCurrentIndex(texts.inches ? 1 : 0);
    const std::array<QString, kSettingFields> captions = {
        QStringLiteral("进给（每分钟）"),
        QStringLiteral("下刀进给（空：同进给）"),
        QStringLiteral("主轴转速（空：不启动）"),
        QStringLiteral("快速移动速度（空：默认）"),
        QStringLiteral("V 刀角度（度）"),
        QStringLiteral("最大深度（空：不限）"),
        QStringLiteral("主轴等待（秒，0：不等）"),
        QStringLiteral("文字高度（程序单位，空：按像素比例）"),
        QStringLiteral("Z 位移（有文字高度时）"),
        QStringLiteral("Z 雕刻深度（有文字高度时）"),
        QStringLiteral("工作区域 宽x高（空：不检查）"),
        QStringLiteral("公差（有文字高度时，空：默认）"),
        QStringLiteral("最大速度 X,Y,Z（mm/min）"),
        QStringLiteral("加速度 X,Y,Z（mm/s²）"),
        QStringLiteral("转角偏差（mm）"),
        QStringLiteral("填充线距（程序单位）"),
        QStringLiteral("填充角度（度，自 X 轴逆时针）"),
        QStringLiteral("激光遍数")};
    for (std::size_t i = 0; i < kSettingFields; ++i) {
        Fields[i] = new QLineEdit(texts.fields[i], this);
        form->addRow(captions[i], Fields[i]);
        // The units row sits under plunge feed and the arcs box under tolerance, between the text
        // fields.
        if (i == Index(SettingField::PlungeFeed)) form->addRow(QStringLiteral("单位"), Units);
        if (i == Index(SettingField::Tolerance)) form->addRow(Arcs);
    }
    // Records the units the field texts are in; the units box has already changed by the time
    // ConvertFields runs.
    inches_ = texts.inches;
    connect(Units, &QComboBox::currentIndexChanged, this,
            [this](int index) { ConvertFields(index == 1); });
    // The machine, chosen by name or kept in a machine file.
    machine_ = settings.controller.machine;
    Machine = new QComboBox(this);
    SaveMachine = new QPushButton(QStringLiteral("保存…"), this);
    LoadMachine = new QPushButton(QStringLiteral("载入…"), this);
    auto* machineRow = new QHBoxLayout;
    machineRow->addWidget(Machine, 1);
    machineRow->addWidget(SaveMachine);
    machineRow->addWidget(LoadMachine);
    // Inserted as the second row, after the controller-ready box.
    form->insertRow(1, QStringLiteral("机床"), machineRow);
    ShowMachine();
    // activated fires only on a user's choice, so ShowMachine's own clear and setCurrentIndex do
    // not loop back here. An entry that names no profile leaves machine_ as it is, and the chosen
    // machine's limits then replace the three limit fields.
    connect(Machine, &QComboBox::activated, this, [this](int index) {
        if (const MachineProfile* named =
                FindMachineProfile(Machine->itemData(index).toString().toStdString()))
            machine_ = *named;
        ShowMachine();
        ShowMachineLimits();
    });
    connect(SaveMachine, &QPushButton::clicked, this, &MachineSettingsDialog::SaveMachineFile);
    connect(LoadMachine, &QPushButton::clicked, this, &MachineSettingsDialog::LoadMachineFile);
    // Both save and load ask for their path through this member; an empty path means the file
    // dialog was cancelled.
    chooseMachineFile = [this](bool saving) {
        const QString filter = QStringLiteral("机床文件 (*.machine);;所有文件 (*)");
        return saving ? QFileDialog::getSaveFileName(this, QStringLiteral("保存机床"), QString(),
                                                     filter)
                      : QFileDialog::getOpenFileName(this, QStringLiteral("载入机床"), QString(),
                                                     filter);
    };
    // Shows the first refused field's reason or a machine file failure, below the scrolling
    // fields.
    Problem = new QLabel(this);
    Problem->setWordWrap(true);
    auto* scrolled = new QScrollArea(this);
    scrolled->setWidget(fields);
    scrolled->setWidgetResizable(true);
    scrolled->setFrameShape(QFrame::NoFrame);
    scrolled->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wide enough for the fields plus a vertical scroll bar, since the horizontal bar is switched
    // off.
    scrolled->setMinimumWidth(fields->sizeHint().width() +
                              scrolled->verticalScrollBar()->sizeHint().width());
    auto* page = new QVBoxLayout(this);
    page->addWidget(scrolled, 1);
    page->addWidget(Problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MachineSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MachineSettingsDialog::reject);
    page->addWidget(buttons);
    // Every field in sight where the screen is tall enough; the rest scroll.
    if (const QScreen* shown = screen())
        resize(width(), std::min(fields->sizeHint().height() + Problem->sizeHint().height() +
                                     buttons->sizeHint().height() + 48,
                                 shown->availableGeometry().height() * 9 / 10));
}

// Raw texts as typed, untrimmed; index 1 of the units box is inch, matching the order of its
// items.
SettingTexts MachineSettingsDialog::FieldTexts() const {
    SettingTexts texts;
    texts.controllerReady = ControllerReady->isChecked();
    texts.inches = Units->currentIndex() == 1;
    texts.arcs = Arcs->isChecked();
    for (std::size_t i = 0; i < kSettingFields; ++i) texts.fields[i] = Fields[i]->text();
    return texts;
}

// Runs after the units box has already changed, so the texts are tagged with inches_, the units
// they were typed in, not the box's. One switch and back restores what was typed: 1 mm becomes
// 0.0394 in, which converted again would give 1.001 mm, so a field left unchanged gets 1 back.
void MachineSettingsDialog::ConvertFields(bool toInches) {
    if (toInches == inches_) return;
    SettingTexts texts = FieldTexts();
    texts.inches = inches_;
    std::array<QString, kSettingFields> shown;
    if (lastConversion_) {
        // Back to the units the numbers were typed in: a field left as converted gets its
        // typed text back; one changed since is converted.
        const SettingTexts converted = ConvertedTexts(texts, toInches);
        for (std::size_t i = 0; i < kSettingFields; ++i)
            shown[i] = texts.fields[i] == lastConversion_->second[i] ? lastConversion_->first[i]
                                                                     : converted.fields[i];
        // Dropped after the way back, so the next switch converts afresh and records a new pair.
        lastConversion_.reset();
    } else {
        shown = ConvertedTexts(texts, toInches).fields;
        lastConversion_.emplace(texts.fields, shown);
    }
    for (std::size_t i = 0; i < kSettingFields; ++i) Fields[i]->setText(shown[i]);
    inches_ = toInches;
}

// Takes the machine's kinematic limits and fills any axis that is zero, negative or NaN from the
// field if it reads, otherwise from a default MachineLimits. Only the rate, acceleration and
// junction fields are written; TextsOf serves just to format them.
void MachineSettingsDialog::ShowMachineLimits() {
    // A machine chosen or loaded brings its own rates, accelerations and junction deviation.
    MachineSettings limits;
    limits.machine = ProfileLimits(machine_.kinematics);
    // A machine without an axis (a laser's Z) keeps what the field says for it.
    const MachineLimits grbl;
    for (const auto& [field, axes, fallback] :
         {std::tuple{SettingField::MaxRate, &limits.machine.maxRate, grbl.maxRate},
          std::tuple{SettingField::Acceleration, &limits.machine.acceleration,
                     grbl.acceleration}}) {
        const auto shown = ReadAxes(Fields[Index(field)]->text());
        for (std::size_t axis = 0; axis < 3; ++axis)
            if (!((*axes)[axis] > 0)) (*axes)[axis] = shown ? (*shown)[axis] : fallback[axis];
    }
    if (!(limits.machine.junctionDeviation > 0))
        limits.machine.junctionDeviation = grbl.junctionDeviation;
    const SettingTexts texts = TextsOf(limits);
    for (SettingField field :
         {SettingField::MaxRate, SettingField::Acceleration, SettingField::JunctionDeviation})
        Fields[Index(field)]->setText(texts.fields[Index(field)]);
}

void MachineSettingsDialog::ShowMachine() {
    Machine->clear();
    for (const MachineProfile& named : MachineProfiles())
        Machine->addItem(QString::fromStdString(named.name), QString::fromStdString(named.name));
    const MachineProfile* named = FindMachineProfile(machine_.name);
    // A machine equal to a named profile selects that profile. Any other machine, including a
    // named one changed by a file, gets an extra entry with no item data, placed last and
    // selected. Rebuilding the list each time keeps at most one such entry.
    if (named && *named == machine_) {
        Machine->setCurrentIndex(Machine->findData(QString::fromStdString(machine_.name)));
    } else {
        Machine->addItem(
            QStringLiteral("%1（机床文件）").arg(QString::fromStdString(machine_.name)));
        Machine->setCurrentIndex(Machine->count() - 1);
    }
}

void MachineSettingsDialog::SaveMachineFile() {
    const QString path = chooseMachineFile(true);
    if (path.isEmpty()) return;
    ReplacedFile file(path.toStdString(), PipeWithoutReader::Refuse);
    // Commit runs only after a successful write; success clears any earlier reason.
    const bool saved = file.Write(MachineText(machine_)) && file.Commit();
    Problem->setText(saved ? QString() : QStringLiteral("无法保存机床文件 %1").arg(path));
}

void MachineSettingsDialog::LoadMachineFile() {
    const QString path = chooseMachineFile(false);
    if (path.isEmpty()) return;
    MachineFileReading reading = ReadMachineFile(path.toStdString());
    // A positive line means the file was read but that line was refused; otherwise the file itself
    // could not be read.
    if (!reading.profile) {
        Problem->setText(
            reading.line > 0
                ? QStringLiteral("机床文件第 %1 行无法使用：%2")
                      .arg(reading.line)
                      .arg(QString::fromStdString(reading.lineText))
                : QStringLiteral("无法读取机床文件 %1（不存在、不可读或大于 64 KiB）").arg(path));
        // The reason may wrap to more lines than the empty label had, so the dialog grows to show
        // it.
        adjustSize();
        return;
    }
    // A loaded machine replaces the working copy and overwrites the limit fields, dropping what
    // was typed there.
    machine_ = std::move(*reading.profile);
    Problem->setText(QString());
    ShowMachine();
    ShowMachineLimits();
}

// Reads the fields as they stand. The two machine checks fill a slot only when it has no reason
// yet, so a field's own reading problem is the one shown.
void MachineSettingsDialog::accept() {
    SettingsReading reading = ReadSettingTexts(FieldTexts());
    // A laser's beam has a power, not a spindle speed.
    if (machine_.laser && reading.problems[Index(SettingField::SpindleSpeed)].isEmpty() &&
        reading.settings.controller.spindleSpeed > 0)
        reading.problems[Index(SettingField::SpindleSpeed)] =
            QStringLiteral("激光机没有主轴：请清空主轴转速");
    // A spindle's second pass at the same depth would only cut the same groove again.
    if (!machine_.laser && reading.problems[Index(SettingField::Passes)].isEmpty() &&
        reading.settings.controller.passes > 1)
        reading.problems[Index(SettingField::Passes)] =
            QStringLiteral("只有激光机走多遍：主轴机床的第二遍只会在同一深度重切同一条槽");
    // Marks the refused rows and returns the first reason, empty when there is none.
    const QString first = ShowFieldProblems(*form_, Fields, reading.problems);
    Problem->setText(first);
    // A wrapped reason needs more lines than the empty label had: the dialog grows to show it.
    if (!first.isEmpty()) adjustSize();
    // With any problem the dialog stays open; only a clean reading is kept, together with
    // machine_, and closes the dialog.
    if (!reading.Ok()) return;
    settings_ = reading.settings;
    settings_.controller.machine = machine_;
    QDialog::accept();
}

}  // namespace scrivafresa
