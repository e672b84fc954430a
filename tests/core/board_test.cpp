// SPDX-License-Identifier: MIT
// The questions asked of one board: whether it holds each value once, where the blank is,
// and whether it is the goal.
#include "core/board.h"

#include <gtest/gtest.h>

#include "board_helpers.h"

namespace {

TEST(Board, QuestionsOfKnownBoards) {
    const struct {
        const char* Name;
        Board Cells;
        bool Valid;
        CellPos Blank;
        bool Solved;
    } cases[] = {
        {"goal", GoalCells, true, MakePos(3, 3), true},
        {"blank first",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14},
         true,
         MakePos(0, 0),
         false},
        {"a value twice, no blank",
         {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         false,
         MakePos(-1, -1),
         false},
        {"a value past 15",
         {16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0},
         false,
         MakePos(3, 3),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsValidBoard(c.Cells), c.Valid);
        EXPECT_EQ(FindBlank(c.Cells), c.Blank);
        EXPECT_EQ(IsSolved(c.Cells), c.Solved);
    }
}

TEST(Board, ACellIsReadByIndexAndByPlaceAlike) {
    Board board = GoalCells;
    // Column 2 of row 1 is cell 6 in reading order.
    board[MakePos(2, 1)] = 0;
    EXPECT_EQ(board[6], 0);
}

} // namespace
