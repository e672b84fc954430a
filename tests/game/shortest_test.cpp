// SPDX-License-Identifier: MIT
// H and Shift+H by the game's rules, with the search's answers written by hand: the board
// asked about, a hint as the player's move, the shortest playback, refusals and stale answers.
#include "game/game.h"
#include "tests/game/test_seam.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The goal with the blank moved left from the corner `away` times along the bottom row:
// its shortest solution is `away` times R.
Board BottomRowBoard(int away) {
    Board cells{};
    for (int i = 0; i < 15; ++i) cells[i] = static_cast<uint8_t>(i + 1);
    cells[15] = 0;
    for (int i = 0; i < away; ++i) std::swap(cells[15 - i], cells[14 - i]);
    return cells;
}

class ShortestTest : public ::testing::Test {
protected:
    // Starts at turn t, `away` moves from the goal.
    void Start(int16_t t, int away) {
        TestSeam::Boards(*game).SetBoard(t, BottomRowBoard(away));
        TestSeam::ResumeAt(*game, t);
    }
    // Asks by key and answers with the board's shortest solution, `away` times R.
    Shown AskAndAnswer(KeyAction key, int away) {
        const Shown asked = game->Key(key);
        EXPECT_GT(asked.AskShortest, 0);
        return game->ShortestFound(asked.AskShortest, std::string(away, 'R'));
    }
    int16_t Turn() const { return game->Boards().Turn(); }

    std::unique_ptr<Game> game = std::make_unique<Game>();
};

TEST_F(ShortestTest, AHintIsThePlayersMoveAlongTheSolution) {
    Start(4, 3);
    const Shown asked = game->Key(KeyAction::Hint);
    // Asking changes nothing yet: the board stays in play.
    EXPECT_FALSE(asked.Draw);
    EXPECT_TRUE(game->SearchPending());
    EXPECT_EQ(game->Mode(), WindowMode::Playing);

    const Shown hint = game->ShortestFound(asked.AskShortest, "RRR");
    EXPECT_TRUE(game->CurrentSlide().Running() && hint.Draw);
    EXPECT_EQ(Turn(), 5);
    EXPECT_EQ(game->Boards().BoardAt(5), BottomRowBoard(2));
    EXPECT_EQ(Message(hint.Told), "13 влево. Ход 5");
    EXPECT_FALSE(game->SearchPending());

    game->Back();
    EXPECT_EQ(game->Boards().BoardAt(Turn()), BottomRowBoard(3));
    // The last hint reaches the goal as the player's move does.
    Start(0, 1);
    const Shown won = AskAndAnswer(KeyAction::Hint, 1);
    EXPECT_EQ(won.Told.What, Happened::Won);
    EXPECT_EQ(game->Mode(), WindowMode::Solved);
}

TEST_F(ShortestTest, BothKeysAreRefusedAsAMoveIs) {
    for (const KeyAction key : {KeyAction::Hint, KeyAction::ShortestPlayback}) {
        Start(0, 1);
        AskAndAnswer(KeyAction::Hint, 1);
        EXPECT_EQ(game->Key(key).Told.Why, Refusal::BoardSolved);

        Start(0, 2);
        game->CheckAuto(true);
        EXPECT_EQ(game->Key(key).Told.Why, Refusal::SolutionPlaying);

        // While an answer is awaited the keys do nothing at all.
        Start(0, 2);
        game->Key(KeyAction::Hint);
        const Shown again = game->Key(key);
        EXPECT_EQ(again.AskShortest, 0);
        EXPECT_EQ(again.Told.What, Happened::Nothing);
    }
}

TEST_F(ShortestTest, TheShortestSolutionPlaysBackAsTheBoxsDoes) {
    Start(4, 3);
    const Shown started = AskAndAnswer(KeyAction::ShortestPlayback, 3);
    EXPECT_TRUE(started.CheckBox && started.StartAutoPlay && started.Draw);
    EXPECT_EQ(started.CounterTurn, 4);
    EXPECT_EQ(started.CounterLast, 7);
    EXPECT_EQ(Message(started.Told), "Кратчайшее решение: 3 хода");
    EXPECT_EQ(game->Mode(), WindowMode::Playback);

    game->AutoPlayTick();
    game->AutoPlayTick();
    const Shown last = game->AutoPlayTick();
    EXPECT_TRUE(last.UncheckBox && last.StopAutoPlay);
    EXPECT_EQ(last.CounterTurn, 7);
    EXPECT_EQ(game->Mode(), WindowMode::Solved);
    EXPECT_TRUE(game->Boards().IsSolved(Turn()));
}

TEST_F(ShortestTest, AStoppedShortestPlaybackGoesOnByRedo) {
    Start(0, 3);
    AskAndAnswer(KeyAction::ShortestPlayback, 3);
    game->AutoPlayTick();
    const Shown stopped = game->Key(KeyAction::StopPlayback);
    EXPECT_TRUE(stopped.UncheckBox);
    EXPECT_EQ(Message(stopped.Told), "Остановлено на ходу 1 из 3");
    EXPECT_EQ(Turn(), 1);
    game->Redo();
    game->Redo();
    EXPECT_EQ(game->Mode(), WindowMode::Solved);
    EXPECT_EQ(Turn(), 3);
}

TEST_F(ShortestTest, AChangedBoardCancelsTheSearchAndIgnoresItsAnswer) {
    // Each action changes the board the answer was asked for.
    const std::string changes[] = {"move", "back", "new", "paste", "box"};
    for (const std::string& change : changes) {
        Start(2, 3);
        const int32_t request = game->Key(KeyAction::ShortestPlayback).AskShortest;
        if (change == "move") game->Key(KeyAction::SlideLeft);
        if (change == "back") game->Back();
        if (change == "new") game->NewGame();
        if (change == "paste") game->Paste("1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15");
        if (change == "box") {
            game->CheckAuto(true);
            game->CheckAuto(false);
        }
        EXPECT_FALSE(game->SearchPending()) << change;
        const int16_t turn = Turn();
        const Board cells = game->Boards().BoardAt(turn);
        const Shown stale = game->ShortestFound(request, "RRR");
        EXPECT_FALSE(stale.Draw || stale.CheckBox) << change;
        EXPECT_EQ(Turn(), turn) << change;
        EXPECT_EQ(game->Boards().BoardAt(turn), cells) << change;
    }
    // A new request's answer is taken; the older one's is not.
    Start(2, 3);
    const int32_t first = game->Key(KeyAction::Hint).AskShortest;
    game->Key(KeyAction::SlideLeft);
    const int32_t second = game->Key(KeyAction::Hint).AskShortest;
    EXPECT_FALSE(game->ShortestFound(first, "RRRR").Draw);
    EXPECT_TRUE(game->ShortestFound(second, "RRRR").Draw);
}

TEST_F(ShortestTest, NoTablesRefusesTheKeyThatAsked) {
    Start(0, 3);
    const int32_t request = game->Key(KeyAction::Hint).AskShortest;
    const Shown refused = game->ShortestFailed(request);
    EXPECT_EQ(refused.Told.Why, Refusal::NoShortest);
    EXPECT_FALSE(refused.Draw);
    EXPECT_FALSE(game->SearchPending());
    // An answer that comes after does nothing.
    EXPECT_FALSE(game->ShortestFound(request, "RRR").Draw);
    EXPECT_EQ(game->ShortestFailed(request).Told.What, Happened::Nothing);
}

} // namespace
