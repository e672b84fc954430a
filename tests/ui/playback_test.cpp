// The automatic solution playback as sequences of events.
#include "core/history.h"
#include "solver/solve.h"
#include "ui/game_window.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// Turn numbers at or above End / 2 count from End at the last turn of the solution:
// End - 1 is the turn before it.
constexpr int End = 100000;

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
    int turn;         // then: Turn
    int shownTurn;    //       ShownTurn
    bool locked;      //       BoardLocked
    bool checked;     //       the box
    bool playing;     //       tmrAutoPlay runs
    int counterShown; //      the counter: "Ход " shown, then "/" last unless last is -1
    int counterLast;
    int drawnTurn; //       the board drawn last (-1: nothing since the start)
};

// Names the case in test output.
void PrintTo(const PlaybackCase& c, std::ostream* os) {
    *os << c.name;
}

// The goal, then twelve clicks that walk the blank to the top-left corner row by row.
constexpr int Walk[12][2] = {{2, 3}, {1, 3}, {0, 3}, {0, 2}, {1, 2}, {2, 2},
                             {3, 2}, {3, 1}, {2, 1}, {1, 1}, {0, 1}, {0, 0}};

// A fresh window over an empty history, for tests with cases of type Param.
template <class Param> class WindowFixture : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        ResetHistory();
        ResetSolver();
        window = std::make_unique<GameWindow>();
    }
    void Click(int x, int y) { ClickCell(*window, x, y); }
    // Resolves a turn of the table against the solution's last turn.
    int Resolve(int t) const { return t >= End / 2 ? last + (t - End) : t; }

    std::unique_ptr<GameWindow> window;
    int last = 0;
};

using PlaybackTest = WindowFixture<PlaybackCase>;

