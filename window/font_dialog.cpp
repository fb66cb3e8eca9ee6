#include "window/font_dialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>
#include <array>

#include "generation/fonts/hershey_face.h"
#include "window/font_conversion.h"

namespace scrivafresa {
namespace {

struct NamedColor {
    const char* name;
    QRgb rgb;
};

// The basic colours a font dialog of the form's platform offers.
constexpr std::array<NamedColor, 16> kBasicColors = {{
    {"黑色", 0x000000},
    {"褐红色", 0x800000},
    {"绿色", 0x008000},
    {"橄榄色", 0x808000},
    {"藏青色", 0x000080},
    {"紫色", 0x800080},
    {"蓝绿色", 0x008080},
    {"灰色", 0x808080},
    {"银色", 0xC0C0C0},
    {"红色", 0xFF0000},
    {"酸橙色", 0x00FF00},
    {"黄色", 0xFFFF00},
    {"蓝色", 0x0000FF},
    {"紫红色", 0xFF00FF},
    {"水绿色", 0x00FFFF},
    {"白色", 0xFFFFFF},
}};

QIcon Swatch(const QColor& color) {
    QPixmap swatch(16, 12);
    swatch.fill(color);
    return QIcon(swatch);
}

QStringList OfferedFamilies() {
    QStringList families;
    for (const StrokeFaceName& face : StrokeFaceNames())
        families << QString::fromUtf8(face.name.data(), static_cast<qsizetype>(face.name.size()));
    // Faces drawn from bitmaps have no outline to engrave.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            families << family;
    return families;
}

}  // namespace

EngravingFontDialog::EngravingFontDialog(const FontChoice& current, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("字体"));

    familyList = new QListWidget(this);
    familyList->addItems(OfferedFamilies());
    for (int row = 0; row < static_cast<int>(StrokeFaceNames().size()); ++row)
        familyList->item(row)->setToolTip(QStringLiteral("单线字体：雕刻一次，不走轮廓"));
    pointSize = new QDoubleSpinBox(this);
    pointSize->setRange(1, 1000);
    pointSize->setDecimals(2);
    bold = new QCheckBox(QStringLiteral("粗体"), this);
    italic = new QCheckBox(QStringLiteral("斜体"), this);
    underline = new QCheckBox(QStringLiteral("下划线"), this);
    strikeOut = new QCheckBox(QStringLiteral("删除线"), this);
    color = new QComboBox(this);
    for (const NamedColor& basic : kBasicColors)
        color->addItem(Swatch(QColor(basic.rgb)), QString::fromUtf8(basic.name), QColor(basic.rgb));
    sample = new QLabel(QStringLiteral("AaBbYyZz 雕刻文字"), this);
    sample->setMinimumSize(320, 64);
    sample->setAlignment(Qt::AlignCenter);
    sample->setFrameShape(QFrame::StyledPanel);

    auto* styles = new QHBoxLayout;
    for (QCheckBox* style : {bold, italic, underline, strikeOut}) styles->addWidget(style);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("字体："), familyList);
    fields->addRow(QStringLiteral("大小（磅）："), pointSize);
    fields->addRow(QStringLiteral("效果："), styles);
    fields->addRow(QStringLiteral("颜色："), color);
    fields->addRow(QStringLiteral("示例："), sample);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    SelectFamily(current.font.family());
    pointSize->setValue(current.font.pointSizeF() > 0 ? current.font.pointSizeF() : 12);
    bold->setChecked(current.font.weight() > QFont::Normal);
    italic->setChecked(current.font.italic());
    underline->setChecked(current.font.underline());
    strikeOut->setChecked(current.font.strikeOut());
    SelectColor(current.color.value_or(Qt::black));

    connect(familyList, &QListWidget::currentRowChanged, this, [this] { ShowSample(); });
    connect(pointSize, &QDoubleSpinBox::valueChanged, this, [this] { ShowSample(); });
    for (QCheckBox* style : {bold, italic, underline, strikeOut})
        connect(style, &QCheckBox::toggled, this, [this] { ShowSample(); });
    connect(color, &QComboBox::currentIndexChanged, this, [this] { ShowSample(); });
    ShowSample();
}

QStringList EngravingFontDialog::Families() const {
    QStringList names;
    for (int row = 0; row < familyList->count(); ++row) names << familyList->item(row)->text();
    return names;
}

QList<QColor> EngravingFontDialog::Colors() const {
    QList<QColor> offered;
    for (int index = 0; index < color->count(); ++index)
        offered << color->itemData(index).value<QColor>();
    return offered;
}

void EngravingFontDialog::SelectFamily(const QString& family) {
    QList<QListWidgetItem*> found = familyList->findItems(family, Qt::MatchFixedString);
    if (found.isEmpty()) {
        familyList->addItem(family);
        found = {familyList->item(familyList->count() - 1)};
    }
    familyList->setCurrentItem(found.front());
}

void EngravingFontDialog::SelectColor(const QColor& chosen) {
    const QColor opaque = chosen.toRgb();
    int index = color->findData(opaque);
    if (index < 0) {
        color->addItem(Swatch(opaque), QStringLiteral("自定义"), opaque);
        index = color->count() - 1;
    }
    color->setCurrentIndex(index);
}

FontChoice EngravingFontDialog::CurrentChoice() const {
    FontChoice choice;
    if (const QListWidgetItem* item = familyList->currentItem())
        choice.font.setFamily(item->text());
    choice.font.setPointSizeF(pointSize->value());
    choice.font.setWeight(bold->isChecked() ? QFont::Bold : QFont::Normal);
    choice.font.setItalic(italic->isChecked());
    choice.font.setUnderline(underline->isChecked());
    choice.font.setStrikeOut(strikeOut->isChecked());
    choice.color = color->currentData().value<QColor>();
    return choice;
}

void EngravingFontDialog::ShowSample() {
    const FontChoice choice = CurrentChoice();
    // A stroke face has no outline face of its own for the screen: the edit's stand-in shows.
    QFont shown = ShownFont(choice.font);
    sample->setFont(shown);
    QPalette colours = sample->palette();
    colours.setColor(QPalette::WindowText, choice.color.value_or(Qt::black));
    sample->setPalette(colours);
}

}  // namespace scrivafresa
