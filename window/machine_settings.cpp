#include "window/machine_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>
#include <string>

#include "generation/numbers.h"
#include "generation/program_text.h"
#include "window/field_heights.h"
#include "window/main_window.h"

namespace scrivafresa {
namespace {

constexpr std::array<const char*, kSettingFields> kKeys = {
    "feed",     "plungeFeed",  "spindleSpeed", "rapidRate", "bitAngle",
    "maxDepth", "spindleWait", "textHeight",   "workArea"};

QString DecimalText(std::int64_t thousandths) {
    return QString::fromStdString(ShortestText(thousandths, 3));
}

QString DecimalText(double value) {
    return DecimalText(static_cast<std::int64_t>(std::llround(value * 1000)));
}

std::string Bytes(const QString& text) {
    return text.toStdString();
}

const QString kRateProblem =
    QStringLiteral("needs a positive number up to 1000000 with at most three decimals");

std::size_t Index(SettingField field) {
    return static_cast<std::size_t>(field);
}

}  // namespace

QString MachineSettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/machine.conf");
}

namespace {

QSettings Stored() {
    return QSettings(MachineSettingsFile(), QSettings::IniFormat);
}

}  // namespace

bool operator==(const MachineSettings& a, const MachineSettings& b) {
    return a.controllerReady == b.controllerReady &&
           SameControllerWords(a.controller, b.controller) && a.rapidRate == b.rapidRate &&
           a.controller.spindleWait == b.controller.spindleWait && a.bitAngle == b.bitAngle &&
           a.maxDepth == b.maxDepth && a.textHeight == b.textHeight &&
           a.workArea.has_value() == b.workArea.has_value() &&
           (!a.workArea ||
            (a.workArea->width == b.workArea->width && a.workArea->height == b.workArea->height));
}

bool SettingsReading::Ok() const {
    for (const QString& problem : problems)
        if (!problem.isEmpty()) return false;
    return true;
}

