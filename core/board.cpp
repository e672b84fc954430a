// SPDX-License-Identifier: MIT
// The questions asked of a single board.
#include "core/board.h"

// Each question is one scan in reading order that stops at the first deciding cell.
CellPos FindTile(const Board& board, uint8_t value) {
    for (int i = 0; i < 16; ++i)
        if (board[i] == value) return CellOfIndex(i);
    return MakePos(-1, -1);
}

CellPos FindBlank(const Board& board) {
    return FindTile(board, 0);
}

bool IsSolved(const Board& board) {
    // Cell 15 is not compared: on a valid board only 0 is left for it.
    for (int i = 0; i < 15; ++i)
        if (board[i] != i + 1) return false;
    return true;
}

bool IsValidBoard(const Board& board) {
    unsigned seen = 0;
    for (const uint8_t value : board) {
        if (value > 15 || (seen & (1u << value))) return false;
        seen |= 1u << value;
    }
    // Sixteen distinct values within 0 to 15 leave none missing.
    return true;
}
