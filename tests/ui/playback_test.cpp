// SPDX-License-Identifier: MIT
// The automatic solution playback as sequences of events.
#include "core/history.h"
#include "fixture.h"
#include "solver/solve.h"
#include "ui/game_window.h"
#include "window_support.h"

#include <QCheckBox>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// A turn of the history as a case names it: a number, or a count back from the last turn
// of the solution, which the case cannot know beforehand.
struct TurnRef {
    int turn;
    bool fromEnd;
};
constexpr TurnRef AtTurn(int t) {
    return {t, false};
}
// Back turns before the solution's last turn; FromEnd(0) is the last turn itself.
constexpr TurnRef FromEnd(int back) {
    return {-back, true};
}

// The counter a case expects: "Ход " and shown, then "/" and last when there is one.
struct CounterRef {
    TurnRef shown;
    std::optional<TurnRef> last = std::nullopt;
};

enum class Act { Moves12, Check, Uncheck, Tick, TickToEnd, Back, NewGame, Click };
struct Action {
    Act act;
    int count = 1;
};

struct PlaybackCase {
    const char* name;
    int blankCell; // the start: an ordered board with the blank here
    int16_t start; // at this turn
    std::vector<Action> actions;
    // What follows.
    TurnRef turn;
    TurnRef shownTurn;
    WindowMode mode;
    CounterRef counter;
    std::optional<TurnRef> drawnTurn = std::nullopt; // the board drawn last, if any was
};

// Names the case in test output.
void PrintTo(const PlaybackCase& c, std::ostream* os) {
    *os << c.name;
}

// The goal, then twelve clicks that walk the blank to the top-left corner row by row.
constexpr int Walk[12][2] = {{2, 3}, {1, 3}, {0, 3}, {0, 2}, {1, 2}, {2, 2},
                             {3, 2}, {3, 1}, {2, 1}, {1, 1}, {0, 1}, {0, 0}};

// A fresh window over an empty history, for tests with cases of type Param.
template <class Param>
class WindowFixture : public GameWindowTest, public ::testing::WithParamInterface<Param> {
protected:
    // Resolves a turn of the table against the solution's last turn.
    int Resolve(TurnRef t) const { return t.fromEnd ? last + t.turn : t.turn; }
    QString Resolve(const CounterRef& c) const {
        return c.last ? CounterFor(Resolve(c.shown), Resolve(*c.last))
                      : CounterFor(Resolve(c.shown));
    }
    QCheckBox* Box() { return AutoBox(*window); }

    int last = 0;
};

using PlaybackTest = WindowFixture<PlaybackCase>;

