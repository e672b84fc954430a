// SPDX-License-Identifier: MIT
// The clipboard keys on the window: Ctrl+V starts a game from the position on the
// clipboard or tells why not, Ctrl+C copies the board shown.
#include "core/board_text.h"
#include "fixture.h"
#include "game/game.h"
#include "ui/game_window.h"
#include "window_support.h"

#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QStringList>

namespace {

class ClipboardTest : public GameWindowTest {
protected:
    // A key pressed on the control that has the focus, as the keys reach the window.
    void Key(int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window->focusWidget(), &press);
    }
    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        Key(Qt::Key_V, Qt::ControlModifier);
    }
    QString Copied() {
        QApplication::clipboard()->clear();
        Key(Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
};

TEST_F(ClipboardTest, PasteStartsAGameOrTellsWhyNot) {
    Start(14);
    Click(1, 3);
    ASSERT_EQ(Moves().Turn(), 1);
    QStringList told;
    QObject::connect(window.get(), &GameWindow::told,
                     [&told](const QString& text) { told << text; });

    Paste(QStringLiteral("1 2 3"));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0), QStringLiteral("Не позиция: нужны 16 чисел от 0 до 15"));
    EXPECT_EQ(Moves().Turn(), 1);
    EXPECT_EQ(window->CounterText(), QStringLiteral("Ход 1"));

    // A text far longer than any position is refused too.
    Paste(QString(1 << 20, QLatin1Char('1')));
    ASSERT_EQ(told.count(), 2);
    EXPECT_EQ(told.at(1), told.at(0));
    EXPECT_EQ(Moves().Turn(), 1);

    Paste(QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 11 12 13 15 14\n"));
    ASSERT_EQ(told.count(), 3);
    EXPECT_EQ(told.at(2), QStringLiteral("Новая игра. Ход 0"));
    EXPECT_EQ(Moves().Turn(), 0);
    EXPECT_EQ(PositionText(window->ShownBoard()), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 15 14");
    EXPECT_EQ(window->CounterText(), QStringLiteral("Ход 0"));
    EXPECT_FALSE(window->Sliding());
}

TEST_F(ClipboardTest, CopyGivesTheBoardShown) {
    Start(14);
    EXPECT_EQ(Copied(), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15"));
    // Back's slide is running: the board it ends at is the one shown.
    Click(1, 3);
    Key(Qt::Key_Backspace, Qt::NoModifier);
    ASSERT_TRUE(window->Sliding());
    EXPECT_EQ(Copied(), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15"));
    // During the playback, the board of the move shown last.
    WalkedBoard(Moves(), 0);
    TestSeam::ResumeAt(*window, 0);
    AutoBox(*window)->setChecked(true);
    TestSeam::tmrAutoPlay_Timer(*window);
    EXPECT_EQ(Copied(), QString::fromStdString(PositionText(Moves().BoardAt(window->ShownTurn()))));
    EXPECT_NE(window->ShownTurn(), Moves().Turn());
}

} // namespace
