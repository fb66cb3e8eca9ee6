// Choosing the engraving font: both copies change together, or neither does.
#include "window/font_dialog.h"

#include <QApplication>
#include <QFontInfo>
#include <QTimer>

#include "generation/fonts/hershey_face.h"
#include "tests/window/desktop_stand_in.h"
#include "window/font_conversion.h"

namespace scrivafresa {

using namespace test_support;

namespace {

EngravingFont StartingFont() {
    EngravingFont font;
    font.Name = "Verdana";
    font.Height = -48;
    font.Charset = kGb2312Charset;
    font.Color = kColorRed;
    return font;
}

TEST_F(WindowTest, CancelledFontDialogChangesNothing) {
    form->Diametro->setText(QStringLiteral("3"));
    desktop.fontAnswer.reset();
    form->Font->click();
    form->Font->click();

    ASSERT_EQ(desktop.fontDialogOpenedOn.size(), 2u);
    for (const FontChoice& opened : desktop.fontDialogOpenedOn) {
        EXPECT_EQ(opened.font.family(), QStringLiteral("Verdana"));
        EXPECT_EQ(opened.font.pointSize(), 36);
        EXPECT_FALSE(opened.font.bold());
        EXPECT_EQ(opened.color, QColor(Qt::red));
    }
    EXPECT_EQ(form->TestoDaScrivere->TextFont(), StartingFont());
    EXPECT_EQ(form->Testo->CanvasFont(), StartingFont());
}

TEST_F(WindowTest, ConfirmedFontDialogSetsBothCopiesAndThePenAgain) {
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSize(20);
    chosen.setWeight(QFont::DemiBold);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    desktop.fontAnswer = chosen;
    form->Diametro->setText(QStringLiteral("4"));
    form->Testo->SetPenWidth(9);
    form->Font->click();

    EngravingFont expected = StartingFont();
    expected.Name = "DejaVu Serif";
    expected.Height = -27;  // 20 points at 96 pixels per inch, to the nearest pixel
    expected.Style.bold = true;
    expected.Style.italic = true;
    expected.Style.underline = true;
    EXPECT_EQ(form->TestoDaScrivere->TextFont(), expected);
    EXPECT_EQ(form->Testo->CanvasFont(), expected);
    EXPECT_EQ(form->Testo->PenWidth(), 4);
    const QFontInfo shown(form->TestoDaScrivere->font());
    EXPECT_EQ(shown.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(shown.italic());
    EXPECT_EQ(form->TestoDaScrivere->height(), 104);

    // The next dialog opens on what was chosen.
    desktop.fontAnswer.reset();
    form->Font->click();
    ASSERT_EQ(desktop.fontDialogOpenedOn.size(), 2u);
    EXPECT_EQ(desktop.fontDialogOpenedOn[1].font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(desktop.fontDialogOpenedOn[1].font.pointSizeF(), 20.25);
    EXPECT_TRUE(desktop.fontDialogOpenedOn[1].font.italic());
}

TEST_F(WindowTest, ConfirmingTheFontDialogUnchangedKeepsTheFont) {
    WindowServices services = desktop.Services();
    services.chooseFont = [](QWidget*, const FontChoice& current) -> std::optional<FontChoice> {
        return current;
    };
    form = std::make_unique<TForm1>(services);
    form->Font->click();
    form->Font->click();
    EXPECT_EQ(form->TestoDaScrivere->TextFont(), StartingFont());
    EXPECT_EQ(form->Testo->CanvasFont(), StartingFont());
}

TEST_F(WindowTest, ChosenColourColoursTheEditButNotThePreview) {
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(20);
    desktop.fontAnswer = FontChoice(chosen, QColor(0x00, 0x80, 0x80));
    form->Font->click();

    EXPECT_EQ(form->TestoDaScrivere->TextFont().Color, 0x808000u);  // 0x00BBGGRR
    EXPECT_EQ(form->Testo->CanvasFont().Color, 0x808000u);
    EXPECT_EQ(form->TestoDaScrivere->palette().color(QPalette::Text), QColor(0x00, 0x80, 0x80));

    form->TestoDaScrivere->setText(QStringLiteral("H"));
    form->Generate->click();
    const QImage& picture = form->Testo->Picture();
    int teal = 0, red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            teal += picture.pixel(x, y) == qRgb(0x00, 0x80, 0x80);
            red += picture.pixel(x, y) == qRgb(255, 0, 0);
        }
    EXPECT_EQ(teal, 0);
    EXPECT_GT(red, 0);
}

TEST_F(WindowTest, StrokeFaceEngravesAndTheEditShowsItsStandIn) {
    const QString face = QStringLiteral("Hershey Roman Simplex");
    ASSERT_NE(FindStrokeFace(face.toStdString()), nullptr);
    EXPECT_TRUE(StrokeFaceNotice(form->TestoDaScrivere->TextFont()).isEmpty());
    QFont chosen(face);
    chosen.setPointSize(36);
    desktop.fontAnswer = chosen;
    form->Font->click();

    EXPECT_EQ(form->TestoDaScrivere->TextFont().Name, face.toStdString());
    EXPECT_EQ(form->TestoDaScrivere->TextFont().Height, -48);
    const QFontInfo shown(form->TestoDaScrivere->font());
    EXPECT_EQ(shown.family(), QString::fromLatin1(kStrokeFaceShownIn));
    EXPECT_EQ(shown.pixelSize(), 48);
    const QString notice = StrokeFaceNotice(form->TestoDaScrivere->TextFont());
    EXPECT_TRUE(notice.contains(face));
    EXPECT_TRUE(notice.contains(QString::fromLatin1(kStrokeFaceShownIn)));

    form->TestoDaScrivere->setText(QStringLiteral("HI"));
    form->Generate->click();
    EXPECT_TRUE(desktop.errors.empty());
    EXPECT_TRUE(form->Memo1->toPlainText().contains(QStringLiteral("G1 X")));

    // The next dialog opens on the stroke face.
    desktop.fontAnswer.reset();
    form->Font->click();
    EXPECT_EQ(desktop.fontDialogOpenedOn.back().font.family(), face);
}

// Runs `answer` on the font dialog once the desktop's own dialog is open.
std::optional<FontChoice> AnswerDesktopDialog(
    QWidget* parent, const FontChoice& start,
    const std::function<void(EngravingFontDialog&)>& answer) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<EngravingFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        answer(*dialog);
    });
    std::optional<FontChoice> chosen = DesktopServices().chooseFont(parent, start);
    EXPECT_TRUE(seen);
    return chosen;
}

