// SPDX-License-Identifier: MIT
// The solver's driver: the row ends, Fixed, refused boards and whole solutions of deals.
#include "solver/solve.h"

#include <gtest/gtest.h>

#include "board_helpers.h"
#include "core/shuffle.h"
#include "draws.h"
#include "fixture.h"

namespace {

// Checks the solver from single steps up to whole solutions. PlaceTile(history, step) brings tile
// step + 1 home and relies on the earlier tiles being home already, so the steps either run
// upwards from 0 or start from a board prepared that way. Solve plays from the current turn of the
// history and appends its moves, or returns false with the turn and the boards up to it as they
// were. Most checks therefore compare boards or the path of the blank between two turns.
class SolveTest : public StartStateTest {};

// The row-end manoeuvre for row r, n = r + 1.
std::vector<CellPos> TenMoves(int r) {
    // These are the cells the blank enters, starting from (0, n) with the last tile of the row
    // waiting at (2, n). The first three moves shift the row's tiles one cell left or down, the
    // fourth lifts the waiting tile into the row, and the next two drop the foreign tile out of
    // the corner. The last four push everything back to the right, so the blank ends where it
    // began.
    const int n = r + 1;
    return CellList(
        {{0, r}, {1, r}, {2, r}, {2, n}, {3, n}, {3, r}, {2, r}, {1, r}, {0, r}, {0, n}});
}

// The board must already have the row's first three tiles at home, since only the one step is
// played on it.
struct RowEndCase {
    const char* name;
    uint8_t step;
    Cells board;
    std::vector<CellPos> moves;
    // GoogleTest finds this function by argument lookup and prints the name in place of the raw
    // bytes of the case.
    friend void PrintTo(const RowEndCase& c, std::ostream* out) { *out << c.name; }
};

class RowEndTest : public SolveTest, public ::testing::WithParamInterface<RowEndCase> {};

TEST_P(RowEndTest, MakesExactlyTheseMoves) {
    const RowEndCase& c = GetParam();
    StartAt(history, 0, c.board);
    ASSERT_TRUE(solver.PlaceTile(history, c.step));
    EXPECT_EQ(MovedCells(history, 0, history.Turn()), c.moves);
    // The row is complete afterwards.
    const int r = c.step / 4;
    // All four cells are checked because the manoeuvre moves the three tiles that were already
    // home and has to bring them back.
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(history.Table(x, r, history.Turn()), r * 4 + x + 1);
}

// A row end has three outcomes here: no move when the tile is home, one move when it lies right
// below a blank home, and the ten moves when tile and blank are both staged. Each row ending in a
// step of its own, 3 or 7, is covered.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowEndTest,
    ::testing::Values(RowEndCase{"Tile4UpIntoTheBlank",
                                 3,
                                 {1, 2, 3, 0, 5, 6, 7, 4, 8, 9, 10, 11, 12, 13, 14, 15},
                                 CellList({{3, 1}})},
                      RowEndCase{"Tile4AlreadyHome", 3, GoalCells, {}},
                      RowEndCase{"Tile4StagedBlankInPlace",
                                 3,
                                 {1, 2, 3, 5, 0, 6, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                 TenMoves(0)},
                      RowEndCase{"Tile8UpIntoTheBlank",
                                 7,
                                 {1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 8, 12, 13, 14, 15},
                                 CellList({{3, 2}})},
                      RowEndCase{"Tile8StagedBlankInPlace",
                                 7,
                                 {1, 2, 3, 4, 5, 6, 7, 9, 0, 10, 8, 11, 12, 13, 14, 15},
                                 TenMoves(1)}),
    [](const ::testing::TestParamInfo<RowEndCase>& info) { return info.param.name; });

TEST_F(SolveTest, RowEndCarriesTheTileAndTheBlankFirst) {
    // Tile 4 under its home but the blank elsewhere.
    StartAt(history, 0, {1, 2, 3, 5, 6, 7, 8, 4, 9, 10, 0, 11, 12, 13, 14, 15});
    // Tile 4 is at (3, 1), but its home holds tile 5, so the single move up is not possible. The
    // tile has to go to (2, 1) and the blank to (0, 1) before the manoeuvre can start.
    ASSERT_TRUE(solver.PlaceTile(history, 3));
    // More than ten moves proves that some staging took place and keeps the turn computed next
    // above the start.
    ASSERT_GT(history.Turn(), 10);
    const int staged = history.Turn() - 10;
    EXPECT_EQ(history.Table(2, 1, staged), 4);
    EXPECT_EQ(history.FindBlank(staged), MakePos(0, 1));
    EXPECT_EQ(MovedCells(history, staged, history.Turn()), TenMoves(0));
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(history.Table(x, 0, history.Turn()), x + 1);
}

TEST_F(SolveTest, FixedHoldsTheHomesOfThePlacedTiles) {
    // On the goal board every step finds its tile home and moves nothing.
    StartAt(history, 0, GoalCells);
    // The reference is taken once and shows the list as each later PlaceTile leaves it.
    const PosList& fixed = solver.Fixed();
    ASSERT_TRUE(solver.PlaceTile(history, 3));
    // Only the first Count entries belong to the list. The home of the tile being placed is not
    // among them: step 3 fixes the homes of tiles 1 to 3.
    EXPECT_EQ(std::vector<CellPos>(fixed.Items, fixed.Items + fixed.Count),
              CellList({{0, 0}, {1, 0}, {2, 0}}));
    ASSERT_TRUE(solver.PlaceTile(history, 7));
    EXPECT_EQ(std::vector<CellPos>(fixed.Items, fixed.Items + fixed.Count),
              CellList({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}}));
    // Going back to step 0 shows that the list is set for each step and does not just grow.
    ASSERT_TRUE(solver.PlaceTile(history, 0));
    EXPECT_EQ(fixed.Count, 0);
    EXPECT_EQ(history.Turn(), 0);
}