TEST_P(PlaybackTest, EndsAsExpected) {
    const PlaybackCase& c = GetParam();
    SetOrderedBoard(Moves(), c.start, c.blankCell);
    TestSeam::ResumeAt(*window, c.start);
    const QImage before = window->Picture().Image();

    for (const Action& a : c.actions) {
        for (int i = 0; i < a.count; ++i) {
            switch (a.act) {
            case Act::Moves12:
                for (const auto& cell : Walk) Click(cell[0], cell[1]);
                ASSERT_EQ(Moves().Turn(), c.start + 12);
                break;
            case Act::Check:
                Box()->setChecked(true);
                last = Moves().Turn();
                break;
            case Act::Uncheck:
                Box()->setChecked(false);
                break;
            case Act::Tick:
                TestSeam::tmrAutoPlay_Timer(*window);
                break;
            case Act::TickToEnd:
                // Each tick shows the next turn over the last one; the last tick stops.
                while (AutoPlayTimer(*window)->isActive()) {
                    const int shown = window->ShownTurn();
                    TestSeam::tmrAutoPlay_Timer(*window);
                    ASSERT_EQ(window->ShownTurn(), shown + 1);
                    ASSERT_EQ(window->CounterText(), CounterFor(shown + 1, Moves().Turn()));
                    ASSERT_LE(window->ShownTurn(), Moves().Turn());
                }
                break;
            case Act::Back:
                TestSeam::cmdBack_Click(*window);
                break;
            case Act::NewGame:
                TestSeam::cmdNewGame_Click(*window);
                break;
            case Act::Click: {
                // The first tile next to the blank in direction order.
                const CellPos blank = Moves().FindBlank(Moves().Turn());
                int d = DirRight;
                while (!OnBoard(Neighbour(blank, d))) ++d;
                const CellPos tile = Neighbour(blank, d);
                Click(tile.X, tile.Y);
                break;
            }
            }
        }
    }

    EXPECT_EQ(Moves().Turn(), Resolve(c.turn));
    EXPECT_EQ(window->ShownTurn(), Resolve(c.shownTurn));
    EXPECT_EQ(window->Mode(), c.mode);
    // The box is checked and its timer runs during the playback alone.
    EXPECT_EQ(Box()->isChecked(), c.mode == WindowMode::Playback);
    EXPECT_EQ(AutoPlayTimer(*window)->isActive(), c.mode == WindowMode::Playback);
    const QString counter = Resolve(c.counter);
    EXPECT_EQ(window->CounterText(), counter);
    if (c.drawnTurn) {
        EXPECT_EQ(window->Picture().Image(), Reference(Moves(), Resolve(*c.drawnTurn), counter));
    } else {
        EXPECT_EQ(window->Picture().Image(), before);
    }
}

constexpr auto Playing = WindowMode::Playing;
constexpr auto Solved = WindowMode::Solved;
constexpr auto InPlayback = WindowMode::Playback;

