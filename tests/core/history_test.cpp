// SPDX-License-Identifier: MIT
// The board history: the cell record and the move, accepted and refused.
#include <gtest/gtest.h>

#include "board_helpers.h"
#include "core/history.h"
#include "fixture.h"

namespace {

bool SameBoard(const History& history, int t, const Cells& cells) {
    return history.BoardAt(t) == cells;
}

class MakeTurnTest : public StartStateTest {};

// The two coordinates differ, so a swap of column and row would show in both checks.
TEST(MakePosTest, PacksColumnThenRow) {
    const CellPos cell = MakePos(2, 3);
    EXPECT_EQ(cell.X, 2);
    EXPECT_EQ(cell.Y, 3);
}

// `cell` holds the tile to slide, not the blank: in `after` the blank stands at `cell` and the
// tile where the blank was. In the first case tile 1 leaves index 0 for index 4, the blank's place
// in `before`.
struct MoveCase {
    const char* name;
    Cells before;
    CellPos cell;
    Cells after;
};

// Accepted moves in each direction, including a corner cell whose blank lies last in
// direction order (right holds a tile, up and left are off the board, down is the blank).
const MoveCase Moves[] = {
    {"corner, blank below",
     {1, 2, 3, 4, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 5},
     {0, 0},
     {0, 2, 3, 4, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 5}},
    {"blank to the right",
     GoalCells,
     {2, 3},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}},
    {"blank above", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 13, 14, 15, 12}, {3, 3}, GoalCells},
    {"blank to the left",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15},
     {3, 3},
     GoalCells},
};

TEST_F(MakeTurnTest, SwapsTileAndBlankAndAppendsOneBoard) {
    for (const MoveCase& c : Moves) {
        SCOPED_TRACE(c.name);
        // The case before left Turn at 1; going back to 0 makes each move append board 1 again, as
        // the checks below expect.
        history.CutTo(0);
        WriteBoard(history, 0, c.before);
        ASSERT_TRUE(history.MakeTurn(c.cell));
        EXPECT_EQ(history.Turn(), 1);
        EXPECT_TRUE(SameBoard(history, 1, c.after));
        EXPECT_TRUE(SameBoard(history, 0, c.before)) << "board below Turn changed";
    }
}

// The abandoned board 2 has the blank at index 10 and tile 11 at index 11. The new move starts
// from board 1, with the blank at index 11, and brings tile 8 down from index 7. Index 10 must
// therefore hold 11 again, which fails if only the two cells of the new move are written over the
// old board.
TEST_F(MakeTurnTest, MoveAfterStepBackOverwritesAbandonedBoardWhole) {
    WriteBoard(history, 0, GoalCells);
    ASSERT_TRUE(history.MakeTurn(MakePos(3, 2))); // blank up
    ASSERT_TRUE(history.MakeTurn(MakePos(2, 2))); // blank left
    ASSERT_TRUE(history.StepBack());
    ASSERT_TRUE(history.MakeTurn(MakePos(3, 1))); // another line of play
    const Cells expected = {1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 8, 13, 14, 15, 12};
    EXPECT_EQ(history.Turn(), 2);
    EXPECT_TRUE(SameBoard(history, 2, expected));
}

struct RefusedCase {
    const char* name;
    CellPos cell;
};

// On the goal board the blank is at (3, 3).
const RefusedCase Refused[] = {
    {"the blank itself", {3, 3}}, {"diagonal to the blank", {2, 2}}, {"far from the blank", {0, 0}},
    {"off the board", {4, 3}},    {"negative coordinates", {-1, 0}},
};

TEST_F(MakeTurnTest, RefusesImpossibleMovesWithoutChange) {
    for (const RefusedCase& c : Refused) {
        SCOPED_TRACE(c.name);
        WriteBoard(history, 0, GoalCells);
        // 0xAA is no tile value, so the mark in board 1 shows whether a refused move wrote there
        // before it was turned down.
        for (int i = 0; i < 16; ++i) history.Table(CellOfIndex(i), 1) = 0xAA;
        EXPECT_FALSE(history.MakeTurn(c.cell));
        EXPECT_EQ(history.Turn(), 0);
        EXPECT_TRUE(SameBoard(history, 0, GoalCells));
        EXPECT_EQ(history.Table(0, 0, 1), 0xAA) << "board above Turn written";
    }
}

// The same move, tile 15 into the blank, is legal on the goal board, so only the lack of room can
// refuse it. At MaxTurn it would need board MaxTurn + 1; one board earlier it fills board MaxTurn
// and succeeds.
TEST_F(MakeTurnTest, RefusesWhenHistoryIsFull) {
    history.StartAt(MaxTurn, Board{});
    WriteBoard(history, MaxTurn, GoalCells);
    EXPECT_FALSE(history.MakeTurn(MakePos(2, 3)));
    EXPECT_EQ(history.Turn(), MaxTurn);
    EXPECT_TRUE(SameBoard(history, MaxTurn, GoalCells));

    history.StartAt(MaxTurn - 1, Board{});
    WriteBoard(history, MaxTurn - 1, GoalCells);
    EXPECT_TRUE(history.MakeTurn(MakePos(2, 3))) << "the last board must still be usable";
    EXPECT_EQ(history.Turn(), MaxTurn);
}

TEST_F(MakeTurnTest, FindBlankAndIsSolved) {
    WriteBoard(history, 0, GoalCells);
    EXPECT_EQ(history.FindBlank(0), MakePos(3, 3));
    // Tile 7 is at index 6 of the goal, which is row 1, column 2.
    EXPECT_EQ(history.FindTile(7, 0), MakePos(2, 1));
    EXPECT_TRUE(history.IsSolved(0));
    ASSERT_TRUE(history.MakeTurn(MakePos(3, 2)));
    EXPECT_EQ(history.FindBlank(1), MakePos(3, 2));
    EXPECT_FALSE(history.IsSolved(1));
}

} // namespace
