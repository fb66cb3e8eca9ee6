/*
 * Lets the user set every layout option for a text with a unit size, and redraws an engraving of
 * the window's text whenever a field changes. Choices() reads the fields back and drops
 * combinations the layout cannot use. LayoutRunProblem refuses what is left over, and
 * LayoutSettingsOf converts the choices into the core's LayoutSettings for that unit size.
 * UpdatePreview runs this whole chain on the job the dialog was given, using its own outline
 * source and paths. It shows any refusal or failure in the notice instead of a drawing.
 */
#include "window/layout_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <utility>

#include "generation/program/job_figures.h"
#include "window/preview_image.h"
#include "window/window_wording.h"

namespace scrivafresa {

namespace {

// The command line reads these numbers in thousandths: the window's are rounded the same way, so
// that the same typed number gives the same program.
double Thousandths(double value) {
    // Rounds half away from zero to three decimals: 0.0126 becomes 12.6, then 13, then 0.013.
    return std::round(value * 1000) / 1000;
}

// Choices() maps a combo box's index back through these arrays, while the constructor sets the
// index from the enum's integer value. Each entry must therefore sit at its enum's value and in
// the same order as the combo's items.
constexpr std::array kAlignments = {LineAlignment::Auto, LineAlignment::Left, LineAlignment::Center,
                                    LineAlignment::Right};
constexpr std::array kOrigins = {JobOrigin::BottomLeft, JobOrigin::Bottom, JobOrigin::BottomRight,
                                 JobOrigin::Left,       JobOrigin::Center, JobOrigin::Right,
                                 JobOrigin::TopLeft,    JobOrigin::Top,    JobOrigin::TopRight};

// Every number field the dialog builds: three decimals, a range and a suffix; the spin box clamps
// a starting value outside the range. With keyboard tracking off, valueChanged fires only when the
// typing is committed, so the preview is not run again for each keystroke.
QDoubleSpinBox* NumberField(double low, double high, double value, const QString& suffix) {
    auto* field = new QDoubleSpinBox;
    field->setDecimals(3);
    field->setRange(low, high);
    field->setValue(value);
    field->setSuffix(suffix);
    field->setKeyboardTracking(false);
    return field;
}

}  // namespace

// Without a unit size, only shaping is set and every other member keeps the core's default.
// Otherwise the lengths are rounded first, so the comparison for pointLimit sees the rounded,
// normalised choices: a typed line spacing of 1.2004 becomes 1.2, and an arc angle with no radius
// becomes 0, and both still count as the plain layout.
LayoutSettings LayoutSettingsOf(const LayoutChoices& typed, const std::optional<UnitSize>& size) {
    LayoutSettings layout{.shaped = true};
    if (!size) return layout;
    LayoutChoices choices = typed;
    for (double* number :
         {&choices.lineSpacing, &choices.letterSpacing, &choices.wordSpacing, &choices.arcRadius,
          &choices.arcAngle, &choices.borderMargin, &choices.borderRadius})
        *number = Thousandths(*number);
    // The angle turns a circle only, and a column cannot follow one.
    if (choices.arcRadius == 0)
        choices.arcAngle = 0;
    else
        choices.vertical = false;
    // Line spacing is already in ems and the arc angle in degrees; only the lengths in program
    // units go through EmsOf with the unit size.
    layout.shaped = choices.kerning;
    layout.lineSpacing = choices.lineSpacing;
    layout.align = choices.align;
    layout.letterSpacing = EmsOf(choices.letterSpacing, *size);
    layout.wordSpacing = EmsOf(choices.wordSpacing, *size);
    layout.mirror = choices.mirror;
    layout.origin = choices.origin;
    layout.arcRadius = EmsOf(choices.arcRadius, *size);
    layout.arcAngle = choices.arcAngle;
    layout.vertical = choices.vertical;
    layout.borderMargin = EmsOf(choices.borderMargin, *size);
    // A radius without a margin has no border to round, so it is dropped rather than converted.
    layout.borderRadius = choices.borderMargin > 0 ? EmsOf(choices.borderRadius, *size) : 0;
    // Any layout beyond the plain one lifts the pixel limit, as any layout option does on the
    // command line: the point cap and the work area bound the job.
    layout.pointLimit = choices == LayoutChoices{};
    return layout;
}

// Checks in order and returns the first reason found. The border check rounds both numbers as the
// run will, so a radius of 2.0004 against a margin of 2 passes, because both read as 2.000.
QString LayoutRunProblem(std::string_view text, const LayoutChoices& choices, bool sized,
                         bool workArea) {
    if (!sized && text.find_first_of("\r\n") != std::string_view::npos)
        return QStringLiteral("多行文本需要文字高度：请在“机床设置”中填写文字高度");
    if (sized && choices.borderMargin > 0 &&
        Thousandths(choices.borderRadius) > Thousandths(choices.borderMargin))
        return QStringLiteral("边框圆角半径大于边距：更圆的角会比边距更靠近文字");
    if (sized && workArea && choices.origin != JobOrigin::BottomLeft)
        return QStringLiteral("工作区从左下角的 X0 Y0 量起：设了工作区时，排版的原点只能是左下");
    return QString();
}

LayoutDialog::LayoutDialog(const LayoutChoices& choices, LayoutPreviewJob job, QWidget* parent)
    : QDialog(parent), job_(std::move(job)) {
    setWindowTitle(QStringLiteral("排版"));
    // The suffix carries its own leading space; without controller words the length fields show no
    // unit.
    const QString unit = !job_.controller                                 ? QString()
                         : job_.controller->units == ProgramUnits::Inches ? QStringLiteral(" inch")
                                                                          : QStringLiteral(" mm");
    Kerning = new QCheckBox(QStringLiteral("字距调整（字偶距与连字）"));
    Kerning->setChecked(choices.kerning);
    // Line spacing stays in ems, so it gets the em suffix whatever the program units are.
    LineSpacing = NumberField(0.001, 100, choices.lineSpacing, QStringLiteral(" em"));
    Align = new QComboBox;
    Align->addItems({QStringLiteral("自动（从右向左的行靠右）"), QStringLiteral("左对齐"),
                     QStringLiteral("居中"), QStringLiteral("右对齐")});
    Align->setCurrentIndex(static_cast<int>(choices.align));
    LetterSpacing = NumberField(-1000, 1000, choices.letterSpacing, unit);
    WordSpacing = NumberField(-1000, 1000, choices.wordSpacing, unit);
    Mirror = new QCheckBox(QStringLiteral("镜像（左右翻转，用于透明材料的背面）"));
    Mirror->setChecked(choices.mirror);
    Origin = new QComboBox;
    Origin->addItems({QStringLiteral("左下"), QStringLiteral("下中"), QStringLiteral("右下"),
                      QStringLiteral("左中"), QStringLiteral("中心"), QStringLiteral("右中"),
                      QStringLiteral("左上"), QStringLiteral("上中"), QStringLiteral("右上")});
    Origin->setCurrentIndex(static_cast<int>(choices.origin));
    ArcRadius = NumberField(-100'000, 100'000, choices.arcRadius, unit);
    ArcRadius->setToolTip(
        QStringLiteral("0：不弯曲；正数：文字沿圆外侧（徽章上方）；负数：沿圆内侧（徽章下方）"));
    ArcAngle = NumberField(-360, 360, choices.arcAngle, QStringLiteral("°"));
    Vertical = new QCheckBox(QStringLiteral("竖排（每行一列，自上而下，列自右向左）"));
    Vertical->setChecked(choices.vertical);
    BorderMargin = NumberField(0, 100'000, choices.borderMargin, unit);
    BorderMargin->setToolTip(QStringLiteral("0：没有边框；否则在文字外这么远处切一个矩形"));
    BorderRadius = NumberField(0, 100'000, choices.borderRadius, unit);
    Notice = new QLabel;
    Notice->setWordWrap(true);
    Preview = new PreviewImage;
    Preview->SetFitToWindow(true);
    // The preview is the dialog's point: it opens tall enough to read a laid-out line.
    Preview->setMinimumHeight(220);

    auto* form = new QFormLayout;
    form->addRow(Kerning);
    form->addRow(QStringLiteral("行距"), LineSpacing);
    form->addRow(QStringLiteral("对齐"), Align);
    form->addRow(QStringLiteral("字间距"), LetterSpacing);
    form->addRow(QStringLiteral("词间距"), WordSpacing);
    form->addRow(Mirror);
    form->addRow(QStringLiteral("原点"), Origin);
    form->addRow(QStringLiteral("圆弧半径"), ArcRadius);
    form->addRow(QStringLiteral("圆弧角度"), ArcAngle);
    form->addRow(Vertical);
    form->addRow(QStringLiteral("边框边距"), BorderMargin);
    form->addRow(QStringLiteral("边框圆角"), BorderRadius);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Notice);
    layout->addWidget(Preview);
    layout->addWidget(buttons);

    if (!job_.settings.unitSize) {
        Notice->setText(
            QStringLiteral("排版只用于有文字高度的程序：请先在“加工 › 机床设置…”中填写文字高度。"));
        // Without a unit size nothing can be laid out: the constructor disables every field and
        // returns before any signal is connected, so UpdatePreview never runs and the fields keep
        // the values they were given.
        for (QWidget* field : std::initializer_list<QWidget*>{
                 Kerning, LineSpacing, Align, LetterSpacing, WordSpacing, Mirror, Origin, ArcRadius,
                 ArcAngle, Vertical, BorderMargin, BorderRadius})
            field->setEnabled(false);
        return;
    }
    // Any change to any field reruns the whole preview; the call at the end draws the choices the
    // dialog opened with.
    const auto changed = [this] { UpdatePreview(); };
    for (QCheckBox* box : {Kerning, Mirror, Vertical})
        connect(box, &QCheckBox::toggled, this, changed);
    for (QComboBox* box : {Align, Origin})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QDoubleSpinBox* field :
         {LineSpacing, LetterSpacing, WordSpacing, ArcRadius, ArcAngle, BorderMargin, BorderRadius})
        connect(field, &QDoubleSpinBox::valueChanged, this, changed);
    UpdatePreview();
}

LayoutDialog::~LayoutDialog() = default;

// Normalises as LayoutSettingsOf does: the arc angle counts only with a radius, vertical only
// without one, and the border radius only with a margin. A disabled field's leftover value
// therefore never reaches the result.
LayoutChoices LayoutDialog::Choices() const {
    LayoutChoices choices;
    choices.kerning = Kerning->isChecked();
    choices.lineSpacing = LineSpacing->value();
    choices.align = kAlignments.at(static_cast<std::size_t>(Align->currentIndex()));
    choices.letterSpacing = LetterSpacing->value();
    choices.wordSpacing = WordSpacing->value();
    choices.mirror = Mirror->isChecked();
    choices.origin = kOrigins.at(static_cast<std::size_t>(Origin->currentIndex()));
    choices.arcRadius = ArcRadius->value();
    choices.arcAngle = choices.arcRadius != 0 ? ArcAngle->value() : 0;
    choices.vertical = Vertical->isChecked() && choices.arcRadius == 0;
    choices.borderMargin = BorderMargin->value();
    choices.borderRadius = choices.borderMargin > 0 ? BorderRadius->value() : 0;
    return choices;
}

// First sets which fields can be edited, then clears the old drawing so that any early return
// leaves the preview empty rather than stale, then stops at the first reason not to engrave.
void LayoutDialog::UpdatePreview() {
    // A column cannot follow a circle: the one chosen holds the other off.
    const bool bent = ArcRadius->value() != 0;
    ArcAngle->setEnabled(bent);
    Vertical->setEnabled(!bent);
    // ArcRadius is disabled while Vertical is checked, and Vertical while a radius is set, so
    // whichever was chosen first locks out the other until it is undone. The arc angle needs a
    // radius and no column.
    ArcRadius->setEnabled(!Vertical->isChecked());
    ArcAngle->setEnabled(bent && !Vertical->isChecked());
    BorderRadius->setEnabled(BorderMargin->value() > 0);
    Preview->ClearPreview();
    if (!job_.problem.isEmpty()) {
        Notice->setText(job_.problem);
        return;
    }
    if (job_.text.empty()) {
        Notice->setText(QStringLiteral("没有要雕刻的文字"));
        return;
    }
    const LayoutChoices choices = Choices();
    // The preview always has a size and checks no work area, so only the border check can fire
    // here.
    if (const QString problem = LayoutRunProblem(job_.text, choices, true, false);
        !problem.isEmpty()) {
        Notice->setText(problem);
        return;
    }
    try {
        // The layout is rebuilt from the current choices on every run; an exception thrown by the
        // run lands in the catch below.
        const EngravingRun run = EngraveText(source_, paths_, job_.text, job_.font, job_.settings,
                                             job_.strategy, job_.controller, PathOrder::AsIs,
                                             LayoutSettingsOf(choices, job_.settings.unitSize));
        if (!run.problem.empty()) {
            Notice->setText(RunProblemText(run));
            return;
        }
        // A run can come back without a problem yet with outlines over the point limit; the limit
        // is reported instead of a drawing.
        if (run.tooComplexBeyond > 0) {
            Notice->setText(
                QStringLiteral("文字的轮廓太复杂（超过 %1 个点）").arg(run.tooComplexBeyond));
            return;
        }
        const EngravingProgram& program = run.program;
        // Unlike the field suffix, this unit has no leading space; it goes to the preview's units
        // and to the size text.
        const QString unit = !job_.controller ? QString()
                             : job_.controller->units == ProgramUnits::Inches
                                 ? QStringLiteral("inch")
                                 : QStringLiteral("mm");
        const JobExtents extents = MeasureExtents(program);
        Preview->SetUnits({program.decimals, unit, JobSizeText(extents, unit)});
        Preview->DrawStrokes(program.strokes);
        Notice->setText(QStringLiteral("加工范围 ") + JobSizeText(extents, unit));
    } catch (const std::exception& failure) {
        // Only std::exception and the types derived from it are caught; the message is worded
        // through RunFailureText.
        Notice->setText(RunFailureText(failure.what()));
    }
}

}  // namespace scrivafresa