INSTANTIATE_TEST_SUITE_P(
    Playback, PlaybackTest,
    ::testing::Values(
        // Twelve moves, then the box: the solution is appended and shown from turn 12.
        PlaybackCase{.name = "CheckAfter12",
                     .blankCell = 15,
                     .start = 0,
                     .actions = {{Act::Moves12}, {Act::Check}},
                     .turn = FromEnd(0),
                     .shownTurn = AtTurn(12),
                     .mode = InPlayback,
                     .counter = {AtTurn(12), FromEnd(0)},
                     .drawnTurn = AtTurn(12)},
        PlaybackCase{.name = "TicksToTheEnd",
                     .blankCell = 15,
                     .start = 0,
                     .actions = {{Act::Moves12}, {Act::Check}, {Act::TickToEnd}},
                     .turn = FromEnd(0),
                     .shownTurn = FromEnd(0),
                     .mode = Solved,
                     .counter = {FromEnd(0), FromEnd(0)},
                     .drawnTurn = FromEnd(1)},
        PlaybackCase{.name = "BackThroughTheSolution",
                     .blankCell = 15,
                     .start = 0,
                     .actions = {{Act::Moves12}, {Act::Check}, {Act::TickToEnd}, {Act::Back, 2}},
                     .turn = FromEnd(2),
                     .shownTurn = FromEnd(0),
                     .mode = Playing,
                     .counter = {FromEnd(2)},
                     .drawnTurn = FromEnd(1)},
        // Unchecking cuts the history back to the turn shown and unlocks the board.
        PlaybackCase{.name = "UncheckMidway",
                     .blankCell = 15,
                     .start = 0,
                     .actions = {{Act::Moves12}, {Act::Check}, {Act::Tick, 5}, {Act::Uncheck}},
                     .turn = AtTurn(17),
                     .shownTurn = AtTurn(17),
                     .mode = Playing,
                     .counter = {AtTurn(17)},
                     .drawnTurn = AtTurn(17)},
        PlaybackCase{
            .name = "ClickAfterUncheck",
            .blankCell = 15,
            .start = 0,
            .actions = {{Act::Moves12}, {Act::Check}, {Act::Tick, 5}, {Act::Uncheck}, {Act::Click}},
            .turn = AtTurn(18),
            .shownTurn = AtTurn(17),
            .mode = Playing,
            .counter = {AtTurn(18)},
            .drawnTurn = AtTurn(17)},
        // A playback ignores New game, Back and clicks on the board.
        PlaybackCase{.name = "NewGameIgnored",
                     .blankCell = 15,
                     .start = 0,
                     .actions = {{Act::Moves12}, {Act::Check}, {Act::NewGame}},
                     .turn = FromEnd(0),
                     .shownTurn = AtTurn(12),
                     .mode = InPlayback,
                     .counter = {AtTurn(12), FromEnd(0)},
                     .drawnTurn = AtTurn(12)},
        PlaybackCase{.name = "BackIgnored",
                     .blankCell = 15,
                     .start = 0,
                     .actions = {{Act::Moves12}, {Act::Check}, {Act::Back}},
                     .turn = FromEnd(0),
                     .shownTurn = AtTurn(12),
                     .mode = InPlayback,
                     .counter = {AtTurn(12), FromEnd(0)},
                     .drawnTurn = AtTurn(12)},
        PlaybackCase{.name = "ClickIgnored",
                     .blankCell = 15,
                     .start = 0,
                     .actions = {{Act::Moves12}, {Act::Check}, {Act::Click}},
                     .turn = FromEnd(0),
                     .shownTurn = AtTurn(12),
                     .mode = InPlayback,
                     .counter = {AtTurn(12), FromEnd(0)},
                     .drawnTurn = AtTurn(12)},
        // A board solved by the player: the box goes back at once and nothing else changes.
        PlaybackCase{.name = "CheckOnSolvedBoard",
                     .blankCell = 14,
                     .start = 0,
                     .actions = {{Act::Click}, {Act::Check}},
                     .turn = AtTurn(1),
                     .shownTurn = AtTurn(1),
                     .mode = Solved,
                     .counter = {AtTurn(1), AtTurn(1)},
                     .drawnTurn = AtTurn(0)},
        // A goal position from the deal: solved at once, nothing to play.
        PlaybackCase{.name = "GoalDealt",
                     .blankCell = 15,
                     .start = 0,
                     .actions = {{Act::Check}},
                     .turn = AtTurn(0),
                     .shownTurn = AtTurn(0),
                     .mode = Solved,
                     .counter = {AtTurn(0), AtTurn(0)},
                     .drawnTurn = AtTurn(0)},
        // No room for the solution: the box goes back and nothing else changes.
        PlaybackCase{.name = "NoRoom",
                     .blankCell = 15,
                     .start = MaxTurn - 20,
                     .actions = {{Act::Moves12}, {Act::Check}},
                     .turn = AtTurn(MaxTurn - 8),
                     .shownTurn = AtTurn(MaxTurn - 8),
                     .mode = Playing,
                     .counter = {AtTurn(MaxTurn - 8)},
                     .drawnTurn = AtTurn(MaxTurn - 9)}),
    [](const ::testing::TestParamInfo<PlaybackCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PlaybackTest, ClickAfterUncheckOverwritesTheNextBoard) {
    SetOrderedBoard(Moves(), 0, 15);
    for (const auto& cell : Walk) Click(cell[0], cell[1]);
    Box()->setChecked(true);
    ASSERT_GT(Moves().Turn(), 20);
    for (int i = 0; i < 5; ++i) TestSeam::tmrAutoPlay_Timer(*window);
    Box()->setChecked(false);
    ASSERT_EQ(Moves().Turn(), 17);
    // Play a move other than the solution's next one.
    const Board solverNext = Moves().BoardAt(18);
    const CellPos blank = Moves().FindBlank(17);
    for (int d = DirRight; d <= DirDown; ++d) {
        const CellPos tile = Neighbour(blank, d);
        if (!OnBoard(tile)) continue;
        ClickCell(*window, tile.X, tile.Y);
        if (Moves().BoardAt(18) != solverNext) break;
        TestSeam::cmdBack_Click(*window);
    }
    ASSERT_EQ(Moves().Turn(), 18);
    EXPECT_NE(Moves().BoardAt(18), solverNext);
    EXPECT_EQ(window->CounterText(), QStringLiteral("Ход 18"));
    EXPECT_EQ(window->CurrentSlide().From(), 17);
    EXPECT_EQ(window->CurrentSlide().To(), 18);
}

TEST_F(PlaybackTest, TickStartsTheSlideOfTheNextMove) {
    SetOrderedBoard(Moves(), 0, 15);
    for (const auto& cell : Walk) Click(cell[0], cell[1]);
    Box()->setChecked(true);
    TestSeam::tmrAutoPlay_Timer(*window);
    EXPECT_EQ(window->CurrentSlide().From(), 12);
    EXPECT_EQ(window->CurrentSlide().To(), 13);
    EXPECT_EQ(window->CurrentSlide().Step(), 0);
    EXPECT_TRUE(window->Sliding());
    for (int s = 0; s < SlideFrames; ++s) TestSeam::tmrMove_Timer(*window);
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 13, CounterFor(13, Moves().Turn())));
}

