// SPDX-License-Identifier: MIT
// The playback's walk along the history: the solver appends, the playback shows and cuts.
#include "game/playback.h"

#include "core/history.h"
#include "solver/solve.h"

bool Playback::Begin(History& history, Solver& solver) {
    ShownTurn = history.Turn();
    return solver.Solve(history);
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
