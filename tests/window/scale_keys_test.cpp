// The scale scroll bar's keys and its focus mark.
#include <QTest>

#include "tests/window/desktop_stand_in.h"

namespace scrivafresa {

using namespace test_support;

namespace {

// Drives the scale scroll bar on the window's form with single key presses and checks where its
// value lands and that Label6 repeats it. Each KeyCase starts the bar at a value, presses one key
// and names the value expected. The cases show a range of 1 to 500, a step of one for arrow and
// page keys alike, a stop at both ends, and no change for any other key. A separate test grabs the
// bar's picture with and without focus to show a focus mark that comes and goes.
struct KeyCase {
    const char* name;
    int from;
    Qt::Key key;
    int to;
};

class ScaleKeyTest : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScaleKeyTest, KeyMovesTheScaleAndTheLabelFollows) {
    const KeyCase& c = GetParam();
    form->ScrollBar1->setValue(c.from);
    QTest::keyClick(form->ScrollBar1, c.key);
    EXPECT_EQ(form->ScrollBar1->value(), c.to);
    EXPECT_EQ(form->Label6->text(), QString::number(c.to));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScaleKeyTest,
    ::testing::Values(KeyCase{"RightRaises", 100, Qt::Key_Right, 101},
                      KeyCase{"DownRaises", 100, Qt::Key_Down, 101},
                      KeyCase{"LeftLowers", 100, Qt::Key_Left, 99},
                      KeyCase{"UpLowers", 100, Qt::Key_Up, 99},
                      KeyCase{"PageDownRaisesByThePage", 100, Qt::Key_PageDown, 101},
                      KeyCase{"PageUpLowersByThePage", 100, Qt::Key_PageUp, 99},
                      KeyCase{"HomeGoesToOne", 250, Qt::Key_Home, 1},
                      KeyCase{"EndGoesTo500", 250, Qt::Key_End, 500},
                      KeyCase{"RightStopsAt500", 500, Qt::Key_Right, 500},
                      KeyCase{"LeftStopsAtOne", 1, Qt::Key_Left, 1},
                      KeyCase{"PageUpStopsAtOne", 1, Qt::Key_PageUp, 1},
                      KeyCase{"OtherKeysLeaveIt", 100, Qt::Key_A, 100}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, FocusedScaleShowsAMarkThatGoesWithTheFocus) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Font->setFocus();
    const QImage unfocused = form->ScrollBar1->grab().toImage();

    form->ScrollBar1->setFocus();
    ASSERT_TRUE(form->ScrollBar1->hasFocus());
    const QImage focused = form->ScrollBar1->grab().toImage();
    // Different pixels under focus show that a mark is drawn.
    EXPECT_FALSE(focused == unfocused);

    form->Font->setFocus();
    // The unfocused picture returns pixel for pixel once focus leaves.
    EXPECT_TRUE(form->ScrollBar1->grab().toImage() == unfocused);
}

}  // namespace
}  // namespace scrivafresa
