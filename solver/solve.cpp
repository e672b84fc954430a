// SPDX-License-Identifier: MIT
// The solver's driver: the first phase, tile by tile, then the end game.
#include "solver/solve.h"

#include "core/history.h"
#include "core/solvability.h"
#include "solver/endgame.h"
#include "solver/ring.h"
#include "solver/transport.h"
#include "solver/wave.h"

namespace {

// Number of tiles the first phase has placed; tile SolveStep + 1 is being placed.
constinit thread_local uint8_t SolveStep{};

// Places[1]: the cell of the tile being carried; Places[2]: the cell it is carried to.
// Places[0], the blank's cell when MoveBlank began, is MoveBlank's own local.
constinit thread_local CellPos Places[3]{};

// The home cell of the tile placed at step s (tile s + 1).
constexpr CellPos Home(int s) {
    return CellOfIndex(s);
}

// The last tile of row r comes in from below: T is carried to (2, n) in the row
// n = r + 1 under it, the blank to (0, n), and ten moves lift T into the corner.
bool PlaceRowEnd(int r) {
    const int n = r + 1;
    const uint8_t tile = static_cast<uint8_t>(r * 4 + 4);

    // T just under its home and the blank in the home: one move up.
    if (Table(3, n, Turn) == tile && Table(3, r, Turn) == 0) return MakeTurn(MakePos(3, n));
    // T already home.
    if (Table(3, r, Turn) == tile) return true;

    Places[2] = MakePos(2, n);
    if (!MoveTile(Places[1], Places[2])) return false;
    Places[1] = MakePos(2, n);
    Places[2] = MakePos(0, n);
    if (!MoveBlank(Places[2], Places[1])) return false;

    // Up into row r, along it, once around the block of columns 2 and 3, back and down.
    const CellPos moves[10] = {MakePos(0, r), MakePos(1, r), MakePos(2, r), MakePos(2, n),
                               MakePos(3, n), MakePos(3, r), MakePos(2, r), MakePos(1, r),
                               MakePos(0, r), MakePos(0, n)};
    for (const CellPos cell : moves)
        if (!MakeTurn(cell)) return false;
    return true;
}

// Places tiles 1 to 8 in order; false as for PlaceTile.
bool PlaceFirstRows() {
    for (SolveStep = 0; SolveStep <= 7; ++SolveStep)
        if (!PlaceTile(SolveStep)) return false;
    return true;
}

} // namespace

bool IsValidBoard(int t) {
    unsigned seen = 0;
    for (const uint8_t value : CellsOf(t)) {
        if (value > 15 || (seen & (1u << value))) return false;
        seen |= 1u << value;
    }
    return true;
}

void BuildFixed(uint8_t Step) {
    Fixed.Count = 0;
    for (int k = 0; k < Step; ++k)
        if (!AddCell(Fixed, Home(k))) return;
}

bool PlaceTile(uint8_t Step) {
    if (Step > 7) return false;
    BuildFixed(Step);
    Places[1] = FindTile(static_cast<uint8_t>(Step + 1), Turn);
    if (Step == 3 || Step == 7) return PlaceRowEnd(Step / 4);
    Places[2] = Home(Step);
    return MoveTile(Places[1], Places[2]);
}

bool Solve() {
    if (!IsValidBoard(Turn) || !IsSolvable(Turn)) return false;

    const int16_t startTurn = Turn;
    if (PlaceFirstRows() && PlayEndGame()) return true;
    // Out of room (or a way missing): the history goes back to where it was.
    Turn = startTurn;
    return false;
}

void ResetSolver() {
    SolveStep = 0;
    for (CellPos& place : Places) place = CellPos{};
    ResetWave();
    ResetTransport();
    ResetRing();
    ResetEndGame();
}
