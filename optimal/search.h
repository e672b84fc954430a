// SPDX-License-Identifier: MIT
// The optimal solver: iterative-deepening A* over the board, its estimate the
// largest of the sums of pattern tables' exact values, one for each partition of
// the tiles into patterns on the board itself and on the board reflected in the
// main diagonal. The moves are tried in one fixed order, so any set of tables finds
// the same shortest solution; the stronger the estimate, the fewer nodes it takes.
#pragma once

#include "core/board.h"
#include "core/threads.h"
#include "optimal/quick_tables.h"
#include "optimal/solver_tables.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// Most moves any position of the puzzle needs.
inline constexpr int MaxOptimalMoves = 80;

// Finds a shortest solution of a solvable board (16 values in reading order, 0
// for the blank) and sets letters to the blank's moves, U, D, L and R. Reads
// the tables only, so threads may share them. Adds the nodes it expanded to
// *nodes when nodes is not null. False when the tables are not held, when no
// solution of MaxOptimalMoves moves or fewer exists, and when stop is given and
// becomes true: then it gives up within a few thousand nodes.
// With threads above 1, a search long enough to gain is shared by up to that many
// threads, the calling one among them, started by start: fewer when the system refuses
// some. The solution and the nodes are the same as on one thread.
bool SolveOptimal(const SolverTables& tables, const Board& cells,
                  std::string& letters, uint64_t* nodes = nullptr,
                  const std::atomic<bool>* stop = nullptr, int threads = 1,
                  const ThreadStarter& start = StartSystemThread);

// The same with the quick tables: the same solution, found in more nodes.
bool SolveOptimal(const QuickTables& tables, const Board& cells,
                  std::string& letters, uint64_t* nodes = nullptr,
                  const std::atomic<bool>* stop = nullptr, int threads = 1,
                  const ThreadStarter& start = StartSystemThread);
