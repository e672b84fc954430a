// SPDX-License-Identifier: MIT
// The solver: appends a complete solution of board Turn to a history.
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

#include "core/history.h"
#include "solver/ring.h"
#include "solver/transport.h"

// The solver's driver. It is small and holds no board: every procedure that moves
// works on the history it is given, through MakeTurn. What it solved before never
// changes the next solution: each procedure sets up what it reads. One solver serves
// one thread.
class Solver {
public:
    // Appends a complete solution of board Turn to the history and returns true; board
    // Turn is then the goal. Returns false, with Turn back where it was and boards 0 to
    // Turn unchanged, when board Turn is not a valid board, is not solvable, or the
    // history runs out of room (boards above Turn may have been written).
    bool Solve(History& history);

    // One pass of the first phase for step Step (0 to 7): rebuilds Fixed to hold the
    // home cells of tiles 1 to Step, finds tile Step + 1 and carries it home, by the
    // row-end procedure for tiles 4 and 8. Returns false when a way is missing, the
    // history refuses a move, or Step is above 7.
    bool PlaceTile(History& history, uint8_t Step);

    // Runs the end game on board Turn (tiles 1 to 8 in place). Returns false when the
    // arrangement cannot be finished or the history refuses a move.
    bool PlayEndGame(History& history);

    // The cells the transport leaves alone, as the last PlaceTile set them.
    const PosList& Fixed() const { return Carrier.Fixed(); }

    // Number of candidates the last end game carried out.
    uint8_t CandidatesCarriedOut() const { return EndGameCandidates; }

private:
    // Rebuilds Fixed to hold the home cells of tiles 1 to Step (0 to 7), in tile order.
    void BuildFixed(uint8_t Step);
    // The last tile of row r comes in from below; see Solve.
    bool PlaceRowEnd(History& history, int r);
    // Places tiles 1 to 8 in order; false as for PlaceTile.
    bool PlaceFirstRows(History& history);

    Transport Carrier;
    BottomRing EndGameRing;

    // Places[1]: the cell of the tile being carried; Places[2]: the cell it is carried to.
    // Places[0], the blank's cell when MoveBlank began, is MoveBlank's own local.
    CellPos Places[3]{};

    // Number of tiles the first phase has placed; tile SolveStep + 1 is being placed.
    uint8_t SolveStep = 0;

    uint8_t EndGameCandidates = 0;
};
