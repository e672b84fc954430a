// SPDX-License-Identifier: MIT
// The ring rotation: which trial is kept, and the moves and boards it leaves.
#include "solver/rotate.h"

#include <gtest/gtest.h>

#include "board_helpers.h"
#include "fixture.h"
#include "solver/ring.h"

namespace {

// Backward ring steps from a blank at (0, 2): down, right along row 3, up, left along row 2.
std::vector<CellPos> BackwardLaps(int steps) {
    const std::vector<CellPos> lap =
        CellList({{0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {2, 2}, {1, 2}, {0, 2}});
    std::vector<CellPos> cells;
    for (int i = 0; i < steps; ++i) cells.push_back(lap[i % 8]);
    return cells;
}

// The highest board above `from` that the history has ever written (boards start zero-filled).
int HighestWrittenBoard(const History& history, int from) {
    int t = from;
    while (t < MaxTurn && ReadBoard(history, t + 1) != Cells{}) ++t;
    return t;
}

struct RotateCase {
    const char* name;
    std::array<int, 8> rows;
    uint8_t candidate;
    RotateMode mode;
    std::vector<CellPos> kept;
    int trialBoards; // boards written above the start by the longest trial
    std::array<int, 8> after;
    friend void PrintTo(const RotateCase& c, std::ostream* out) { *out << c.name; }
};

class RotateRingTest : public StartStateTest, public ::testing::WithParamInterface<RotateCase> {
protected:
    BottomRing ring;
};

TEST_P(RotateRingTest, KeepsTheShorterTrial) {
    const RotateCase& c = GetParam();
    const int start = 10;
    StartAt(history, start, WithBottomRows(c.rows));
    ring.ReadRing(history);
    ASSERT_TRUE(RotateRing(history, ring, c.candidate, c.mode));
    EXPECT_EQ(MovedCells(history, start, history.Turn()), c.kept);
    EXPECT_EQ(HighestWrittenBoard(history, start), start + c.trialBoards);
    EXPECT_EQ(ReadBoard(history, history.Turn()), WithBottomRows(c.after));
    for (int t = start; t < history.Turn(); ++t) EXPECT_TRUE(IsSingleMove(history, t)) << t;
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateRingTest,
                         ::testing::Values(
                             // Ready at once both ways; the backward trial stays.
                             RotateCase{"ReadyAtOnce",
                                        {9, 10, 0, 12, 13, 14, 11, 15},
                                        4,
                                        RotateMode::CarryOut,
                                        CellList({{2, 3}}),
                                        1,
                                        {9, 10, 11, 12, 13, 14, 0, 15}},
                             // Forward 16 steps (17 boards), backward 12: the backward trial stays.
                             RotateCase{"BackwardShorter",
                                        {15, 0, 11, 12, 9, 13, 10, 14},
                                        0,
                                        RotateMode::CarryOut,
                                        CellList({{0, 2},
                                                  {0, 3},
                                                  {1, 3},
                                                  {2, 3},
                                                  {3, 3},
                                                  {3, 2},
                                                  {2, 2},
                                                  {1, 2},
                                                  {0, 2},
                                                  {0, 3},
                                                  {1, 3},
                                                  {2, 3},
                                                  {2, 2}}),
                                        17,
                                        {13, 9, 0, 11, 10, 14, 15, 12}},
                             RotateCase{"FinalTurningOfTheGoal",
                                        {9, 10, 11, 12, 13, 14, 15, 0},
                                        0,
                                        RotateMode::FinalTurning,
                                        {},
                                        0,
                                        {9, 10, 11, 12, 13, 14, 15, 0}},
                             // Forward 1 step, backward 55: the forward trial is made again.
                             RotateCase{"ForwardMadeAgain",
                                        {9, 10, 11, 0, 13, 14, 15, 12},
                                        0,
                                        RotateMode::FinalTurning,
                                        CellList({{3, 3}}),
                                        55,
                                        {9, 10, 11, 12, 13, 14, 15, 0}},
                             // 28 steps both ways: the backward trial stays.
                             RotateCase{"EqualCountsKeepBackward",
                                        {0, 15, 14, 13, 12, 11, 10, 9},
                                        0,
                                        RotateMode::FinalTurning,
                                        BackwardLaps(28),
                                        28,
                                        {9, 10, 11, 12, 13, 14, 15, 0}}),
                         [](const ::testing::TestParamInfo<RotateCase>& info) {
                             return info.param.name;
                         });

TEST_F(RotateRingTest, ForwardTrialBoardsStayAboveTheKeptOnes) {
    StartAt(history, 0, WithBottomRows({15, 0, 11, 12, 9, 13, 10, 14}));
    ring.ReadRing(history);
    ASSERT_TRUE(RotateRing(history, ring, 0, RotateMode::CarryOut));
    ASSERT_EQ(history.Turn(), 13);
    // Boards 14 to 17 are the end of the forward trial: ring steps, then the end move
    // that slides tile 15 vertically in column 1 or 2.
    for (int t = 14; t < 17; ++t) EXPECT_TRUE(IsSingleMove(history, t)) << t;
    const CellPos end = history.FindBlank(17);
    const CellPos before = history.FindBlank(16);
    EXPECT_EQ(end.X, before.X);
    EXPECT_TRUE(end.X == 1 || end.X == 2);
    EXPECT_EQ(history.Table(before, 17), 15);
}

TEST_F(RotateRingTest, NeverReadyTrialEnds) {
    const Cells board = WithBottomRows({9, 10, 11, 12, 13, 14, 15, 0});
    // Column 0 read from another board: 9, 11, 10, 12, 13, 14, 15. Candidate 0 moves 9
    // behind 10, which it already directly precedes on the board: at that distance no end
    // move can close, so no position is ever Ready.
    StartAt(history, 3, WithBottomRows({9, 11, 10, 12, 0, 15, 14, 13}));
    ring.ReadRing(history);
    ASSERT_EQ(ring.At(1, 0), 9);
    ASSERT_EQ(ring.At(3, 0), 10);
    StartAt(history, 3, board);
    EXPECT_FALSE(RotateRing(history, ring, 0, RotateMode::CarryOut));
    EXPECT_EQ(history.Turn(), 3);
    EXPECT_EQ(ReadBoard(history, 3), board);
    // Tiles that are not on the board at all.
    StartAt(history, 3, WithBottomRows({1, 1, 1, 1, 1, 1, 1, 0}));
    ring.ReadRing(history);
    for (int p = 1; p <= 7; ++p) ASSERT_EQ(ring.At(p, 0), 1);
    StartAt(history, 3, board);
    EXPECT_FALSE(RotateRing(history, ring, 0, RotateMode::CarryOut));
    EXPECT_EQ(history.Turn(), 3);
}

TEST_F(RotateRingTest, RefusedTrialMoveReportsFailure) {
    const Cells board = WithBottomRows({0, 15, 14, 13, 12, 11, 10, 9});
    StartAt(history, MaxTurn - 10, board);
    EXPECT_FALSE(RotateRing(history, ring, 0, RotateMode::FinalTurning));
    EXPECT_EQ(history.Turn(), MaxTurn - 10);
    EXPECT_EQ(ReadBoard(history, history.Turn()), board);
}

} // namespace
