// SPDX-License-Identifier: MIT
// The optimal solver in slide15-solve: a batch's solver of shortest solutions, and the
// table builds shown on the error stream.
#pragma once

#include "optimal/solver_tables.h"
#include "tools/progress.h"
#include "tools/solve_batch.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// What the searches of a batch cost in all, added up by its workers.
struct SearchTotals {
    std::atomic<uint64_t> Boards{0};
    std::atomic<uint64_t> Nodes{0};
    std::atomic<uint64_t> Nanoseconds{0};
};

// Solves shortest with tables, which every worker shares and which must outlive
// the solver. With totals, the solver's Cost tells each board's nodes expanded and
// search time, and adds them to totals.
std::unique_ptr<BoardSolver> MakeShortestSolver(const SolverTables& tables,
                                                SearchTotals* totals = nullptr);

// The line that sums up totals: "N nodes in S s for B boards".
std::string TotalCost(const SearchTotals& totals);

// Shows what SolverTables::Prepare reports on err, each line after "slide15-solve: ": a progress
// bar of each build that redraws itself on a terminal, otherwise one line per build.
class TableBuildDisplay {
public:
    explicit TableBuildDisplay(std::FILE* err);
    // Refers to this display, which must outlive its use.
    TableReport Report();

private:
    void Show(const TableBuild& build);

    std::FILE* Err;
    bool Terminal;
    ProgressLine Bar;
    int PercentShown = -1;
};
