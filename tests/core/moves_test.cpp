// SPDX-License-Identifier: MIT
// Moves named by letters: played on a board and read from the history.
#include "core/moves.h"

#include "board_helpers.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The goal with the blank moved up twice: "DD" solves it.
constexpr Board TwoUp = {1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 8, 13, 14, 15, 12};

TEST(PlayLetters, MovesTheBlankByEachLetter) {
    const struct {
        Board Start;
        std::string Letters;
        Board End;
    } cases[] = {
        {TwoUp, "DD", GoalCells},
        {TwoUp, "", TwoUp},
        {GoalCells, "ULDR", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 11, 13, 14, 12, 0}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14},
         "RD",
         {1, 5, 2, 3, 4, 0, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14}},
    };
    for (const auto& c : cases) {
        Board cells = c.Start;
        EXPECT_TRUE(PlayLetters(cells, c.Letters)) << c.Letters;
        EXPECT_EQ(cells, c.End) << c.Letters;
    }
}

TEST(PlayLetters, StopsAtALetterOffTheBoardOrUnknown) {
    const struct {
        std::string Letters;
        Board End;
    } cases[] = {
        // The third D would take the blank below the bottom row.
        {"DDD", GoalCells},
        {"RR", TwoUp},
        {"Dx", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 13, 14, 15, 12}},
        {"d", TwoUp},
    };
    for (const auto& c : cases) {
        Board cells = TwoUp;
        EXPECT_FALSE(PlayLetters(cells, c.Letters)) << c.Letters;
        EXPECT_EQ(cells, c.End) << c.Letters;
    }
    Board noBlank{};
    noBlank.Cells.fill(1);
    EXPECT_FALSE(PlayLetters(noBlank, ""));
}

TEST(MovesToLetters, NamesTheDirectionInWhichTheBlankMoves) {
    const auto history = std::make_unique<History>();
    history->StartAt(0, GoalCells);
    // Each move slides the named tile into the blank; the blank goes the other way.
    const CellPos tiles[] = {MakePos(3, 2), MakePos(2, 2), MakePos(2, 3), MakePos(3, 3)};
    for (const CellPos& tile : tiles) ASSERT_TRUE(history->MakeTurn(tile));

    std::string letters = "x";
    EXPECT_TRUE(MovesToLetters(*history, 0, history->Turn(), letters));
    EXPECT_EQ(letters, "xULDR");

    // Played back on the start, the letters reach the history's last board.
    Board cells = GoalCells;
    EXPECT_TRUE(PlayLetters(cells, letters.substr(1)));
    EXPECT_EQ(cells, history->BoardAt(history->Turn()));

    letters.clear();
    EXPECT_TRUE(MovesToLetters(*history, 2, 2, letters));
    EXPECT_EQ(letters, "");

    // Two boards that are not one move apart have no letter.
    std::swap(history->Table(0, 0, 4), history->Table(3, 3, 4));
    EXPECT_FALSE(MovesToLetters(*history, 0, 4, letters));
}

} // namespace
