// SPDX-License-Identifier: MIT
// One board: the cell record, the four neighbour directions and the board's 16 values,
// with the questions asked of a single board.
#pragma once

#include <array>
#include <cstdint>

// A board cell: column X (0 = left) and row Y (0 = top).
struct CellPos {
    int16_t X;
    int16_t Y;
    friend bool operator==(CellPos, CellPos) = default;
};

// Packs two coordinates into a cell; checks nothing. Coordinates are small (-1 to 4
// on the solver's grid), so this is the one place where they narrow to 16 bits.
constexpr CellPos MakePos(int X, int Y) {
    return CellPos{static_cast<int16_t>(X), static_cast<int16_t>(Y)};
}

// Cell i (0 to 15) in reading order.
constexpr CellPos CellOfIndex(int i) {
    return MakePos(i % 4, i / 4);
}

// The neighbours of a cell, always visited in this order; ties are broken by it.
enum Direction : uint8_t { DirRight = 1, DirUp = 2, DirLeft = 3, DirDown = 4 };

// Steps in X and Y for directions 1 to 4 (index 0 is unused).
inline constexpr int StepX[5] = {0, 1, 0, -1, 0};
inline constexpr int StepY[5] = {0, 0, -1, 0, 1};

// The neighbour of a cell in direction d (1 to 4); may lie off the board.
constexpr CellPos Neighbour(CellPos cell, int d) {
    return MakePos(cell.X + StepX[d], cell.Y + StepY[d]);
}

// True when the cell lies on the 4 by 4 board.
constexpr bool OnBoard(CellPos cell) {
    return cell.X >= 0 && cell.X <= 3 && cell.Y >= 0 && cell.Y <= 3;
}

// One board: 16 cells stored row by row, 0 for the blank, 1 to 15 for the tiles.
using Board = uint8_t[4][4];

// The 16 cells of one board in reading order, 0 for the blank.
using BoardCells = std::array<uint8_t, 16>;

// The first cell of the board that holds value, scanning rows top to bottom, each left
// to right; (-1, -1) when the board does not hold it.
CellPos FindTile(const Board& board, uint8_t value);

// The cell of the blank, found as FindTile finds it.
CellPos FindBlank(const Board& board);

// The board's cells in reading order.
BoardCells CellsOf(const Board& board);

// Writes 16 values in reading order into the board.
void SetBoard(Board& board, const BoardCells& cells);

// True when the board is the goal: tiles 1 to 15 in reading order, the blank last.
bool IsSolved(const Board& board);