// The box changed while a slide runs: the slide ends at once, and what stays on the
// surface is the board the box change drew, not a tile painted over it. Without room
// for the solution nothing is redrawn and the slide runs on: a step back's slide must
// still slide the tile it took back, although the failed solution wrote over the board
// above Turn, and end on the board shown.
enum class BeforeBox { Click, Back, PlaybackTick };
struct SlideUnderBoxCase {
    const char* name;
    BeforeBox before;
    int16_t start; // the turn of the ordered board the twelve clicks start from
};

void PrintTo(const SlideUnderBoxCase& c, std::ostream* os) {
    *os << c.name;
}

using SlideUnderBoxTest = WindowFixture<SlideUnderBoxCase>;

TEST_P(SlideUnderBoxTest, SlideEndsBeforeTheBoardIsDrawn) {
    const SlideUnderBoxCase& c = GetParam();
    SetOrderedBoard(Moves(), c.start, 15);
    TestSeam::ResumeAt(*window, c.start);
    for (const auto& cell : Walk) Click(cell[0], cell[1]);
    for (int s = 0; s < SlideFrames; ++s) TestSeam::tmrMove_Timer(*window);
    if (c.before == BeforeBox::Click) Click(1, 0);
    if (c.before == BeforeBox::Back) TestSeam::cmdBack_Click(*window);
    if (c.before == BeforeBox::PlaybackTick) {
        Box()->setChecked(true);
        TestSeam::tmrAutoPlay_Timer(*window);
    }
    TestSeam::tmrMove_Timer(*window);
    TestSeam::tmrMove_Timer(*window);
    ASSERT_TRUE(window->Sliding());

    Box()->setChecked(c.before != BeforeBox::PlaybackTick);
    const bool room = c.start == 0;
    EXPECT_EQ(window->Sliding(), !room);
    while (window->Sliding()) TestSeam::tmrMove_Timer(*window);
    const bool playing = window->Mode() == WindowMode::Playback;
    EXPECT_EQ(playing, c.before != BeforeBox::PlaybackTick && room);
    const int shown = playing ? window->ShownTurn() : Moves().Turn();
    const QString counter =
        playing ? CounterFor(shown, Moves().Turn()) : CounterFor(Moves().Turn());
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), shown, counter));
}

INSTANTIATE_TEST_SUITE_P(
    BoxChanges, SlideUnderBoxTest,
    ::testing::Values(SlideUnderBoxCase{"CheckedDuringAClick", BeforeBox::Click, 0},
                      SlideUnderBoxCase{"CheckedDuringAStepBack", BeforeBox::Back, 0},
                      SlideUnderBoxCase{"UncheckedDuringAPlaybackMove", BeforeBox::PlaybackTick, 0},
                      SlideUnderBoxCase{"CheckedDuringAStepBackWithoutRoom", BeforeBox::Back,
                                        MaxTurn - 20}),
    [](const ::testing::TestParamInfo<SlideUnderBoxCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
