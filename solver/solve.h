// SPDX-License-Identifier: MIT
// The solver: appends a complete solution of board Turn to the history.
//
// It works in two phases. The first places tiles 1 to 8 (rows 0 and 1) one by one
// in number order: each is carried home by MoveTile while the tiles already placed
// stay Fixed; the last tile of each row is carried to the cell diagonally below and
// left of its home, the blank to the row's left end below, and a fixed manoeuvre of
// ten moves lifts it in (one move does when it stands under its home with the blank
// in the home, none when it is home already). The second phase, the end game,
// finishes rows 2 and 3: it reads their seven tiles as a ring, rates fourteen
// candidate shifts of one tile against the goal cycle, carries the best one out
// with RotateRing, and repeats until the ring is the goal cycle; a last turning of
// the ring brings the goal position.
#pragma once

#include <cstdint>

// Appends a complete solution of board Turn to the history through MakeTurn and
// returns true; board Turn is then the goal. Returns false, with Turn back where it
// was and boards 0 to Turn unchanged, when board Turn is not a valid board, is not
// solvable, or the history runs out of room (boards above Turn may have been written).
bool Solve();

// True when board t holds each of the values 0 to 15 exactly once.
bool IsValidBoard(int t);

// Rebuilds Fixed to hold the home cells of tiles 1 to Step (0 to 7), in tile order.
void BuildFixed(uint8_t Step);

// One pass of the first phase for step Step (0 to 7): rebuilds Fixed, finds tile
// Step + 1 and carries it home, by the row-end procedure for tiles 4 and 8.
// Returns false when a way is missing, the history refuses a move, or Step is above 7.
bool PlaceTile(uint8_t Step);

// Puts every part of the solver's state back to its contents at program start.
void ResetSolver();
