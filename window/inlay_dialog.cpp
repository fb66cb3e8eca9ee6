#include "window/inlay_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "generation/program/numbers.h"
#include "generation/program/program_text.h"
#include "window/field_problems.h"
#include "window/inlay_profile.h"
#include "window/machine_settings.h"
#include "window/window_wording.h"

namespace scrivafresa {
namespace {

constexpr std::int64_t kMostThousandths = 1'000'000;  // 1000 program units, as the command line

std::size_t Index(InlayField field) {
    return static_cast<std::size_t>(field);
}

std::int64_t Thousandths(double value) {
    return std::llround(value * 1000);
}

QString DecimalText(double value) {
    return QString::fromStdString(ShortestText(Thousandths(value), 3));
}

// The typed texts of the fields, read as the command line reads its options: the first
// problem per field, in Chinese.
struct InlayTexts {
    Inlay inlay = Inlay::None;
    ProgramUnits units = ProgramUnits::Millimetres;
    bool flatFollows = true;
    bool startFollows = true;
    std::array<QString, kInlayFields> fields;
};

struct InlayReading {
    InlayChoices choices;
    double margin = 0;
    std::array<QString, kInlayFields> problems;
    bool Ok() const { return NoFieldProblems(problems); }
};

InlayReading ReadInlayTexts(const InlayTexts& texts) {
    InlayReading reading;
    InlayChoices& c = reading.choices;
    c.inlay = texts.inlay;
    c.units = texts.units;
    const auto text = [&](InlayField field) {
        return texts.fields[Index(field)].trimmed().toStdString();
    };
    const auto refuse = [&](InlayField field, const QString& rule) {
        reading.problems[Index(field)] =
            rule + QStringLiteral("，不是“%1”").arg(texts.fields[Index(field)].trimmed());
    };
    // A length from 0.001 (0 where `zero` allows it) to 1000 with at most three decimals.
    const auto length = [&](InlayField field, bool zero,
                            const QString& empty) -> std::optional<double> {
        const std::string typed = text(field);
        if (typed.empty() && !empty.isEmpty()) return std::nullopt;
        if (const auto read = ReadFixed(typed, 3, zero ? 0 : 1, kMostThousandths))
            return static_cast<double>(*read) / 1000;
        refuse(field, QStringLiteral("需要 %1 到 1000 之间的数，最多三位小数%2")
                          .arg(zero ? QStringLiteral("0") : QStringLiteral("0.001"), empty));
        return std::nullopt;
    };
    // Every depth is read, so that none is lost to another choice of half; a half is refused
    // only what it cuts with: the pocket keeps its floor's ridges below the plug's face.
    c.depths.depth = length(InlayField::Depth, false, QString());
    if (c.depths.depth == DefaultInlayDepth(c.units)) c.depths.depth.reset();
    c.depths.glueGap = length(InlayField::GlueGap, true, QString());
    if (c.depths.glueGap == DefaultGlueGap(c.units)) c.depths.glueGap.reset();
    if (!texts.flatFollows) c.depths.flat = length(InlayField::Flat, true, QString());
    if (!texts.startFollows) c.depths.plugStart = length(InlayField::PlugStart, true, QString());
    if (c.inlay == Inlay::None)
        for (InlayField field :
             {InlayField::Depth, InlayField::GlueGap, InlayField::Flat, InlayField::PlugStart})
            reading.problems[Index(field)].clear();
    reading.margin = length(InlayField::Border, true, QStringLiteral("；0：没有边框")).value_or(0);
    c.stepDown = length(InlayField::StepDown, false, QStringLiteral("；留空则一次切到底"));
    c.tipWidth = length(InlayField::TipWidth, false, QStringLiteral("；留空则为尖头")).value_or(0);
    return reading;
}

InlayTexts TextsOf(const InlayChoices& choices, double margin) {
    InlayTexts texts;
    texts.inlay = choices.inlay;
    texts.units = choices.units;
    const InlayDepths depths = SettleInlayDepths(choices.depths, choices.units);
    texts.flatFollows = !choices.depths.flat;
    texts.startFollows = !choices.depths.plugStart;
    auto& f = texts.fields;
    f[Index(InlayField::Depth)] = DecimalText(depths.depth);
    f[Index(InlayField::GlueGap)] = DecimalText(depths.glueGap);
    f[Index(InlayField::Flat)] = DecimalText(depths.flat);
    f[Index(InlayField::PlugStart)] = DecimalText(depths.plugStart);
    f[Index(InlayField::Border)] = DecimalText(margin);
    f[Index(InlayField::StepDown)] = choices.stepDown ? DecimalText(*choices.stepDown) : QString();
    f[Index(InlayField::TipWidth)] =
        choices.tipWidth > 0 ? DecimalText(choices.tipWidth) : QString();
    return texts;
}

constexpr std::array<const char*, kInlayFields> kKeys = {
    "inlay/depth",  "inlay/glueGap",  "inlay/flat",    "inlay/plugStart",
    "inlay/border", "inlay/stepDown", "inlay/tipWidth"};

}  // namespace

InlayChoices InlayChoicesIn(const InlayChoices& choices, ProgramUnits units) {
    if (choices.units == units) return choices;
    const double factor = units == ProgramUnits::Inches ? 1 / 25.4 : 25.4;
    const auto converted = [&](double value) {
        return static_cast<double>(Thousandths(value * factor)) / 1000;
    };
    InlayChoices in = choices;
    in.units = units;
    for (std::optional<double>* length : {&in.depths.depth, &in.depths.glueGap, &in.depths.flat,
                                          &in.depths.plugStart, &in.stepDown})
        if (*length) **length = converted(**length);
    in.tipWidth = converted(in.tipWidth);
    return in;
}

QString ApplyInlay(const InlayChoices& typed, ProgramUnits units, double margin,
                   StrategySettings& strategy) {
    const InlayChoices choices = InlayChoicesIn(typed, units);
    strategy.stepDown = choices.stepDown;
    strategy.tipWidth = choices.tipWidth;
    strategy.inlay = choices.inlay;
    if (choices.inlay == Inlay::None) return QString();
    const InlayDepths depths = SettleInlayDepths(choices.depths, units);
    strategy.maxDepth = depths.depth;
    if (choices.inlay == Inlay::Pocket) {
        strategy.floorRidge = PocketFloorRidge(depths);
        return QString();
    }
    if (!(margin > 0)) return PlugNeedsBorderText();
    if (depths.plugStart < 0)
        return PlugAboveSurfaceText(Thousandths(-depths.plugStart), Thousandths(depths.depth),
                                    Thousandths(depths.glueGap), Thousandths(depths.flat));
    strategy.plugStart = depths.plugStart;
    const double reach = PlugReach(depths.plugStart, strategy.bitAngle);
    if (margin <= reach + 1e-9)
        return PlugBorderTooNarrowText(Thousandths(margin),
                                       static_cast<std::int64_t>(std::ceil(reach * 1000)));
    return QString();
}

InlayChoices LoadInlayChoices() {
    QSettings stored(MachineSettingsFile(), QSettings::IniFormat);
    const auto storedText = [&](const QString& key) -> std::optional<QString> {
        const QVariant value = stored.value(key);
        if (value.typeId() != QMetaType::QString) return std::nullopt;
        return value.toString();
    };
    InlayTexts texts;
    const std::optional<QString> half = storedText(QStringLiteral("inlay/half"));
    texts.inlay = half == QLatin1String("pocket") ? Inlay::Pocket
                  : half == QLatin1String("plug") ? Inlay::Plug
                                                  : Inlay::None;
    texts.units = storedText(QStringLiteral("inlay/units")) == QLatin1String("inch")
                      ? ProgramUnits::Inches
                      : ProgramUnits::Millimetres;
    InlayChoices defaults;
    defaults.units = texts.units;
    InlayTexts fallback = TextsOf(defaults, 0);
    // F and S follow the other depths unless one of their own was stored.
    fallback.fields[Index(InlayField::Flat)].clear();
    fallback.fields[Index(InlayField::PlugStart)].clear();
    for (std::size_t i = 0; i < kInlayFields; ++i)
        texts.fields[i] = storedText(QString::fromLatin1(kKeys[i])).value_or(fallback.fields[i]);
    // An empty F or S follows the other depths.
    texts.flatFollows = texts.fields[Index(InlayField::Flat)].isEmpty();
    texts.startFollows = texts.fields[Index(InlayField::PlugStart)].isEmpty();
    // The border is 排版's; it is kept here only for the fields' sake.
    texts.fields[Index(InlayField::Border)] = fallback.fields[Index(InlayField::Border)];
    InlayReading reading = ReadInlayTexts(texts);
    for (std::size_t i = 0; i < kInlayFields; ++i)
        if (!reading.problems[i].isEmpty()) texts.fields[i] = fallback.fields[i];
    texts.flatFollows = texts.fields[Index(InlayField::Flat)].isEmpty();
    texts.startFollows = texts.fields[Index(InlayField::PlugStart)].isEmpty();
    return ReadInlayTexts(texts).choices;
}

void StoreInlayChoices(const InlayChoices& choices) {
    QSettings stored(MachineSettingsFile(), QSettings::IniFormat);
    InlayTexts texts = TextsOf(choices, 0);
    if (texts.flatFollows) texts.fields[Index(InlayField::Flat)].clear();
    if (texts.startFollows) texts.fields[Index(InlayField::PlugStart)].clear();
    stored.setValue(QStringLiteral("inlay/half"),
                    choices.inlay == Inlay::Pocket ? QStringLiteral("pocket")
                    : choices.inlay == Inlay::Plug ? QStringLiteral("plug")
                                                   : QStringLiteral("none"));
    stored.setValue(QStringLiteral("inlay/units"), choices.units == ProgramUnits::Inches
                                                       ? QStringLiteral("inch")
                                                       : QStringLiteral("mm"));
    for (std::size_t i = 0; i < kInlayFields; ++i)
        if (i != Index(InlayField::Border))
            stored.setValue(QString::fromLatin1(kKeys[i]), texts.fields[i]);
    stored.sync();
}

InlayDialog::InlayDialog(const InlayChoices& choices, double margin, const InlayJob& job,
                         QWidget* parent)
    : QDialog(parent), job_(job), choices_(InlayChoicesIn(choices, job.units)), margin_(margin) {
    setWindowTitle(QStringLiteral("V 雕 镶嵌"));
    const InlayTexts texts = TextsOf(choices_, margin_);
    Half = new QComboBox;
    Half->addItems({QStringLiteral("不镶嵌"), QStringLiteral("凹槽（刻入字母，平底）"),
                    QStringLiteral("凸块（镜像的凸起字母，嵌入凹槽）")});
    Half->setCurrentIndex(static_cast<int>(choices_.inlay));
    const QString unit =
        job_.units == ProgramUnits::Inches ? QStringLiteral("inch") : QStringLiteral("mm");
    const std::array<QString, kInlayFields> captions = {
        QStringLiteral("镶嵌深度 D（%1）"),
        QStringLiteral("胶缝 G（%1）"),
        QStringLiteral("平底深度 F（%1）"),
        QStringLiteral("凸块起始深度 S（%1）"),
        QStringLiteral("边框边距（%1，同“排版”）"),
        QStringLiteral("分层深度（%1，空：一次切到底）"),
        QStringLiteral("刀尖宽度（%1，空：尖头）")};
    FlatFollows = new QCheckBox(QStringLiteral("自动：D 的 1/3"));
    FlatFollows->setChecked(texts.flatFollows);
    StartFollows = new QCheckBox(QStringLiteral("自动：D − G − F"));
    StartFollows->setChecked(texts.startFollows);
    form_ = new QFormLayout;
    form_->addRow(QStringLiteral("镶嵌"), Half);
    for (std::size_t i = 0; i < kInlayFields; ++i) {
        Fields[i] = new QLineEdit(texts.fields[i]);
        form_->addRow(captions[i].arg(unit), Fields[i]);
        if (i == Index(InlayField::Flat)) form_->addRow(QString(), FlatFollows);
        if (i == Index(InlayField::PlugStart)) form_->addRow(QString(), StartFollows);
    }
    Notice = new QLabel;
    Notice->setWordWrap(true);
    Problem = new QLabel;
    Problem->setWordWrap(true);
    Problem->setStyleSheet(QStringLiteral("color: #C00000"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &InlayDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Profile = new InlayProfile;
    // The picture beside the fields, where it can be watched while they are typed.
    auto* sides = new QHBoxLayout;
    sides->addLayout(form_);
    sides->addWidget(Profile, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(sides);
    page->addWidget(Notice);
    page->addWidget(Problem);
    page->addWidget(buttons);

    if (!job_.vCarve || !job_.sized) {
        Notice->setText(
            !job_.vCarve
                ? QStringLiteral("镶嵌、分层和刀尖只用于 V 雕：请先在“加工”菜单中选择 V 雕。")
                : QStringLiteral(
                      "镶嵌只用于有文字高度的程序：请先在“加工 › 机床设置…”中填写文字高度。"));
        Half->setEnabled(false);
        for (QWidget* field : Fields) field->setEnabled(false);
        FlatFollows->setEnabled(false);
        StartFollows->setEnabled(false);
        Profile->SetShape({choices_.inlay, SettleInlayDepths(choices_.depths, job_.units),
                           job_.bitAngle, choices_.tipWidth, unit});
        return;
    }
    connect(Half, &QComboBox::currentIndexChanged, this, [this] { Update(); });
    // F and S are refilled while they follow the others: only typing makes them the user's.
    for (InlayField field : {InlayField::Depth, InlayField::GlueGap, InlayField::Border,
                             InlayField::StepDown, InlayField::TipWidth})
        connect(Field(field), &QLineEdit::textChanged, this, [this] { Update(); });
    for (QCheckBox* follows : {FlatFollows, StartFollows})
        connect(follows, &QCheckBox::toggled, this, [this] { Update(); });
    for (const auto& [field, follows] :
         {std::pair{InlayField::Flat, FlatFollows}, std::pair{InlayField::PlugStart, StartFollows}})
        connect(Field(field), &QLineEdit::textEdited, this, [this, follows = follows] {
            const QSignalBlocker quiet(follows);
            follows->setChecked(false);
            Update();
        });
    Update();
}

bool InlayDialog::Update() {
    InlayTexts texts;
    texts.inlay = static_cast<Inlay>(Half->currentIndex());
    texts.units = job_.units;
    texts.flatFollows = FlatFollows->isChecked();
    texts.startFollows = StartFollows->isChecked();
    for (std::size_t i = 0; i < kInlayFields; ++i) texts.fields[i] = Fields[i]->text();
    InlayReading reading = ReadInlayTexts(texts);
    const bool inlay = texts.inlay != Inlay::None;
    const bool plug = texts.inlay == Inlay::Plug;
    // The depths that follow show what they follow, as the run takes them.
    const InlayDepths depths = SettleInlayDepths(reading.choices.depths, job_.units);
    if (texts.flatFollows) Field(InlayField::Flat)->setText(DecimalText(depths.flat));
    if (texts.startFollows) Field(InlayField::PlugStart)->setText(DecimalText(depths.plugStart));
    Field(InlayField::Depth)->setEnabled(inlay);
    for (InlayField field : {InlayField::GlueGap, InlayField::Flat, InlayField::PlugStart})
        Field(field)->setEnabled(plug);
    Field(InlayField::Flat)->setReadOnly(texts.flatFollows);
    Field(InlayField::PlugStart)->setReadOnly(texts.startFollows);
    FlatFollows->setEnabled(plug);
    StartFollows->setEnabled(plug);
    Profile->SetShape(
        {texts.inlay, depths, job_.bitAngle, reading.choices.tipWidth,
         job_.units == ProgramUnits::Inches ? QStringLiteral("inch") : QStringLiteral("mm")});
    // A plug's own refusals, once its fields read.
    if (plug && reading.Ok()) {
        StrategySettings strategy;
        strategy.bitAngle = job_.bitAngle;
        const QString problem = ApplyInlay(reading.choices, job_.units, reading.margin, strategy);
        const InlayField at =
            reading.margin > 0 && depths.plugStart < 0 ? InlayField::PlugStart : InlayField::Border;
        reading.problems[Index(at)] = problem;
    }
    Problem->setText(ShowFieldProblems(*form_, Fields, reading.problems));
    Notice->setText(inlay && job_.maxDepth
                        ? QStringLiteral("镶嵌时凹槽和凸块的深度由镶嵌深度 D 决定，"
                                         "不用“机床设置”中的最大深度。")
                        : QString());
    if (!reading.Ok()) return false;
    choices_ = reading.choices;
    margin_ = reading.margin;
    return true;
}

void InlayDialog::accept() {
    if (Half->isEnabled() && !Update()) return;
    QDialog::accept();
}

}  // namespace scrivafresa
