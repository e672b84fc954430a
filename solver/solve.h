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
#include "solver/rotate.h"
#include "solver/wave.h"

// The solver's working data and its procedures. It is small and holds no board: every
// procedure that moves works on the history it is given, through MakeTurn. What it
// solved before never changes the next solution: each procedure sets up what it reads.
class Solver {
public:
    // Appends a complete solution of board Turn to the history and returns true; board
    // Turn is then the goal. Returns false, with Turn back where it was and boards 0 to
    // Turn unchanged, when board Turn is not a valid board, is not solvable, or the
    // history runs out of room (boards above Turn may have been written).
    bool Solve(History& history);

    // The first phase.

    // Rebuilds Fixed to hold the home cells of tiles 1 to Step (0 to 7), in tile order.
    void BuildFixed(uint8_t Step);

    // One pass of the first phase for step Step (0 to 7): rebuilds Fixed, finds tile
    // Step + 1 and carries it home, by the row-end procedure for tiles 4 and 8.
    // Returns false when a way is missing, the history refuses a move, or Step is above 7.
    bool PlaceTile(History& history, uint8_t Step);

    // Tile and blank transport, along shortest ways that leave the cells of Fixed alone.

    // Walks the blank to `target` along a shortest way that enters no cell of Fixed
    // and not `avoid`. Returns false, after making no move, when no such way exists,
    // and false when the history refuses a move.
    bool MoveBlank(History& history, CellPos target, CellPos avoid);

    // Carries the tile at `from` to `to` along FindWay(from, to, Fixed), bringing the
    // blank around the tile before each step. Returns false when the tile's way or a
    // blank's way does not exist or the history refuses a move.
    bool MoveTile(History& history, CellPos from, CellPos to);

    // The wave path finder.

    // The shortest way from `from` to `to` that enters no cell of the cell list `walls`.
    // The wave floods the board from `from` in whole distance layers, labelling each cell
    // with its distance, the direction of its predecessor and the bends on the way back,
    // until `to` is labelled or nothing more can be reached. When `to` cannot be reached the
    // result is the way of no steps that stays on `from`, so it does not end at `to`; see
    // WayEndsAt. The same holds when `from` or `to` lies off the board; walls off the board
    // are ignored.
    PosList FindWay(CellPos from, CellPos to, const PosList& walls);

    // With ByDist, the candidates among the four cells of `list` at the smallest Dist, in
    // their order; otherwise the first of the cells of `list` with the largest Bends, alone.
    // Every cell is one of the grid: a board cell or one of the border ring.
    PosList PickNeighbour(const PosList& list, bool ByDist) const;

    // The grid cell at (x, y), x and y from -1 to 4.
    WaveCell& Wave(int x, int y) { return WaveGrid[y + 1][x + 1]; }
    const WaveCell& Wave(int x, int y) const { return WaveGrid[y + 1][x + 1]; }
    WaveCell& Wave(CellPos cell) { return Wave(cell.X, cell.Y); }
    const WaveCell& Wave(CellPos cell) const { return Wave(cell.X, cell.Y); }

    // The bottom-row ring.

    // Reads the tiles of board Turn in ring order into column 0.
    void ReadRing(const History& history);

    // Rates column c (0 or 1) of Ring.
    ColumnRating RateColumn(int c) const;

    // Rates the candidate, or tests column 0 for the goal cycle.
    RingRating RateRing(RateMode Mode) const;

    // Writes candidate Candidate (0 to 13) of column 0 into column 1: the tile at
    // position Candidate mod 7 + 1 moved to its destination, the tiles between closing up.
    void BuildCandidate(uint8_t Candidate);

    // CarryOut: walks the blank along the ring until the candidate's tile stands across
    // the blank and its anchor just before it, then slides the tile in (column 0 of
    // Ring must be the ring of board Turn). FinalTurning: walks the blank until tile 12
    // is at (3, 2) and the blank at (3, 3); Candidate is not read. Both senses are tried
    // on the history itself and the backward trial is kept unless the forward one is
    // shorter; the other is discarded by cutting the history back. Returns false, with
    // Turn back at its entry value, when no position of the ring is ready or the history
    // refuses a move.
    bool RotateRing(History& history, uint8_t Candidate, RotateMode Mode) const;

    // The end game.

    // Rates all fourteen candidates of column 0 of Ring into RingScores rows 1 to 7.
    void RateCandidates();

    // The candidate chosen from RingScores rows 1 to 7: the first of the highest
    // RunGain when that is positive, else the first of the highest PairGain.
    uint8_t ChooseCandidate();

    // Runs the end game on board Turn (tiles 1 to 8 in place). Returns false when the
    // arrangement cannot be finished or the history refuses a move.
    bool PlayEndGame(History& history);

    // The wave's grid, X and Y from -1 to 4, stored as [Y + 1][X + 1]; the outer ring is
    // border. Read it through Wave().
    WaveCell WaveGrid[6][6]{};

    // The cells whose tiles must not move, as a cell list: the placed tiles.
    PosList Fixed{};

    // Places[1]: the cell of the tile being carried; Places[2]: the cell it is carried to.
    // Places[0], the blank's cell when MoveBlank began, is MoveBlank's own local.
    CellPos Places[3]{};

    // Number of tiles the first phase has placed; tile SolveStep + 1 is being placed.
    uint8_t SolveStep = 0;

    // Ring[p][c], positions p 1 to 7 (row 0 unused): column 0 is the current ring, the
    // seven tiles in ring order with the blank left out; column 1 is the candidate.
    uint8_t Ring[8][2]{};

    // RingScores[v][k]: rating of the candidate of row v (1 to 7) and column k (1, 2).
    // Row 8 is the choice's working row: [8][1] the highest gains so far, [8][2] the
    // candidates at which they were found. [1][1] holds the solved test's result until
    // the first candidate's rating replaces it. Row 0 and column 0 are unused.
    RingRating RingScores[9][3]{};

    // Number of candidates the last end game carried out.
    uint8_t EndGameCandidates = 0;

private:
    // The last tile of row r comes in from below; see Solve.
    bool PlaceRowEnd(History& history, int r);
    // Places tiles 1 to 8 in order; false as for PlaceTile.
    bool PlaceFirstRows(History& history);
    // Labels every free neighbour of an open board cell from its predecessor, then
    // closes the cell.
    void ExpandCell(CellPos cell);
    // The way from the start to `to`, read back from `to` along the predecessors.
    PosList ReadWayBack(CellPos to) const;
    // One scan of RingScores rows 1 to 7 for the highest value of one gain.
    void ScanFor(int16_t RingRating::*gain, RingRating& highest, RingRating& foundAt) const;
};
