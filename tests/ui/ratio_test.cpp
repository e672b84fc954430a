// SPDX-License-Identifier: MIT
// The window moved between screens of different pixel ratios: the picture is drawn anew
// at the ratio of the screen it is on, a running slide included.
#include "core/history.h"
#include "fixture.h"
#include "ui/game_window.h"
#include "ui/slide.h"
#include "window_support.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <memory>

namespace {

class RatioTest : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->devicePixelRatio() == 1.0) single = screen;
            if (screen->devicePixelRatio() == 2.0) twice = screen;
        }
        ASSERT_TRUE(single && twice) << "the test platform names a screen at 1x and one at 2x";
        window->show();
        QCoreApplication::processEvents();
    }

    void MoveTo(QScreen* screen) {
        window->windowHandle()->setScreen(screen);
        QCoreApplication::processEvents();
    }

    QScreen* single = nullptr;
    QScreen* twice = nullptr;
};

TEST_F(RatioTest, BoardIsDrawnAnewAtEachRatio) {
    Start(5);
    ClickCell(*window, 1, 0);
    while (window->Sliding()) TestSeam::tmrMove_Timer(*window);
    const QString counter = QStringLiteral("Ход 1");
    ASSERT_EQ(window->Picture().Image(), Reference(Moves(), 1, counter, 1.0));

    MoveTo(twice);
    EXPECT_EQ(window->Picture().Ratio(), 2.0);
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 1, counter, 2.0));
    // Play goes on at the new ratio.
    TestSeam::cmdBack_Click(*window);
    while (window->Sliding()) TestSeam::tmrMove_Timer(*window);
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 0, QStringLiteral("Ход 0"), 2.0));

    MoveTo(single);
    EXPECT_EQ(window->Picture().Ratio(), 1.0);
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 0, QStringLiteral("Ход 0"), 1.0));
}

TEST_F(RatioTest, RunningSlideGoesOnAtTheNewRatio) {
    Start(1);
    ClickCell(*window, 0, 0);
    TestSeam::tmrMove_Timer(*window);
    TestSeam::tmrMove_Timer(*window);

    MoveTo(twice);
    // The board before the move, its counter and the two frames drawn so far.
    const QString counter = QStringLiteral("Ход 1");
    Surface expected(2.0, Back(), Fore());
    DrawTable(expected, Moves().BoardAt(0));
    PrintCounter(expected, counter);
    for (int s = 1; s <= 2; ++s)
        DrawSlideFrame(expected, Moves().BoardAt(0), Moves().BoardAt(1), s);
    EXPECT_EQ(window->Picture().Image(), expected.Image());

    ASSERT_TRUE(window->Sliding());
    while (window->Sliding()) TestSeam::tmrMove_Timer(*window);
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 1, counter, 2.0));
}

// A solution without room writes its trial over the board above Turn, which a step back's
// slide started from; drawn anew, the slide still shows the board it left.
TEST_F(RatioTest, AStepBacksSlideIsDrawnAnewFromItsOwnBoards) {
    Start(13, MaxTurn - 3);
    ClickCell(*window, 0, 3);
    ClickCell(*window, 1, 3);
    TestSeam::cmdBack_Click(*window);
    TestSeam::tmrMove_Timer(*window);
    TestSeam::tmrMove_Timer(*window);
    const Board left = Moves().BoardAt(Moves().Turn() + 1);
    AutoBox(*window)->setChecked(true);
    ASSERT_FALSE(AutoBox(*window)->isChecked());
    ASSERT_NE(Moves().BoardAt(Moves().Turn() + 1), left);
    ASSERT_TRUE(window->Sliding());

    MoveTo(twice);
    const QString counter = CounterFor(Moves().Turn());
    Surface expected(2.0, Back(), Fore());
    DrawTable(expected, left);
    PrintCounter(expected, counter);
    for (int s = 1; s <= 2; ++s) DrawSlideFrame(expected, left, Moves().BoardAt(Moves().Turn()), s);
    EXPECT_EQ(window->Picture().Image(), expected.Image());
    while (window->Sliding()) TestSeam::tmrMove_Timer(*window);
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), Moves().Turn(), counter, 2.0));
}

} // namespace
