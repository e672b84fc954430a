// SPDX-License-Identifier: MIT
// Whether a position can reach the goal: the parity of its inversions in snake order.
// Both the deal and the solver ask it, so it sits apart from either.
#pragma once

#include "core/board.h"

// Inversions among the 15 tiles read in snake order (row 0 left to right, row 1 right
// to left, row 2 left to right, row 3 right to left), the blank left out.
int SnakeInversions(const Board& cells);

// True when the cells can be brought to the goal: their snake inversion count is odd.
// The cells must hold each of the values 0 to 15 once.
bool IsSolvable(const Board& cells);
