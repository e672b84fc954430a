// SPDX-License-Identifier: MIT
// The board history: every position of the current game, the cell record,
// the four neighbour directions and the single move operation.
#pragma once

#include <array>
#include <cstdint>

// Highest turn the history can hold; boards 0 to MaxTurn exist.
inline constexpr int16_t MaxTurn = 30000;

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

// The program-wide state of the core and the solver is thread_local: the game runs on
// one thread, and a tool that solves boards on several threads gives each its own
// history and working data. constinit, since all of it starts zero-filled, lets every
// access skip the check for a per-thread constructor.

// The history's storage, one board per turn, indexed [turn][y][x]; read it through Table().
extern constinit thread_local Board Boards[MaxTurn + 1];

// The index of the newest board; boards 0 to Turn are the current game.
extern constinit thread_local int16_t Turn;

// Cell (x, y) of board t of the history.
inline uint8_t& Table(int x, int y, int t) {
    return Boards[t][y][x];
}

// Cell (x, y) of board t, by cell record.
inline uint8_t& Table(CellPos cell, int t) {
    return Boards[t][cell.Y][cell.X];
}

// Slides the tile in Cell into the neighbouring blank and appends the new board.
// Refuses, changing nothing and returning false, when the history is full, when
// Cell is off the board or holds the blank, or when no neighbour holds the blank.
bool MakeTurn(CellPos Cell);

// The first cell of board t that holds value, scanning rows top to bottom, each left
// to right; (-1, -1) when the board does not hold it.
CellPos FindTile(uint8_t value, int t);

// The cell of the blank on board t, found as FindTile finds it.
CellPos FindBlank(int t);

// The 16 cells of one board in reading order, 0 for the blank.
using BoardCells = std::array<uint8_t, 16>;

// The cells of board t in reading order.
BoardCells CellsOf(int t);

// Writes 16 values in reading order into board t.
void SetBoard(int t, const BoardCells& cells);

// True when board t is the goal: tiles 1 to 15 in reading order, the blank last.
bool IsSolved(int t);

// Empties the history: every board zero-filled and Turn 0, as at program start.
void ResetHistory();
