// SPDX-License-Identifier: MIT
// The playback's walk along the history: the solver appends, the playback shows and cuts.
#include "ui/playback.h"

#include "core/history.h"
#include "solver/solve.h"

bool Playback::Begin() {
    ShownTurn = Turn;
    return Solve();
}

int16_t Playback::Advance() {
    return ++ShownTurn;
}

bool Playback::AtGoal() const {
    return ShownTurn == Turn;
}

void Playback::Cut() {
    Turn = ShownTurn;
}

void Playback::SolvedAt(int16_t t) {
    ShownTurn = t;
}
