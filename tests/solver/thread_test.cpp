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

// Deals and solves boards from a seed on the calling thread, with a fresh history and solver:
// every solution's moves in order, or an empty list when a deal was not solved.
std::vector<CellPos> SolveSeededDeals(uint64_t seed) {
    const auto owned = std::make_unique<History>();
    History& history = *owned;
    Solver solver;
    const SeededDeals seeded(history, seed);
    std::vector<CellPos> moves;
    for (int deal = 0; deal < DealsPerRun; ++deal) {
        history.CutTo(0);
        history.ShuffleTable(true);
        if (!solver.Solve(history) || !history.IsSolved(history.Turn())) return {};
        const std::vector<CellPos> solution = MovedCells(history, 0, history.Turn());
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
    StartAt(history, 3, GoalCells);

    std::vector<CellPos> parallelFirst;
    std::vector<CellPos> parallelSecond;
    std::thread a([&] { parallelFirst = SolveSeededDeals(1); });
    std::thread b([&] { parallelSecond = SolveSeededDeals(2); });
    a.join();
    b.join();

    EXPECT_EQ(parallelFirst, first);
    EXPECT_EQ(parallelSecond, second);
    EXPECT_EQ(history.Turn(), 3);
    EXPECT_EQ(ReadBoard(history, 3), GoalCells);
    EXPECT_EQ(ReadBoard(history, 0), Cells{});
}

} // namespace
