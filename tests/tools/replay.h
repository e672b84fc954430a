// SPDX-License-Identifier: MIT
// Replays the tool's letters on a board of its own, away from the history, so that
// a solution is checked without trusting anything that produced it.
#pragma once

#include "core/history.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

// True when every letter moves the blank within the board and the moves, made
// from cells (reading order), end in the goal position.
inline bool ReplayReachesGoal(const BoardCells& cells, std::string_view letters) {
    uint8_t board[16];
    int blank = -1;
    for (int i = 0; i < 16; ++i) {
        board[i] = cells[i];
        if (cells[i] == 0) blank = i;
    }
    if (blank < 0) return false;
    for (const char letter : letters) {
        // The cell the blank moves into, or -1 when it would leave the board.
        int next = -1;
        if (letter == 'U' && blank >= 4) next = blank - 4;
        if (letter == 'D' && blank < 12) next = blank + 4;
        if (letter == 'L' && blank % 4 != 0) next = blank - 1;
        if (letter == 'R' && blank % 4 != 3) next = blank + 1;
        if (next < 0) return false;
        board[blank] = board[next];
        board[next] = 0;
        blank = next;
    }
    for (int i = 0; i < 15; ++i)
        if (board[i] != i + 1) return false;
    return board[15] == 0;
}

// True when each number, read in turn, is a tile next to the blank, and sliding
// them so, from cells (reading order), ends in the goal position.
inline bool TilesReachGoal(const BoardCells& cells, const std::string& tiles) {
    BoardCells board = cells;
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
    if (!numbers.eof()) return false;
    for (int i = 0; i < 15; ++i)
        if (board[i] != i + 1) return false;
    return board[15] == 0;
}
