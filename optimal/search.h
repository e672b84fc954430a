// SPDX-License-Identifier: MIT
// The optimal solver: iterative-deepening A* over the board, its estimate the
// larger of two sums, each of the two pattern tables' exact values: one for
// the board itself, one for the board reflected in the main diagonal.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Most moves any position of the puzzle needs.
inline constexpr int MaxOptimalMoves = 80;

// Finds a shortest solution of a solvable board (16 values in reading order, 0
// for the blank) and sets letters to the blank's moves, U, D, L and R. Needs
// the tables of PrepareTables; reads them only, so threads may solve at once.
// Adds the nodes it expanded to *nodes when nodes is not null. False when no
// tables are held or no solution of MaxOptimalMoves moves or fewer exists.
bool SolveOptimal(const std::array<uint8_t, 16>& cells, std::string& letters,
                  uint64_t* nodes = nullptr);
