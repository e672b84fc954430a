// SPDX-License-Identifier: MIT
// Board helpers of the tests: writing boards in reading order and reading back the moves.
#pragma once

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "core/history.h"

inline std::ostream& operator<<(std::ostream& out, const CellPos& cell) {
    return out << "(" << cell.X << ", " << cell.Y << ")";
}

// A board's 16 values in reading order, 0 for the blank.
using Cells = Board;

// The goal position in reading order.
inline constexpr Cells GoalCells = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

// Writes 16 values in reading order into board t.
inline void WriteBoard(History& history, int t, const Cells& cells) {
    history.SetBoard(t, cells);
}

// Board t in reading order.
inline Cells ReadBoard(const History& history, int t) {
    return history.BoardAt(t);
}

// Tiles 1 to 8 in place and rows 2 and 3 as given, each row left to right, 0 the blank.
inline Cells WithBottomRows(const std::array<int, 8>& rows) {
    Cells cells = GoalCells;
    for (int i = 0; i < 8; ++i) cells[8 + i] = static_cast<uint8_t>(rows[i]);
    return cells;
}

// Makes the given position the current board Turn = t.
inline void StartAt(History& history, int t, const Cells& cells) {
    history.StartAt(static_cast<int16_t>(t), cells);
}

// The cells passed to MakeTurn for boards from + 1 to to: the blank of each new board.
inline std::vector<CellPos> MovedCells(const History& history, int from, int to) {
    std::vector<CellPos> cells;
    for (int t = from + 1; t <= to; ++t) cells.push_back(history.FindBlank(t));
    return cells;
}

// Cells from (x, y) pairs.
inline std::vector<CellPos> CellList(std::initializer_list<std::pair<int, int>> pairs) {
    std::vector<CellPos> cells;
    for (const auto& [x, y] : pairs) cells.push_back(MakePos(x, y));
    return cells;
}

// True when board t + 1 is board t with the blank and one neighbouring tile exchanged.
inline bool IsSingleMove(const History& history, int t) {
    const CellPos before = history.FindBlank(t);
    const CellPos after = history.FindBlank(t + 1);
    const int distance = std::abs(before.X - after.X) + std::abs(before.Y - after.Y);
    if (distance != 1 || history.Table(before, t + 1) != history.Table(after, t)) return false;
    for (int i = 0; i < 16; ++i) {
        const CellPos cell = CellOfIndex(i);
        if (cell != before && cell != after && history.Table(cell, t) != history.Table(cell, t + 1))
            return false;
    }
    return true;
}
