// SPDX-License-Identifier: MIT
// Threads that solve at the same time each work on their own history and working data.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "board_helpers.h"
#include "core/history.h"
#include "core/shuffle.h"
#include "draws.h"
#include "fixture.h"
#include "solver/solve.h"

namespace {

constexpr int DealsPerRun = 200;

// Deals and solves boards from a seed on the calling thread, from the start state:
// every solution's moves in order, or an empty list when a deal was not solved.
std::vector<CellPos> SolveSeededDeals(uint64_t seed) {
    ResetProgramState();
    const SeededDeals seeded(seed);
    std::vector<CellPos> moves;
    for (int deal = 0; deal < DealsPerRun; ++deal) {
        Turn = 0;
        ShuffleTable(true);
        if (!Solve() || !IsSolved(Turn)) return {};
        const std::vector<CellPos> solution = MovedCells(0, Turn);
        moves.insert(moves.end(), solution.begin(), solution.end());
    }
    return moves;
}

class ThreadTest : public StartStateTest {};

TEST_F(ThreadTest, ParallelSolutionsEqualSequentialOnes) {
    const std::vector<CellPos> first = SolveSeededDeals(1);
    const std::vector<CellPos> second = SolveSeededDeals(2);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_NE(first, second);

    // The calling thread's own game must survive the others' work untouched.
    ResetProgramState();
    StartAt(3, GoalCells);

    std::vector<CellPos> parallelFirst;
    std::vector<CellPos> parallelSecond;
    std::thread a([&] { parallelFirst = SolveSeededDeals(1); });
    std::thread b([&] { parallelSecond = SolveSeededDeals(2); });
    a.join();
    b.join();

    EXPECT_EQ(parallelFirst, first);
    EXPECT_EQ(parallelSecond, second);
    EXPECT_EQ(Turn, 3);
    EXPECT_EQ(ReadBoard(3), GoalCells);
    EXPECT_EQ(ReadBoard(0), Cells{});
}

} // namespace
