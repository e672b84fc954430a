// SPDX-License-Identifier: MIT
// The optimal solver in slide15-solve: a batch's solver of shortest solutions, and the
// table builds shown on the error stream.
#pragma once

#include "optimal/tables.h"
#include "tools/progress.h"
#include "tools/solve_batch.h"

#include <cstdio>
#include <memory>

// Solves shortest with the prepared tables, which every worker shares.
std::unique_ptr<BoardSolver> MakeShortestSolver();

// Shows what PrepareTables reports on err, each line after "slide15-solve: ": a progress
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
