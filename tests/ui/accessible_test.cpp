// SPDX-License-Identifier: MIT
// The window as a screen reader finds it: the frame, its controls, the board's table of
// cells, the counter label, and how they follow the game.
#include "core/history.h"
#include "fixture.h"
#include "ui/accessible.h"
#include "ui/game_window.h"
#include "window_support.h"

#include <QAccessible>
#include <QCheckBox>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {

class AccessibleTest : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        MakeAccessible(*window);
        Start(14);
        frame = QAccessible::queryAccessibleInterface(window.get());
        ASSERT_NE(frame, nullptr);
        for (int i = 0; i < frame->childCount(); ++i) {
            QAccessibleInterface* child = frame->child(i);
            if (child->role() == QAccessible::Table) board = child;
            if (child->role() == QAccessible::StaticText) counter = child;
        }
        ASSERT_NE(board, nullptr);
        ASSERT_NE(counter, nullptr);
    }

    QString CellName(int cell) const { return board->child(cell)->text(QAccessible::Name); }
    // The names of the 16 cells, blank included, in reading order.
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < 16; ++i) names << CellName(i);
        return names;
    }
    // What the names must be for board t.
    QStringList NamesOf(int t) {
        QStringList names;
        for (int i = 0; i < 16; ++i) {
            const int tile = Moves().Table(i % 4, i / 4, t);
            names << (tile == 0 ? QStringLiteral("пусто") : QString::number(tile));
        }
        return names;
    }
    QString Description() const { return board->text(QAccessible::Description); }

    QAccessibleInterface* frame = nullptr;
    QAccessibleInterface* board = nullptr;
    QAccessibleInterface* counter = nullptr;
};

TEST_F(AccessibleTest, TheWindowIsAFrameOfControlsBoardAndCounter) {
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Сдвигайка"));
    ASSERT_EQ(frame->childCount(), 6);
    const std::pair<QAccessible::Role, QString> controls[] = {
        {QAccessible::Button, QStringLiteral("Новая игра")},
        {QAccessible::CheckBox, QStringLiteral("Автоматическое решение")},
        {QAccessible::Button, QStringLiteral("Назад")},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame->child(i)->role(), controls[i].first) << i;
        EXPECT_EQ(frame->child(i)->text(QAccessible::Name), controls[i].second) << i;
    }
    for (int i = 0; i < frame->childCount(); ++i) {
        EXPECT_EQ(frame->indexOfChild(frame->child(i)), i);
        EXPECT_EQ(frame->child(i)->parent(), frame);
    }

    QAccessibleTableInterface* table = board->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->columnCount(), 4);
    ASSERT_EQ(board->childCount(), 16);
    for (int i = 0; i < 16; ++i) {
        QAccessibleInterface* cell = board->child(i);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), board);
        EXPECT_EQ(board->indexOfChild(cell), i);
        EXPECT_EQ(table->cellAt(i / 4, i % 4), cell);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->rowIndex(), i / 4) << i;
        EXPECT_EQ(place->columnIndex(), i % 4) << i;
        EXPECT_EQ(place->table(), board);
        EXPECT_EQ(cell->text(QAccessible::Description),
                  QStringLiteral("строка %1, столбец %2").arg(i / 4 + 1).arg(i % 4 + 1));
    }
    EXPECT_EQ(CellName(0), QStringLiteral("1"));
    EXPECT_EQ(CellName(13), QStringLiteral("14"));
    EXPECT_EQ(CellName(14), QStringLiteral("пусто"));
    EXPECT_EQ(CellName(15), QStringLiteral("15"));

    EXPECT_EQ(counter->text(QAccessible::Name), QStringLiteral("Ход 0"));
    ASSERT_NE(counter->textInterface(), nullptr);
    EXPECT_EQ(counter->textInterface()->text(0, counter->textInterface()->characterCount()),
              QStringLiteral("Ход 0"));
}

// What the screen reader is told to say sits in a notification in a status bar, after the
// counter: neither is drawn, found by a hit test, or takes the focus.
TEST_F(AccessibleTest, TheAnnouncerIsAnUnseenStatusBar) {
    window->show();
    QAccessibleInterface* status = frame->child(5);
    ASSERT_EQ(status->role(), QAccessible::StatusBar);
    ASSERT_EQ(status->childCount(), 1);
    QAccessibleInterface* note = status->child(0);
    EXPECT_EQ(note->role(), QAccessible::Notification);
    EXPECT_EQ(note->parent(), status);
    EXPECT_EQ(status->indexOfChild(note), 0);
    for (QAccessibleInterface* part : {status, note}) {
        EXPECT_TRUE(part->rect().isEmpty());
        EXPECT_FALSE(part->state().focusable);
        EXPECT_FALSE(part->state().focused);
    }
    EXPECT_TRUE(note->state().invisible);
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(frame->childAt(corner.x(), corner.y()), nullptr);
}

