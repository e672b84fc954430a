// SPDX-License-Identifier: MIT
// A game that fills the whole history: the window refuses what no longer fits, steps
// back through every move, and deals a clean new game afterwards.
#include "core/history.h"
#include "fixture.h"
#include "solver/solve.h"
#include "ui/game_window.h"
#include "window_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// The bytes of every board of the history.
constexpr std::size_t AllBoards = (MaxTurn + 1) * sizeof(Board);

// Moves clicked at the end of the history, after the rest was filled by MakeTurn.
constexpr int ClickedMoves = 200;

class LongGameTest : public GameWindowTest {
protected:
    // A release in the middle of cell (x, y).
    void Click(const CellPos& cell) { ClickCell(*window, cell.X, cell.Y); }

    // A press and release of the left button in the middle of cell (x, y), as mouse events.
    void MouseClick(const CellPos& cell) {
        const QPointF pos = QRectF(GameWindow::CellRect(cell)).center();
        QMouseEvent press(QEvent::MouseButtonPress, pos, pos, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, pos, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(window.get(), &release);
    }

    // Ticks tmrMove until the slide has ended.
    void FinishSlide() {
        for (int i = 0; i < SlideFrames && window->Sliding(); ++i) TestSeam::tmrMove_Timer(*window);
        ASSERT_FALSE(window->Sliding());
    }

    // A tile next to the blank whose move does not complete the puzzle; the history
    // must have room for the trial move.
    CellPos TileToMove(std::mt19937& random) {
        if (Moves().Turn() >= MaxTurn) {
            ADD_FAILURE() << "no room left for a trial move";
            return Moves().FindBlank(Moves().Turn());
        }
        for (;;) {
            const CellPos tile =
                Neighbour(Moves().FindBlank(Moves().Turn()), 1 + static_cast<int>(random() % 4));
            if (!OnBoard(tile)) continue;
            // Try the move and take it back: only a move that leaves the goal alone will do.
            if (!Moves().MakeTurn(tile)) continue;
            const bool solves = Moves().IsSolved(Moves().Turn());
            Moves().StepBack();
            if (!solves) return tile;
        }
    }

    // A fresh drawing of board t with the counter text, at the window's pixel ratio.
    QImage Picture(int t, const QString& counter) {
        return Reference(Moves(), t, counter, window->Picture().Ratio());
    }
};

TEST_F(LongGameTest, FullHistoryRefusesMovesAndTheSolutionThenBackReachesTheStart) {
    std::mt19937 random(7);
    // The bulk of the game straight through the history, the last moves clicked.
    while (Moves().Turn() < MaxTurn - ClickedMoves)
        ASSERT_TRUE(Moves().MakeTurn(TileToMove(random)));
    while (Moves().Turn() < MaxTurn) {
        const int16_t before = Moves().Turn();
        Click(TileToMove(random));
        ASSERT_EQ(Moves().Turn(), before + 1);
        ASSERT_EQ(window->CounterText(), CounterFor(Moves().Turn()));
    }
    FinishSlide();
    ASSERT_EQ(window->Mode(), WindowMode::Playing);
    ASSERT_EQ(window->Picture().Image(), Picture(Moves().Turn(), CounterFor(Moves().Turn())));

    // Everything the full history must refuse, by every way in.
    std::vector<uint8_t> history(AllBoards);
    std::memcpy(history.data(), &Moves().BoardAt(0), AllBoards);
    const QImage picture = window->Picture().Image();
    auto unchanged = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Moves().Turn(), MaxTurn);
        EXPECT_EQ(window->Mode(), WindowMode::Playing);
        EXPECT_FALSE(AutoBox(*window)->isChecked());
        EXPECT_EQ(window->CounterText(), CounterFor(MaxTurn));
        EXPECT_EQ(window->Picture().Image(), picture);
        EXPECT_FALSE(window->Sliding());
        EXPECT_EQ(std::memcmp(history.data(), &Moves().BoardAt(0), AllBoards), 0);
    };
    const CellPos blank = Moves().FindBlank(Moves().Turn());
    for (int d = DirRight; d <= DirDown; ++d) {
        const CellPos tile = Neighbour(blank, d);
        if (!OnBoard(tile)) continue;
        Click(tile);
        unchanged("click");
        MouseClick(tile);
        unchanged("mouse click");
    }
    AutoBox(*window)->click();
    unchanged("box clicked");
    AutoBox(*window)->setChecked(true);
    unchanged("box set");

    // Back walks the whole game backwards, one move per step.
    while (Moves().Turn() > 0) {
        const int16_t before = Moves().Turn();
        BackButton(*window)->click();
        ASSERT_EQ(Moves().Turn(), before - 1);
        ASSERT_TRUE(IsValidBoard(Moves().BoardAt(Moves().Turn())));
        ASSERT_EQ(std::memcmp(&Moves().BoardAt(Moves().Turn()),
                              &history[Moves().Turn() * sizeof(Board)], sizeof(Board)),
                  0);
        // The blank of one board is the moved tile's cell in the other.
        const CellPos was = Moves().FindBlank(before), now = Moves().FindBlank(Moves().Turn());
        ASSERT_EQ(std::abs(was.X - now.X) + std::abs(was.Y - now.Y), 1)
            << "at turn " << Moves().Turn();
        ASSERT_EQ(Moves().Table(was, Moves().Turn()), Moves().Table(now, before));
        ASSERT_EQ(window->CounterText(), CounterFor(Moves().Turn()));
        if (Moves().Turn() % 5000 == 0) {
            FinishSlide();
            ASSERT_EQ(window->Picture().Image(),
                      Picture(Moves().Turn(), CounterFor(Moves().Turn())));
        }
    }
    FinishSlide();
    BackButton(*window)->click();
    EXPECT_EQ(Moves().Turn(), 0);
    EXPECT_FALSE(window->Sliding());

    // A new game: turn 0 of a fresh deal, and play goes on.
    NewGameButton(*window)->click();
    EXPECT_EQ(Moves().Turn(), 0);
    EXPECT_EQ(window->Mode(), WindowMode::Playing);
    EXPECT_TRUE(IsValidBoard(Moves().BoardAt(0)));
    EXPECT_EQ(window->CounterText(), CounterFor(0));
    EXPECT_FALSE(window->Sliding());
    EXPECT_EQ(window->Picture().Image(), Picture(0, CounterFor(0)));
    Click(TileToMove(random));
    EXPECT_EQ(Moves().Turn(), 1);
    EXPECT_EQ(window->CounterText(), CounterFor(1));
}

} // namespace