SettingsReading ReadSettingTexts(const SettingTexts& texts) {
    SettingsReading reading;
    MachineSettings& s = reading.settings;
    s.controllerReady = texts.controllerReady;
    s.controller.units = texts.inches ? ProgramUnits::Inches : ProgramUnits::Millimetres;
    auto text = [&](SettingField field) { return texts.fields[Index(field)].trimmed(); };
    auto problem = [&](SettingField field, const QString& what) {
        reading.problems[Index(field)] = what + QStringLiteral(", not \"%1\"").arg(text(field));
    };
    // A rate field: empty gives `empty`, else a rate as --feed takes it.
    auto rate = [&](SettingField field, bool mayBeEmpty) -> std::int64_t {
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
        problem(SettingField::BitAngle,
                QStringLiteral("needs a number from 10 to 170 with at most three decimals"));
    if (!text(SettingField::MaxDepth).isEmpty()) {
        if (const auto depth =
                ReadDecimal(Bytes(text(SettingField::MaxDepth)), 1, kMaxRateThousandths))
            s.maxDepth = *depth;
        else
            problem(SettingField::MaxDepth,
                    QStringLiteral("needs a number from 0.001 to 1000000 with at most three "
                                   "decimals, or nothing for no cap"));
    }
    const auto wait = ReadThousandths(Bytes(text(SettingField::SpindleWait)));
    if (wait && *wait <= kMaxSpindleWait)
        s.controller.spindleWait = *wait;
    else
        problem(SettingField::SpindleWait,
                QStringLiteral("needs a number of seconds from 0 to 3600 with at most three "
                               "decimals"));
    if (!text(SettingField::TextHeight).isEmpty()) {
        const int decimals =
            UnitDecimals(texts.inches ? ProgramUnits::Inches : ProgramUnits::Millimetres);
        if (const auto height = ReadFixed(Bytes(text(SettingField::TextHeight)), decimals, 1,
                                          kMaxUnitHeight * StepsPerUnit(decimals)))
            s.textHeight = *height;
        else
            problem(SettingField::TextHeight,
                    QStringLiteral("needs a number above 0 up to 10000 with at most %1, or "
                                   "nothing for the pixel scale")
                        .arg(texts.inches ? QStringLiteral("four decimals in inches")
                                          : QStringLiteral("three decimals in mm")));
    }
    if (!text(SettingField::WorkAreaSize).isEmpty()) {
        if (const auto area = ReadWorkArea(Bytes(text(SettingField::WorkAreaSize))))
            s.workArea = *area;
        else
            problem(SettingField::WorkAreaSize,
                    QStringLiteral("needs a width and a height above 0 such as 200x150 (at most "
                                   "four decimals each), or nothing for no check"));
    }
    return reading;
}

SettingTexts TextsOf(const MachineSettings& settings) {
    SettingTexts texts;
    texts.controllerReady = settings.controllerReady;
    texts.inches = settings.controller.units == ProgramUnits::Inches;
    auto rate = [](std::int64_t thousandths) {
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
    texts.fields[Index(SettingField::TextHeight)] =
        settings.textHeight ? StepsText(*settings.textHeight,
                                        UnitDecimals(texts.inches ? ProgramUnits::Inches
                                                                  : ProgramUnits::Millimetres))
                            : QString();
    texts.fields[Index(SettingField::WorkAreaSize)] =
        settings.workArea ? StepsText(settings.workArea->width, 4) + QLatin1Char('x') +
                                StepsText(settings.workArea->height, 4)
                          : QString();
    return texts;
}

MachineSettings LoadMachineSettings() {
    QSettings stored = Stored();
    const MachineSettings defaults;
    SettingTexts texts = TextsOf(defaults);
    texts.controllerReady = stored.value(QStringLiteral("controllerReady"), false).toBool();
    texts.inches = stored.value(QStringLiteral("units")).toString() == QStringLiteral("inch");
    for (std::size_t i = 0; i < kSettingFields; ++i)
        texts.fields[i] = stored.value(QString::fromLatin1(kKeys[i]), texts.fields[i]).toString();
    SettingsReading reading = ReadSettingTexts(texts);
    // Each field that no longer reads well falls back on its own default.
    const SettingTexts fallback = TextsOf(defaults);
    for (std::size_t i = 0; i < kSettingFields; ++i)
        if (!reading.problems[i].isEmpty()) texts.fields[i] = fallback.fields[i];
    return ReadSettingTexts(texts).settings;
}

void StoreMachineSettings(const MachineSettings& settings) {
    QSettings stored = Stored();
    const SettingTexts texts = TextsOf(settings);
    stored.setValue(QStringLiteral("controllerReady"), texts.controllerReady);
    stored.setValue(QStringLiteral("units"),
                    texts.inches ? QStringLiteral("inch") : QStringLiteral("mm"));
    for (std::size_t i = 0; i < kSettingFields; ++i)
        stored.setValue(QString::fromLatin1(kKeys[i]), texts.fields[i]);
    stored.sync();
}

MachineSettingsDialog::MachineSettingsDialog(const MachineSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("MachineSettings"));
    setWindowTitle(QStringLiteral("机床设置"));
    auto* form = new QFormLayout(this);
    const SettingTexts texts = TextsOf(settings);
    ControllerReady = new QCheckBox(QStringLiteral("控制器就绪程序（GRBL、LinuxCNC）"), this);
    ControllerReady->setChecked(texts.controllerReady);
    form->addRow(ControllerReady);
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
        QStringLiteral("工作区域 宽x高（空：不检查）")};
    for (std::size_t i = 0; i < kSettingFields; ++i) {
        Fields[i] = new QLineEdit(texts.fields[i], this);
        form->addRow(captions[i], Fields[i]);
        if (i == Index(SettingField::PlungeFeed)) form->addRow(QStringLiteral("单位"), Units);
    }
    Problem = new QLabel(this);
    Problem->setWordWrap(true);
    form->addRow(Problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MachineSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MachineSettingsDialog::reject);
    form->addRow(buttons);
}

void MachineSettingsDialog::accept() {
    SettingTexts texts;
    texts.controllerReady = ControllerReady->isChecked();
    texts.inches = Units->currentIndex() == 1;
    for (std::size_t i = 0; i < kSettingFields; ++i) texts.fields[i] = Fields[i]->text();
    const SettingsReading reading = ReadSettingTexts(texts);
    QString first;
    for (std::size_t i = 0; i < kSettingFields; ++i) {
        Fields[i]->setToolTip(reading.problems[i]);
        Fields[i]->setStyleSheet(reading.problems[i].isEmpty() ? QString()
                                                               : QStringLiteral("color: #C00000"));
        if (first.isEmpty() && !reading.problems[i].isEmpty())
            first = static_cast<QFormLayout*>(layout())
                        ->labelForField(Fields[i])
                        ->property("text")
                        .toString() +
                    QStringLiteral(": ") + reading.problems[i];
    }
    Problem->setText(first);
    if (!reading.Ok()) return;
    settings_ = reading.settings;
    QDialog::accept();
}

}  // namespace scrivafresa
