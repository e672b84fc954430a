// SPDX-License-Identifier: MIT
// The solver's driver: the first phase, tile by tile, then the end game.
#include "solver/solve.h"

#include "core/solvability.h"
#include "solver/rotate.h"

namespace {

// Most candidates one end game may carry out. Every solvable arrangement of rows 2
// and 3 needs at most five; an arrangement that needs more can never be finished.
constexpr uint8_t MaxEndGameCandidates = 16;

// The home cell of the tile placed at step s (tile s + 1).
constexpr CellPos Home(int s) {
    return CellOfIndex(s);
}

} // namespace

// T is carried to (2, n) in the row n = r + 1 under it, the blank to (0, n), and ten
// moves lift T into the corner.
bool Solver::PlaceRowEnd(History& history, int r) {
    const int n = r + 1;
    const uint8_t tile = static_cast<uint8_t>(r * 4 + 4);
    const int16_t Turn = history.Turn();

    // T just under its home and the blank in the home: one move up.
    if (history.Table(3, n, Turn) == tile && history.Table(3, r, Turn) == 0)
        return history.MakeTurn(MakePos(3, n));
    // T already home.
    if (history.Table(3, r, Turn) == tile) return true;

    Places[2] = MakePos(2, n);
    if (!Carrier.MoveTile(history, Places[1], Places[2])) return false;
    Places[1] = MakePos(2, n);
    Places[2] = MakePos(0, n);
    if (!Carrier.MoveBlank(history, Places[2], Places[1])) return false;

    // Up into row r, along it, once around the block of columns 2 and 3, back and down.
    const CellPos moves[10] = {MakePos(0, r), MakePos(1, r), MakePos(2, r), MakePos(2, n),
                               MakePos(3, n), MakePos(3, r), MakePos(2, r), MakePos(1, r),
                               MakePos(0, r), MakePos(0, n)};
    for (const CellPos cell : moves)
        if (!history.MakeTurn(cell)) return false;
    return true;
}

bool Solver::PlaceFirstRows(History& history) {
    for (SolveStep = 0; SolveStep <= 7; ++SolveStep)
        if (!PlaceTile(history, SolveStep)) return false;
    return true;
}

void Solver::BuildFixed(uint8_t Step) {
    PosList fixed{};
    for (int k = 0; k < Step; ++k) AddCell(fixed, Home(k));
    Carrier.SetFixed(fixed);
}

bool Solver::PlaceTile(History& history, uint8_t Step) {
    if (Step > 7) return false;
    BuildFixed(Step);
    Places[1] = history.FindTile(static_cast<uint8_t>(Step + 1), history.Turn());
    if (Step == 3 || Step == 7) return PlaceRowEnd(history, Step / 4);
    Places[2] = Home(Step);
    return Carrier.MoveTile(history, Places[1], Places[2]);
}

bool Solver::PlayEndGame(History& history) {
    EndGameCandidates = 0;
    for (;;) {
        EndGameRing.ReadRing(history);
        if (EndGameRing.TestSolved())
            return RotateRing(history, EndGameRing, 0, RotateMode::FinalTurning);

        // The ring is not the goal cycle; a board that has had its share of
        // candidates cannot reach it.
        if (EndGameCandidates == MaxEndGameCandidates) return false;

        EndGameRing.RateCandidates();
        if (!RotateRing(history, EndGameRing, EndGameRing.ChooseCandidate(), RotateMode::CarryOut))
            return false;
        ++EndGameCandidates;
    }
}

bool Solver::Solve(History& history) {
    const Board& start = history.BoardAt(history.Turn());
    if (!IsValidBoard(start) || !IsSolvable(start)) return false;

    const int16_t startTurn = history.Turn();
    if (PlaceFirstRows(history) && PlayEndGame(history)) return true;
    // Out of room (or a way missing): the history goes back to where it was.
    history.CutTo(startTurn);
    return false;
}