// The dialog the desktop really shows, answered from inside its own event loop.
TEST_F(WindowTest, DesktopFontDialogOpensOnTheChoiceAndOffersEveryEngravableFace) {
    QFont start(QStringLiteral("DejaVu Sans"), 36);
    start.setItalic(true);
    const std::optional<FontChoice> cancelled =
        AnswerDesktopDialog(form.get(), FontChoice(start, QColor(Qt::red)), [](auto& dialog) {
            const QStringList families = dialog.Families();
            EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")));
            for (const StrokeFaceName& stroke : StrokeFaceNames())
                EXPECT_TRUE(
                    families.contains(QString::fromUtf8(stroke.name.data(), stroke.name.size())));
            EXPECT_EQ(dialog.Colors().size(), 16);
            const FontChoice shown = dialog.CurrentChoice();
            EXPECT_EQ(shown.font.family(), QStringLiteral("DejaVu Sans"));
            EXPECT_EQ(shown.font.pointSize(), 36);
            EXPECT_TRUE(shown.font.italic());
            EXPECT_EQ(shown.color, QColor(Qt::red));
            dialog.color->setCurrentIndex(0);
            dialog.reject();
        });
    EXPECT_FALSE(cancelled.has_value());

    const std::optional<FontChoice> confirmed =
        AnswerDesktopDialog(form.get(), FontChoice(start), [](auto& dialog) {
            dialog.SelectFamily(QStringLiteral("Hershey Script Simplex"));
            dialog.pointSize->setValue(20.25);
            dialog.bold->setChecked(true);
            dialog.strikeOut->setChecked(true);
            dialog.SelectColor(QColor(0x12, 0x34, 0x56));  // not a basic colour
            dialog.accept();
        });
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(confirmed->font.family(), QStringLiteral("Hershey Script Simplex"));
    EXPECT_EQ(confirmed->font.pointSizeF(), 20.25);
    EXPECT_TRUE(confirmed->font.bold());
    EXPECT_TRUE(confirmed->font.italic());
    EXPECT_TRUE(confirmed->font.strikeOut());
    EXPECT_FALSE(confirmed->font.underline());
    EXPECT_EQ(confirmed->color, QColor(0x12, 0x34, 0x56));
}

}  // namespace
}  // namespace scrivafresa
