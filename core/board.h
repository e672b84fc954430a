// SPDX-License-Identifier: MIT
// One board: the cell record, the four neighbour directions and what each of them is, and
// the board's 16 values, with the questions asked of a single board.
#pragma once

#include <array>
#include <cstddef>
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

// The reading-order index of a board cell.
constexpr int IndexOf(CellPos cell) {
    return cell.Y * 4 + cell.X;
}

// The neighbours of a cell, always visited in this order; ties are broken by it.
enum Direction : uint8_t { DirRight = 1, DirUp = 2, DirLeft = 3, DirDown = 4 };

// What a direction is: its step in X and Y, the letter that names a move of the blank that
// way, and the direction back.
struct DirectionFacts {
    int StepX;
    int StepY;
    char Letter;
    Direction Back;
};

// The facts of directions 1 to 4, indexed by Direction; everything said of a direction
// elsewhere is indexed by it too. Index 0 is unused and steps nowhere.
inline constexpr DirectionFacts Directions[5] = {
    {0, 0, 0, DirRight},    {1, 0, 'R', DirLeft}, {0, -1, 'U', DirDown},
    {-1, 0, 'L', DirRight}, {0, 1, 'D', DirUp},
};

// The neighbour of a cell in direction d (1 to 4); may lie off the board.
constexpr CellPos Neighbour(CellPos cell, int d) {
    return MakePos(cell.X + Directions[d].StepX, cell.Y + Directions[d].StepY);
}

// True when the cell lies on the 4 by 4 board.
constexpr bool OnBoard(CellPos cell) {
    return cell.X >= 0 && cell.X <= 3 && cell.Y >= 0 && cell.Y <= 3;
}

// One board: its 16 cells in reading order, 0 for the blank, 1 to 15 for the tiles. Written
// as 16 values in braces; read by reading-order index or by cell.
struct Board {
    std::array<uint8_t, 16> Cells;

    uint8_t& operator[](int i) { return Cells[i]; }
    uint8_t operator[](int i) const { return Cells[i]; }
    uint8_t& operator[](CellPos cell) { return Cells[IndexOf(cell)]; }
    uint8_t operator[](CellPos cell) const { return Cells[IndexOf(cell)]; }
    static constexpr std::size_t size() { return 16; }
    auto begin() { return Cells.begin(); }
    auto end() { return Cells.end(); }
    auto begin() const { return Cells.begin(); }
    auto end() const { return Cells.end(); }
    friend bool operator==(const Board&, const Board&) = default;
};

// The first cell of the board that holds value, in reading order; (-1, -1) when the board
// does not hold it.
CellPos FindTile(const Board& board, uint8_t value);

// The cell of the blank, found as FindTile finds it.
CellPos FindBlank(const Board& board);

// True when the board is the goal: tiles 1 to 15 in reading order, the blank last.
bool IsSolved(const Board& board);

// True when the board holds each of the values 0 to 15 exactly once.
bool IsValidBoard(const Board& board);
