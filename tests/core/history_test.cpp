// SPDX-License-Identifier: MIT
// The board history: the cell record and the move, accepted and refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "core/history.h"
#include "fixture.h"

namespace {

// Rows of a board, each written left to right.
using Rows = std::array<std::array<uint8_t, 4>, 4>;

void SetRows(int t, const Rows& rows) {
    std::memcpy(Boards[t], rows.data(), sizeof(Board));
}

bool SameBoard(int t, const Rows& rows) {
    return std::memcmp(Boards[t], rows.data(), sizeof(Board)) == 0;
}

constexpr Rows Goal = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 0}}};

class MakeTurnTest : public StartStateTest {};

TEST(MakePosTest, PacksColumnThenRow) {
    const CellPos cell = MakePos(2, 3);
    EXPECT_EQ(cell.X, 2);
    EXPECT_EQ(cell.Y, 3);
}

struct MoveCase {
    const char* name;
    Rows before;
    CellPos cell;
    Rows after;
};

// Accepted moves in each direction, including a corner cell whose blank lies last in
// direction order (right holds a tile, up and left are off the board, down is the blank).
const MoveCase Moves[] = {
    {"corner, blank below",
     {{{1, 2, 3, 4}, {0, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 5}}},
     {0, 0},
     {{{0, 2, 3, 4}, {1, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 5}}}},
    {"blank to the right",
     Goal,
     {2, 3},
     {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 0, 15}}}},
    {"blank above", {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 0}, {13, 14, 15, 12}}}, {3, 3}, Goal},
    {"blank to the left",
     {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 0, 15}}},
     {3, 3},
     Goal},
};

TEST_F(MakeTurnTest, SwapsTileAndBlankAndAppendsOneBoard) {
    for (const MoveCase& c : Moves) {
        SCOPED_TRACE(c.name);
        ResetHistory();
        SetRows(0, c.before);
        ASSERT_TRUE(MakeTurn(c.cell));
        EXPECT_EQ(Turn, 1);
        EXPECT_TRUE(SameBoard(1, c.after));
        EXPECT_TRUE(SameBoard(0, c.before)) << "board below Turn changed";
    }
}

TEST_F(MakeTurnTest, MoveAfterStepBackOverwritesAbandonedBoardWhole) {
    SetRows(0, Goal);
    ASSERT_TRUE(MakeTurn(MakePos(3, 2))); // blank up
    ASSERT_TRUE(MakeTurn(MakePos(2, 2))); // blank left
    Turn = 1;                             // step back
    ASSERT_TRUE(MakeTurn(MakePos(3, 1))); // another line of play
    const Rows expected = {{{1, 2, 3, 4}, {5, 6, 7, 0}, {9, 10, 11, 8}, {13, 14, 15, 12}}};
    EXPECT_EQ(Turn, 2);
    EXPECT_TRUE(SameBoard(2, expected));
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
        SetRows(0, Goal);
        std::memset(Boards[1], 0xAA, sizeof(Board));
        EXPECT_FALSE(MakeTurn(c.cell));
        EXPECT_EQ(Turn, 0);
        EXPECT_TRUE(SameBoard(0, Goal));
        EXPECT_EQ(Boards[1][0][0], 0xAA) << "board above Turn written";
    }
}

TEST_F(MakeTurnTest, RefusesWhenHistoryIsFull) {
    Turn = MaxTurn;
    SetRows(MaxTurn, Goal);
    EXPECT_FALSE(MakeTurn(MakePos(2, 3)));
    EXPECT_EQ(Turn, MaxTurn);
    EXPECT_TRUE(SameBoard(MaxTurn, Goal));

    Turn = MaxTurn - 1;
    SetRows(MaxTurn - 1, Goal);
    EXPECT_TRUE(MakeTurn(MakePos(2, 3))) << "the last board must still be usable";
    EXPECT_EQ(Turn, MaxTurn);
}

TEST_F(MakeTurnTest, FindBlankAndIsSolved) {
    SetRows(0, Goal);
    EXPECT_EQ(FindBlank(0), MakePos(3, 3));
    EXPECT_EQ(FindTile(7, 0), MakePos(2, 1));
    EXPECT_TRUE(IsSolved(0));
    ASSERT_TRUE(MakeTurn(MakePos(3, 2)));
    EXPECT_EQ(FindBlank(1), MakePos(3, 2));
    EXPECT_FALSE(IsSolved(1));
}

} // namespace
