// The window as it comes up: every control in its place with its text, the fonts, the scale
// and the way the keyboard moves through the controls.
#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>

#include "tests/window/desktop_stand_in.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// Returns the caption of the first matching kind: a label's text, a line edit's text, a button's
// text, a group box's title or a plain text edit's contents. Any other kind gives an empty string,
// which is why the scroll bar and the rows for Dimensioni and Testo expect empty text.
QString TextOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget)) return memo->toPlainText();
    return {};
}

// One expected control: a name for failure traces, the widget, the parent it must have, its
// rectangle in that parent's coordinates and its exact caption.
struct Placement {
    const char* name;
    QWidget* widget;
    QWidget* parent;
    QRect geometry;  // a label's size follows its caption: only its position counts
    QString text;
};

// Expected rectangles are in the parent's coordinates, so Label4 at (7, 20) inside GroupBox1 at
// (289, 293) sits at (296, 313) on the form; moving a control into or out of a group box therefore
// changes which numbers it must match.
TEST_F(WindowTest, ControlsStandWhereTheLayoutPutsThemWithTheirTexts) {
    TForm1& f = *form;
    // Memo3's whole text, line breaks included, compared exactly, so a changed or missing newline
    // fails the row.
    const QString instructions = QStringLiteral(
        "1）输入文本\n2）更改字体\n3）按按钮生成\n4）保存的程序生成\n\n小提示\n"
        "需要改变生成的文字大小？预览\n增加和缩小字体大小从100到1");
    const std::vector<Placement> layout = {
        {"Label3", f.Label3, &f, {7, 7, 24, 18}, QStringLiteral("文本")},
        {"TestoDaScrivere",
         f.TestoDaScrivere,
         &f,
         {38, 7, 739, 104},
         QStringLiteral("在这里输入要雕刻的文字")},
        {"Label5", f.Label5, &f, {52, 114, 24, 15}, QStringLiteral("尺寸")},
        {"Label6", f.Label6, &f, {124, 114, 18, 18}, QStringLiteral("100")},
        {"ScrollBar1", f.ScrollBar1, &f, {152, 114, 113, 17}, {}},
        {"Font", f.Font, &f, {280, 119, 256, 26}, QStringLiteral("更改字体")},
        {"Generate", f.Generate, &f, {544, 117, 241, 28}, QStringLiteral("生成")},
        {"Memo1", f.Memo1, &f, {47, 141, 226, 188}, {}},
        {"Salva", f.Salva, &f, {45, 333, 228, 20}, QStringLiteral("保存 生成 GCode")},
        {"Label7", f.Label7, &f, {292, 197, 60, 20}, QStringLiteral("铣刀直径：")},
        {"Diametro", f.Diametro, &f, {396, 197, 39, 21}, QStringLiteral("1")},
        {"Label1", f.Label1, &f, {292, 231, 34, 18}, QStringLiteral("Z 位移")},
        {"P1", f.P1, &f, {396, 231, 39, 21}, QStringLiteral("2")},
        {"Label2", f.Label2, &f, {292, 264, 58, 17}, QStringLiteral("Z 雕刻深度")},
        {"P2", f.P2, &f, {396, 265, 39, 21}, QStringLiteral("-1")},
        {"GroupBox1", f.GroupBox1, &f, {289, 293, 496, 60}, QStringLiteral("材料尺寸")},
        {"Label4",
         f.Label4,
         f.GroupBox1,
         {7, 20, 216, 13},
         QStringLiteral("该物质的尺寸？可以推导出切口以上零点")},
        {"Dimensioni", f.Dimensioni, f.GroupBox1, {7, 39, 226, 17}, {}},
        {"GroupBox2", f.GroupBox2, &f, {456, 152, 329, 145}, QStringLiteral("简要说明：")},
        {"Memo3", f.Memo3, f.GroupBox2, {8, 16, 313, 121}, instructions},
        {"Testo", f.Testo, &f, {7, 359, 778, 202}, {}},
    };
    for (const Placement& control : layout) {
        // Names the control in every failure raised inside this iteration, since the checks
        // themselves do not.
        SCOPED_TRACE(control.name);
        // The parent is checked before the geometry because the rectangle means nothing in the
        // wrong coordinate frame.
        EXPECT_EQ(control.widget->parentWidget(), control.parent);
        EXPECT_EQ(TextOf(control.widget), control.text);
        if (qobject_cast<QLabel*>(control.widget))
            EXPECT_EQ(control.widget->pos(), control.geometry.topLeft());
        else
            EXPECT_EQ(control.widget->geometry(), control.geometry);
        // The client area holds every control whole.
        const QRect onForm(control.widget->mapTo(&f, QPoint(0, 0)), control.widget->size());
        // The rectangle is mapped to form coordinates first. Testo at (7, 359) with size 778x202
        // ends at x 784 and y 560, so the form's client area must be at least 785x561 pixels.
        EXPECT_TRUE(f.rect().contains(onForm)) << onForm.x() << "," << onForm.y();
    }
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("Programma per trasformare scritte TTF in programmi GCode"));
}

