// SPDX-License-Identifier: MIT
// The playback's walk along the history: the solver appends, the playback shows and cuts.
#include "game/playback.h"

#include "core/history.h"
#include "core/moves.h"
#include "solver/solve.h"

// Keeps a cursor, ShownTurn, into a history that holds the whole solution: Begin sets it before
// appending, Advance steps it, and AtGoal compares it with the history's current turn.
bool Playback::Begin(History& history, Solver& solver) {
    ShownTurn = history.Turn();
    return solver.Solve(history);
}

bool Playback::Begin(History& history, std::string_view letters) {
    ShownTurn = history.Turn();
    for (const char letter : letters) {
        if (history.MakeTurn(CellAfter(history.FindBlank(history.Turn()), letter))) continue;
        // ShownTurn still holds the starting turn, so cutting to it drops the moves appended
        // before the refused one.
        history.CutTo(ShownTurn);
        return false;
    }
    return true;
}

int16_t Playback::Advance() {
    return ++ShownTurn;
}

bool Playback::AtGoal(const History& history) const {
    return ShownTurn == history.Turn();
}

void Playback::Cut(History& history) const {
    history.CutTo(ShownTurn);
}

void Playback::SolvedAt(int16_t t) {
    ShownTurn = t;
}