TEST_F(SolveTest, SolvedBoardNeedsNoMove) {
    StartAt(history, 0, GoalCells);
    EXPECT_TRUE(solver.Solve(history));
    EXPECT_EQ(history.Turn(), 0);
}

struct RejectedCase {
    const char* name;
    Cells board;
    friend void PrintTo(const RejectedCase& c, std::ostream* out) { *out << c.name; }
};

class RejectedBoardTest : public SolveTest, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedBoardTest, LeavesTheHistoryAlone) {
    StartAt(history, 5, GetParam().board);
    // A known board below the starting turn reveals any write beneath it.
    WriteBoard(history, 4, GoalCells);
    EXPECT_FALSE(solver.Solve(history));
    EXPECT_EQ(history.Turn(), 5);
    EXPECT_EQ(ReadBoard(history, 5), GetParam().board);
    EXPECT_EQ(ReadBoard(history, 4), GoalCells);
}

// The two exchange cases hold each value from 0 to 15 once and fail only by parity, as a single
// exchange with the blank at home cannot be undone by moves. The other four do not hold each value
// once.
INSTANTIATE_TEST_SUITE_P(
    Boards, RejectedBoardTest,
    ::testing::Values(
        RejectedCase{"TwoTilesExchanged", {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}},
        RejectedCase{"Tiles14And15Exchanged",
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14, 0}},
        RejectedCase{"RepeatedTile", {1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}},
        RejectedCase{"NoBlank", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2}},
        RejectedCase{"ValueOutOfRange", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 0}},
        RejectedCase{"AllZero", {}}),
    [](const ::testing::TestParamInfo<RejectedCase>& info) { return info.param.name; });

// Deals board 0 and makes it the current board.
void DealSeeded(History& history) {
    // The previous solution leaves the turn at its last move, and Solve would go on from there
    // instead of from the new deal.
    history.CutTo(0);
    history.ShuffleTable(true);
}