// The range is 1 to 500 with both steps set to 1, so a page step moves the scale exactly as far as
// a single step does.
TEST_F(WindowTest, ScaleStartsAt100AndTheLabelFollowsEveryPosition) {
    QScrollBar* scale = form->ScrollBar1;
    EXPECT_EQ(scale->minimum(), 1);
    EXPECT_EQ(scale->maximum(), 500);
    EXPECT_EQ(scale->value(), 100);
    EXPECT_EQ(scale->singleStep(), 1);
    EXPECT_EQ(scale->pageStep(), 1);

    struct Step {
        QAbstractSlider::SliderAction action;
        int position;
        const char* label;
    };
    // Counts only real changes of value, including the setValue below.
    QSignalSpy changes(scale, &QScrollBar::valueChanged);
    // Starting from 2 lets the first step reach the minimum and the second try to go past it. The
    // four expected signals are 100→2, 2→1, 1→2 and 2→500. The extra step down at 1 and the step
    // up at 500 emit nothing.
    scale->setValue(2);
    for (const Step& step : {Step{QAbstractSlider::SliderSingleStepSub, 1, "1"},
                             Step{QAbstractSlider::SliderSingleStepSub, 1, "1"},
                             Step{QAbstractSlider::SliderPageStepAdd, 2, "2"},
                             Step{QAbstractSlider::SliderToMaximum, 500, "500"},
                             Step{QAbstractSlider::SliderSingleStepAdd, 500, "500"}}) {
        scale->triggerAction(step.action);
        EXPECT_EQ(scale->value(), step.position);
        // Label6 must show the new value after each single action, not only at the end of the
        // sequence.
        EXPECT_EQ(form->Label6->text(), QString::fromLatin1(step.label));
    }
    // A step at an end of the range is no change.
    EXPECT_EQ(changes.count(), 4);

    // Dragging the thumb reports every position on the way.
    scale->setSliderDown(true);
    // With the thumb held down, each position set must reach Label6 at once rather than only on
    // release.
    for (int position : {499, 250, 37}) {
        scale->setSliderPosition(position);
        EXPECT_EQ(form->Label6->text(), QString::number(position));
    }
    scale->setSliderDown(false);
}

TEST_F(WindowTest, FontsOfTheWindowTheButtonAndTheEngraving) {
    // QFontInfo reports the font that was actually matched, not the one requested, so these checks
    // pass only where that family is installed.
    const QFontInfo window(form->font());
    EXPECT_EQ(window.family(), QStringLiteral("AR PL UMing CN"));
    EXPECT_EQ(window.pixelSize(), 12);
    EXPECT_EQ(QFontInfo(form->Label4->font()).family(), QStringLiteral("AR PL UMing CN"));

    EXPECT_EQ(QFontInfo(form->Generate->font()).family(), QStringLiteral("AR PL UMing CN"));
    // The stand-in is the window's own choice, not a change to every font of the application.
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("宋体")).isEmpty());
    // The Generate button's text colour is teal (0, 128, 128) in its own palette.
    EXPECT_EQ(form->Generate->palette().color(QPalette::ButtonText), QColor(0, 128, 128));

    // 36 points on a screen of 96 pixels per inch: an em of 48 pixels.
    EngravingFont engraving;
    engraving.Name = "Verdana";
    // The stored height is negative, -48, while the edit's font is expected at a positive pixel
    // size of 48.
    engraving.Height = -48;
    engraving.Charset = kGb2312Charset;
    engraving.Color = kColorRed;
    // The text field and the canvas must hold the same font value, so a change to one without the
    // other fails here.
    EXPECT_EQ(form->TestoDaScrivere->TextFont(), engraving);
    EXPECT_EQ(form->Testo->CanvasFont(), engraving);
    EXPECT_EQ(QFontInfo(form->TestoDaScrivere->font()).pixelSize(), 48);
    EXPECT_EQ(form->TestoDaScrivere->palette().color(QPalette::Text), QColor(255, 0, 0));
    // The canvas draws with a pen one pixel wide.
    EXPECT_EQ(form->Testo->PenWidth(), 1);
}

