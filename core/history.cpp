// SPDX-License-Identifier: MIT
// The board history's storage and the move that appends to it.
#include "core/history.h"

#include <cstring>

constinit thread_local Board Boards[MaxTurn + 1]{};
constinit thread_local int16_t Turn = 0;

bool MakeTurn(CellPos Cell) {
    if (Turn >= MaxTurn || !OnBoard(Cell) || Table(Cell, Turn) == 0) return false;

    // The first neighbour in direction order that holds the blank is the target.
    for (int d = DirRight; d <= DirDown; ++d) {
        const CellPos target = Neighbour(Cell, d);
        if (!OnBoard(target) || Table(target, Turn) != 0) continue;

        ++Turn;
        std::memcpy(Boards[Turn], Boards[Turn - 1], sizeof(Board));
        Table(target, Turn) = Table(Cell, Turn - 1);
        Table(Cell, Turn) = 0;
        return true;
    }
    return false;
}

CellPos FindTile(uint8_t value, int t) {
    for (int i = 0; i < 16; ++i)
        if (Table(CellOfIndex(i), t) == value) return CellOfIndex(i);
    return MakePos(-1, -1);
}

CellPos FindBlank(int t) {
    return FindTile(0, t);
}

BoardCells CellsOf(int t) {
    BoardCells cells;
    for (int i = 0; i < 16; ++i) cells[i] = Table(CellOfIndex(i), t);
    return cells;
}

void SetBoard(int t, const BoardCells& cells) {
    for (int i = 0; i < 16; ++i) Table(CellOfIndex(i), t) = cells[i];
}

bool IsSolved(int t) {
    for (int i = 0; i < 15; ++i)
        if (Table(CellOfIndex(i), t) != i + 1) return false;
    return true;
}

void ResetHistory() {
    std::memset(Boards, 0, sizeof(Boards));
    Turn = 0;
}