TEST_P(PlaybackTest, EndsAsExpected) {
    const PlaybackCase& c = GetParam();
    SetOrderedBoard(c.start, c.blankCell);
    Turn = c.start;
    DrawTable(window->Surf, Turn);
    window->PrintCounter(CounterFor(Turn));
    const QImage before = window->Surf.Image();
    const QString counterBefore = window->CounterText;

    for (const Action& a : c.actions) {
        for (int i = 0; i < a.count; ++i) {
            switch (a.act) {
            case Act::Moves12:
                for (const auto& cell : Walk) Click(cell[0], cell[1]);
                ASSERT_EQ(Turn, c.start + 12);
                break;
            case Act::Check:
                window->chkAuto->setChecked(true);
                last = Turn;
                break;
            case Act::Uncheck:
                window->chkAuto->setChecked(false);
                break;
            case Act::Tick:
                window->tmrAutoPlay_Timer();
                break;
            case Act::TickToEnd:
                // Each tick shows the next turn over the last one; the last tick stops.
                while (window->tmrAutoPlay.isActive()) {
                    const int shown = window->ShownTurn;
                    window->tmrAutoPlay_Timer();
                    ASSERT_EQ(window->ShownTurn, shown + 1);
                    ASSERT_EQ(window->CounterText, CounterFor(shown + 1, Turn));
                    ASSERT_LE(window->ShownTurn, Turn);
                }
                break;
            case Act::Back:
                window->cmdBack_Click();
                break;
            case Act::NewGame:
                window->cmdNewGame_Click();
                break;
            case Act::Click: {
                // The first tile next to the blank in direction order.
                const CellPos blank = FindBlank(Turn);
                int d = DirRight;
                while (!OnBoard(Neighbour(blank, d))) ++d;
                const CellPos tile = Neighbour(blank, d);
                Click(tile.X, tile.Y);
                break;
            }
            }
        }
    }

    EXPECT_EQ(Turn, Resolve(c.turn));
    EXPECT_EQ(window->ShownTurn, Resolve(c.shownTurn));
    EXPECT_EQ(window->BoardLocked, c.locked);
    EXPECT_EQ(window->chkAuto->isChecked(), c.checked);
    EXPECT_EQ(window->tmrAutoPlay.isActive(), c.playing);
    if (c.counterShown < 0) {
        EXPECT_EQ(window->CounterText, counterBefore);
    } else {
        const QString counter = c.counterLast < 0
                                    ? CounterFor(Resolve(c.counterShown))
                                    : CounterFor(Resolve(c.counterShown), Resolve(c.counterLast));
        EXPECT_EQ(window->CounterText, counter);
        if (c.drawnTurn >= 0) {
            EXPECT_EQ(window->Surf.Image(), Reference(Resolve(c.drawnTurn), counter));
        }
    }
    if (c.drawnTurn < 0) {
        EXPECT_EQ(window->Surf.Image(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Playback, PlaybackTest,
    ::testing::Values(
        // Twelve moves, then the box: the solution is appended and shown from turn 12.
        PlaybackCase{"CheckAfter12",
                     15,
                     0,
                     {{Act::Moves12}, {Act::Check}},
                     End,
                     12,
                     true,
                     true,
                     true,
                     12,
                     End,
                     12},
        PlaybackCase{"TicksToTheEnd",
                     15,
                     0,
                     {{Act::Moves12}, {Act::Check}, {Act::TickToEnd}},
                     End,
                     End,
                     true,
                     false,
                     false,
                     End,
                     End,
                     End - 1},
        PlaybackCase{"BackThroughTheSolution",
                     15,
                     0,
                     {{Act::Moves12}, {Act::Check}, {Act::TickToEnd}, {Act::Back, 2}},
                     End - 2,
                     End,
                     false,
                     false,
                     false,
                     End - 2,
                     -1,
                     End - 1},
        // Unchecking cuts the history back to the turn shown and unlocks the board.
        PlaybackCase{"UncheckMidway",
                     15,
                     0,
                     {{Act::Moves12}, {Act::Check}, {Act::Tick, 5}, {Act::Uncheck}},
                     17,
                     17,
                     false,
                     false,
                     false,
                     17,
                     -1,
                     17},
        PlaybackCase{"ClickAfterUncheck",
                     15,
                     0,
                     {{Act::Moves12}, {Act::Check}, {Act::Tick, 5}, {Act::Uncheck}, {Act::Click}},
                     18,
                     17,
                     false,
                     false,
                     false,
                     18,
                     -1,
                     17},
        // A playback ignores New game, Back and clicks on the board.
        PlaybackCase{"NewGameIgnored",
                     15,
                     0,
                     {{Act::Moves12}, {Act::Check}, {Act::NewGame}},
                     End,
                     12,
                     true,
                     true,
                     true,
                     12,
                     End,
                     12},
        PlaybackCase{"BackIgnored",
                     15,
                     0,
                     {{Act::Moves12}, {Act::Check}, {Act::Back}},
                     End,
                     12,
                     true,
                     true,
                     true,
                     12,
                     End,
                     12},
        PlaybackCase{"ClickIgnored",
                     15,
                     0,
                     {{Act::Moves12}, {Act::Check}, {Act::Click}},
                     End,
                     12,
                     true,
                     true,
                     true,
                     12,
                     End,
                     12},
        // A board solved by the player: the box goes back at once and nothing else changes.
        PlaybackCase{"CheckOnSolvedBoard",
                     14,
                     0,
                     {{Act::Click}, {Act::Check}},
                     1,
                     1,
                     true,
                     false,
                     false,
                     1,
                     1,
                     0},
        // A goal position from the deal: solved at once, nothing to play.
        PlaybackCase{"GoalDealt", 15, 0, {{Act::Check}}, 0, 0, true, false, false, 0, 0, 0},
        // No room for the solution: the box goes back and nothing else changes.
        PlaybackCase{"NoRoom",
                     15,
                     MaxTurn - 20,
                     {{Act::Moves12}, {Act::Check}},
                     MaxTurn - 8,
                     MaxTurn - 8,
                     false,
                     false,
                     false,
                     MaxTurn - 8,
                     -1,
                     MaxTurn - 9}),
    [](const ::testing::TestParamInfo<PlaybackCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PlaybackTest, ClickAfterUncheckOverwritesTheNextBoard) {
    SetOrderedBoard(0, 15);
    for (const auto& cell : Walk) Click(cell[0], cell[1]);
    window->chkAuto->setChecked(true);
    ASSERT_GT(Turn, 20);
    for (int i = 0; i < 5; ++i) window->tmrAutoPlay_Timer();
    window->chkAuto->setChecked(false);
    ASSERT_EQ(Turn, 17);
    // Play a move other than the solution's next one.
    Board solverNext;
    std::memcpy(solverNext, Boards[18], sizeof(Board));
    const CellPos blank = FindBlank(17);
    for (int d = DirRight; d <= DirDown; ++d) {
        const CellPos tile = Neighbour(blank, d);
        if (!OnBoard(tile)) continue;
        ClickCell(*window, tile.X, tile.Y);
        if (std::memcmp(Boards[18], solverNext, sizeof(Board)) != 0) break;
        window->cmdBack_Click();
    }
    ASSERT_EQ(Turn, 18);
    EXPECT_NE(std::memcmp(Boards[18], solverNext, sizeof(Board)), 0);
    EXPECT_EQ(window->CounterText, QStringLiteral("Ход 18"));
    EXPECT_EQ(window->SlideTurns[1], 17);
    EXPECT_EQ(window->SlideTurns[2], 18);
}

TEST_F(PlaybackTest, TickStartsTheSlideOfTheNextMove) {
    SetOrderedBoard(0, 15);
    for (const auto& cell : Walk) Click(cell[0], cell[1]);
    window->chkAuto->setChecked(true);
    window->tmrAutoPlay_Timer();
    EXPECT_EQ(window->SlideTurns[1], 12);
    EXPECT_EQ(window->SlideTurns[2], 13);
    EXPECT_EQ(window->SlideStep, 0);
    EXPECT_TRUE(window->tmrMove.isActive());
    for (int s = 0; s < 6; ++s) window->tmrMove_Timer();
    EXPECT_EQ(window->Surf.Image(), Reference(13, CounterFor(13, Turn)));
}

// The box changed while a slide runs: the slide ends at once, and what stays on the
// surface is the board the box change drew, not a tile painted over it. Without room
// for the solution nothing is redrawn, and a step back's slide must still slide the
// tile it took back, although the failed solution wrote over the board above Turn.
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
    SetOrderedBoard(c.start, 15);
    Turn = c.start;
    for (const auto& cell : Walk) Click(cell[0], cell[1]);
    for (int s = 0; s < 6; ++s) window->tmrMove_Timer();
    if (c.before == BeforeBox::Click) Click(1, 0);
    if (c.before == BeforeBox::Back) window->cmdBack_Click();
    if (c.before == BeforeBox::PlaybackTick) {
        window->chkAuto->setChecked(true);
        window->tmrAutoPlay_Timer();
    }
    window->tmrMove_Timer();
    window->tmrMove_Timer();
    ASSERT_TRUE(window->tmrMove.isActive());

    window->chkAuto->setChecked(c.before != BeforeBox::PlaybackTick);
    EXPECT_FALSE(window->tmrMove.isActive());
    const bool playing = window->chkAuto->isChecked();
    EXPECT_EQ(playing, c.before != BeforeBox::PlaybackTick && c.start == 0);
    const int shown = playing ? window->ShownTurn : Turn;
    const QString counter = playing ? CounterFor(shown, Turn) : CounterFor(Turn);
    EXPECT_EQ(window->Surf.Image(), Reference(shown, counter));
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