TEST_F(WindowTest, TheTextToEngraveHoldsAtMost255Characters) {
    // 300 characters go in and 255 stay.
    form->TestoDaScrivere->setText(QString(300, QLatin1Char('W')));
    EXPECT_EQ(form->TestoDaScrivere->text().size(), 255);

    // The four-character phrase repeated 22 times gives 88 characters. The first 85 are kept,
    // which is under the limit, so all of them must survive.
    const QString chinese = QStringLiteral("雕刻文字").repeated(22).left(85);
    form->TestoDaScrivere->setText(chinese);
    EXPECT_EQ(form->TestoDaScrivere->text(), chinese);

    // Typing past the limit adds nothing.
    form->TestoDaScrivere->setText(QString(254, QLatin1Char('a')));
    form->TestoDaScrivere->end(false);
    // Only 'b' fits to make 255, so 'c' and 'd' are dropped.
    QTest::keyClicks(form->TestoDaScrivere, QStringLiteral("bcd"));
    EXPECT_EQ(form->TestoDaScrivere->text(), QString(254, QLatin1Char('a')) + QLatin1Char('b'));
}

// Characters are counted as the command line counts them: an emoji is one, not two UTF-16
// units, so 255 of them fit and the 256th does not.
TEST_F(WindowTest, TheTextLimitCountsCharactersNotUtf16Units) {
    const QString emoji = QStringLiteral("\U0001F600");
    // Stops the test if the literal is not a surrogate pair, since every count below relies on two
    // units per emoji.
    ASSERT_EQ(emoji.size(), 2);
    QLineEdit* edit = form->TestoDaScrivere;
    // 300 emoji are 600 UTF-16 units, and exactly 255 emoji (510 units) must remain.
    edit->setText(emoji.repeated(300));
    EXPECT_EQ(edit->text(), emoji.repeated(255));

    edit->setText(emoji.repeated(254));
    edit->end(false);
    // The first insert brings the text to 255 characters. The second insert and the typed 'x' must
    // both be refused.
    edit->insert(emoji);
    edit->insert(emoji);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), emoji.repeated(255));

    // A paste in the middle keeps what was there and drops what does not fit.
    edit->setText(QStringLiteral("ab") + emoji.repeated(250));
    edit->setCursorPosition(1);
    QApplication::clipboard()->setText(emoji + QStringLiteral("cdefgh"));
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("a") + emoji + QStringLiteral("cd") +
                                QStringLiteral("b") + emoji.repeated(250));
    // The cursor position is in UTF-16 units: 1 for 'a', 2 for the emoji and 2 for "cd", which
    // places it just after the pasted text.
    EXPECT_EQ(edit->cursorPosition(), 1 + 2 + 2);
}

// Shows the window and waits until it is active, so focus and key events are meaningful. The
// ASSERT in SetUp ends the test if activation never comes.
class ShownWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(ShownWindowTest, StartsInTheTextWithItsPromptSelected) {
    EXPECT_EQ(QApplication::focusWidget(), form->TestoDaScrivere);
    // The whole prompt is selected, so the first key typed replaces it.
    EXPECT_EQ(form->TestoDaScrivere->selectedText(), QStringLiteral("在这里输入要雕刻的文字"));
}

// Focus starts in TestoDaScrivere. Tab visits each control in the list and wraps back to
// TestoDaScrivere after Salva; labels, memos, group boxes and Testo are not expected anywhere in
// the chain.
TEST_F(ShownWindowTest, TabGoesThroughTheControlsInOrderAndSelectsEditTexts) {
    const std::vector<QWidget*> forward = {
        form->ScrollBar1, form->Font, form->Generate, form->Diametro,
        form->P1,         form->P2,   form->Salva,    form->TestoDaScrivere};
    for (QWidget* expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // ASSERT rather than EXPECT, because each Tab starts from the current focus, so after one
        // wrong step every later step would fail as well.
        ASSERT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
        if (auto* edit = qobject_cast<QLineEdit*>(expected)) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
    }
    // Shift+Tab from TestoDaScrivere goes back to Salva.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->Salva);
}

TEST_F(ShownWindowTest, EnterOrSpaceOnAButtonPressesItOnceAndEnterInAnEditPressesNothing) {
    QSignalSpy generated(form->Generate, &QPushButton::clicked);
    QSignalSpy fontClicked(form->Font, &QPushButton::clicked);
    form->Generate->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->Generate, Qt::Key_Return);
    QTest::keyClick(form->Generate, Qt::Key_Space);
    // Return and Space each press Generate once, making two clicks with no double count.
    EXPECT_EQ(generated.count(), 2);

    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(form->TestoDaScrivere), static_cast<QLineEdit*>(form->P1)}) {
        edit->setFocus(Qt::TabFocusReason);
        // Neither Return nor Escape in an edit may trigger a button or close the window, as the
        // three checks below confirm.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Escape);
    }
    EXPECT_EQ(generated.count(), 2);
    EXPECT_EQ(fontClicked.count(), 0);
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace scrivafresa
