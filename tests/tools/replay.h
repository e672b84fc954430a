// SPDX-License-Identifier: MIT
// Replays the tool's letters on a board of its own, away from the history, so that
// a solution is checked without trusting anything that produced it.
#pragma once

#include "core/moves.h"
#include "tests/support/board_helpers.h"

#include <sstream>
#include <string>
#include <string_view>

// True when every letter moves the blank within the board and the moves, made
// from cells (reading order), end in the goal position.
inline bool ReplayReachesGoal(const Board& cells, std::string_view letters) {
    Board board = cells;
    return PlayLetters(board, letters) && board == GoalCells;
}

// True when each number, read in turn, is a tile next to the blank, and sliding
// them so, from cells (reading order), ends in the goal position.
inline bool TilesReachGoal(const Board& cells, const std::string& tiles) {
    Board board = cells;
    std::istringstream numbers(tiles);
    int tile;
    while (numbers >> tile) {
        int at = 0, blank = 0;
        for (int i = 0; i < 16; ++i) {
            if (board[i] == tile) at = i;
            if (board[i] == 0) blank = i;
        }
        const int rowStep = at / 4 - blank / 4, columnStep = at % 4 - blank % 4;
        if (tile < 1 || tile > 15 || rowStep * rowStep + columnStep * columnStep != 1) return false;
        board[blank] = board[at];
        board[at] = 0;
    }
    return numbers.eof() && board == GoalCells;
}
