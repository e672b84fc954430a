// SPDX-License-Identifier: MIT
// The moves of the board history.
#include "core/history.h"

#include <new>

// Keeps one board for each turn from 0 to MaxTurn in a single block, with CurrentTurn marking the
// one in play. A move writes the next board and leaves the earlier ones intact, so going back only
// lowers CurrentTurn, and a later move overwrites what lay beyond.
History::History() : Boards(static_cast<Board*>(std::calloc(MaxTurn + 1, sizeof(Board)))) {
    if (!Boards) throw std::bad_alloc();
}

bool History::MakeTurn(CellPos Cell) {
    const int16_t Turn = CurrentTurn;
    if (Turn >= MaxTurn || !OnBoard(Cell) || Table(Cell, Turn) == 0) return false;

    // The first neighbour in direction order that holds the blank is the target.
    for (int d = DirRight; d <= DirDown; ++d) {
        const CellPos target = Neighbour(Cell, d);
        if (!OnBoard(target) || Table(target, Turn) != 0) continue;

        ++CurrentTurn;
        Boards[Turn + 1] = Boards[Turn];
        Table(target, Turn + 1) = Table(Cell, Turn);
        Table(Cell, Turn + 1) = 0;
        return true;
    }
    return false;
}

bool History::StepBack() {
    if (CurrentTurn <= 0) return false;
    --CurrentTurn;
    return true;
}

void History::CutTo(int16_t t) {
    if (t >= 0 && t <= CurrentTurn) CurrentTurn = t;
}

void History::StartAt(int16_t t, const Board& board) {
    if (t < 0 || t > MaxTurn) return;
    CurrentTurn = t;
    Boards[t] = board;
}
