// SPDX-License-Identifier: MIT
// The questions asked of a single board.
#include "core/board.h"

// Board arrays are indexed row first, the reverse of CellPos: index 6 is board[1][2], the cell X
// 2, Y 1.
CellPos FindTile(const Board& board, uint8_t value) {
    for (int i = 0; i < 16; ++i)
        if (board[i / 4][i % 4] == value) return CellOfIndex(i);
    return MakePos(-1, -1);
}

CellPos FindBlank(const Board& board) {
    return FindTile(board, 0);
}

BoardCells CellsOf(const Board& board) {
    BoardCells cells;
    for (int i = 0; i < 16; ++i) cells[i] = board[i / 4][i % 4];
    return cells;
}

void SetBoard(Board& board, const BoardCells& cells) {
    for (int i = 0; i < 16; ++i) board[i / 4][i % 4] = cells[i];
}

// The last cell is not compared; when each value occurs once, it must hold the blank.
bool IsSolved(const Board& board) {
    for (int i = 0; i < 15; ++i)
        if (board[i / 4][i % 4] != i + 1) return false;
    return true;
}