TEST_F(SolveTest, RandomDealsAreSolvedByLegalMoves) {
    // This has to be a named local that outlives the loop; a temporary would be destroyed before
    // the first deal.
    const SeededDeals seeded(history, 20261222);
    for (int deal = 0; deal < 20000; ++deal) {
        DealSeeded(history);
        ASSERT_TRUE(solver.Solve(history)) << "deal " << deal;
        ASSERT_TRUE(history.IsSolved(history.Turn())) << "deal " << deal;
        for (int t = 0; t < history.Turn(); ++t)
            ASSERT_TRUE(IsSingleMove(history, t)) << "deal " << deal << " turn " << t;
    }
}

TEST_F(SolveTest, TransportNeverDisturbsFixedTiles) {
    const SeededDeals seeded(history, 77);
    for (int deal = 0; deal < 5000; ++deal) {
        DealSeeded(history);
        for (uint8_t step = 0; step <= 7; ++step) {
            const int16_t before = history.Turn();
            ASSERT_TRUE(solver.PlaceTile(history, step));
            // A row end of ten moves or more ends in the manoeuvre, which moves row tiles on
            // purpose.
            const bool rowEnd = step == 3 || step == 7;
            // With 15 moves made from turn 40, the turn is 55 and the boards 40 to 45 are checked.
            // With exactly ten moves only the starting board is left to check, and a shorter row
            // end is checked in full.
            const int transportEnd =
                rowEnd && history.Turn() - before >= 10 ? history.Turn() - 10 : history.Turn();
            for (int t = before; t <= transportEnd; ++t)
                for (int k = 1; k <= step; ++k)
                    ASSERT_EQ(history.Table(solver.Fixed().Items[k - 1], t), k)
                        << "deal " << deal << " step " << int(step) << " turn " << t;
            ASSERT_EQ(history.Table(step % 4, step / 4, history.Turn()), step + 1);
        }
    }
}

TEST_F(SolveTest, TooLittleRoomLeavesTheHistoryAlone) {
    const SeededDeals seeded(history, 5);
    DealSeeded(history);
    const Cells start = ReadBoard(history, 0);
    ASSERT_TRUE(solver.Solve(history));
    // The moves are kept as the reference before the runs below reuse the history.
    const std::vector<CellPos> solution = MovedCells(history, 0, history.Turn());
    const int length = history.Turn();
    ASSERT_GT(length, 0);

    // With the room for the kept moves and any trial, the same solution; with too
    // little for the kept moves (running out in the first phase or in the end game),
    // failure. In between either, never a different solution.
    std::vector<int> rooms = {0, 3, length / 2};
    // This tries every room from length + 55 down to one move too few, so the exact limit is
    // crossed. The starting turn must stay at 1 or more, which needs length + 55 to be less than
    // MaxTurn.
    for (int room = length + 55; room >= length - 1; --room) rooms.push_back(room);
    for (const int room : rooms) {
        // Starting this close to MaxTurn leaves exactly `room` turns to write: with a room of 3
        // the fourth move has no board to go to.
        const int startTurn = MaxTurn - room;
        StartAt(history, startTurn, start);
        WriteBoard(history, startTurn - 1, GoalCells);
        const bool solved = solver.Solve(history);
        if (room >= length + 55) {
            EXPECT_TRUE(solved) << room;
        }
        if (room < length) {
            EXPECT_FALSE(solved) << room;
        }
        // From length to length + 54 either result is accepted, because a trial may need more
        // boards than the moves that are kept.
        if (solved) {
            EXPECT_EQ(MovedCells(history, startTurn, history.Turn()), solution) << room;
        } else {
            // Moves may already have been made when the room runs out, so a failed Solve has to
            // take the turn back to the start.
            EXPECT_EQ(history.Turn(), startTurn) << room;
            EXPECT_EQ(ReadBoard(history, startTurn), start) << room;
            EXPECT_EQ(ReadBoard(history, startTurn - 1), GoalCells) << room;
        }
    }
}

} // namespace