TEST_F(AccessibleTest, AHitTestFindsTheCellUnderThePoint) {
    window->move(100, 50);
    window->show();
    for (int i = 0; i < 16; ++i) {
        QAccessibleInterface* cell = board->child(i);
        const QRect box = cell->rect();
        // The cell's tile box on screen: 39 pixels square inside its lines.
        EXPECT_EQ(box, QRect(window->mapToGlobal(QPoint(57 + 40 * (i % 4), 57 + 40 * (i / 4))),
                             QSize(39, 39)))
            << i;
        for (QPoint corner : {box.topLeft(), box.bottomRight(), box.center()}) {
            EXPECT_EQ(board->childAt(corner.x(), corner.y()), cell) << i;
            EXPECT_EQ(frame->childAt(corner.x(), corner.y()), board) << i;
        }
    }
    // The frame lines around the cells and the grey ring belong to no cell.
    for (QPoint pixel : {QPoint(56, 100), QPoint(216, 100), QPoint(100, 45)}) {
        const QPoint onScreen = window->mapToGlobal(pixel);
        EXPECT_EQ(board->childAt(onScreen.x(), onScreen.y()), nullptr) << pixel.x();
    }
    const QPoint onButton = window->mapToGlobal(NewGameButton(*window)->geometry().center());
    EXPECT_EQ(frame->childAt(onButton.x(), onButton.y()),
              QAccessible::queryAccessibleInterface(NewGameButton(*window)));
}

// The names follow the board shown and the counter its text after every change.
TEST_F(AccessibleTest, NamesFollowTheBoardShown) {
    auto expectShown = [&](int t, const char* after) {
        EXPECT_EQ(Names(), NamesOf(t)) << after;
        EXPECT_EQ(counter->text(QAccessible::Name), window->CounterText()) << after;
    };
    ClickCell(*window, 1, 3);
    expectShown(1, "a click");
    TestSeam::cmdBack_Click(*window);
    expectShown(0, "Back");
    window->Redo();
    expectShown(1, "Redo");
    EXPECT_EQ(counter->text(QAccessible::Name), QStringLiteral("Ход 1"));
    TestSeam::cmdNewGame_Click(*window);
    expectShown(0, "a new deal");

    // During a playback the board shown is the one played back to, not the goal at its end.
    WalkedBoard(Moves(), 0);
    AutoBox(*window)->setChecked(true);
    ASSERT_GT(Moves().Turn(), 2);
    expectShown(0, "checking the box");
    TestSeam::tmrAutoPlay_Timer(*window);
    expectShown(1, "a playback step");
    EXPECT_EQ(counter->text(QAccessible::Name), QStringLiteral("Ход 1/%1").arg(Moves().Turn()));
}

TEST_F(AccessibleTest, TheBoardSaysWhenItIsSolvedOrPlayingBack) {
    EXPECT_EQ(Description(), QString());
    ClickCell(*window, 3, 3);
    EXPECT_EQ(Description(), QStringLiteral("Собрано, поле заблокировано"));
    EXPECT_EQ(counter->text(QAccessible::Name), QStringLiteral("Ход 1/1"));
    TestSeam::cmdBack_Click(*window);
    EXPECT_EQ(Description(), QString());
    ClickCell(*window, 2, 3);
    AutoBox(*window)->setChecked(true);
    EXPECT_EQ(Description(), QStringLiteral("Идёт автоматическое решение"));
    while ((window->Mode() == WindowMode::Playback)) TestSeam::tmrAutoPlay_Timer(*window);
    EXPECT_EQ(Description(), QStringLiteral("Собрано, поле заблокировано"));
}

TEST_F(AccessibleTest, TheButtonsKeepTheirActions) {
    QAccessibleInterface* back = QAccessible::queryAccessibleInterface(BackButton(*window));
    ASSERT_NE(back->actionInterface(), nullptr);
    ASSERT_TRUE(
        back->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    ClickCell(*window, 1, 3);
    back->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press shows the button down for a moment before it clicks: a timer of its own,
    // which runs out before this one.
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(Moves().Turn(), 0);
    EXPECT_EQ(Names(), NamesOf(0));
}

// The board is the widget that takes the focus by Tab: it says it is focusable, and focused
// exactly while it has the focus; taking it tells the whole board and the counter.
TEST_F(AccessibleTest, TheBoardIsFocusedOnlyWhileItHasTheFocus) {
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    EXPECT_EQ(board, QAccessible::queryAccessibleInterface(window->BoardStop()));
    EXPECT_EQ(frame->indexOfChild(board), 3);
    EXPECT_TRUE(board->state().focusable);
    EXPECT_FALSE(board->state().focused);
    QStringList told;
    QObject::connect(window.get(), &GameWindow::told,
                     [&told](const QString& text) { told << text; });
    window->BoardStop()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(board->state().focused);
    EXPECT_EQ(told, QStringList(QStringLiteral(
                        "Поле. 1 2 3 4. 5 6 7 8. 9 10 11 12. 13 14 пусто 15. Ход 0")));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(frame->child(i)->state().focused) << i;
    BackButton(*window)->setFocus();
    EXPECT_FALSE(board->state().focused);
    EXPECT_TRUE(frame->child(2)->state().focused);
}

} // namespace
