// SPDX-License-Identifier: MIT
// The playback of the automatic solution: the whole solution appended to the history at
// once, then shown one turn after the other up to the goal, or cut short where it stands.
#pragma once

#include <cstdint>
#include <string_view>

class History;
class Solver;

class Playback {
public:
    // Appends the solver's solution of board Turn to the history and shows from board Turn
    // on; false, with Turn and boards 0 to Turn as they were, when the solution does not fit.
    bool Begin(History& history, Solver& solver);
    // The same with a solution given as the blank's moves, U, D, L and R.
    bool Begin(History& history, std::string_view letters);
    // Shows one turn more and returns it.
    int16_t Advance();
    // The last turn of the solution, the goal, is shown.
    bool AtGoal(const History& history) const;
    // The turns not shown yet leave the history: Turn becomes the turn shown.
    void Cut(History& history) const;
    // The player reached the goal at turn t; nothing is played.
    void SolvedAt(int16_t t);

    // The turn shown last, or the turn at which the player solved the puzzle.
    int16_t Shown() const { return ShownTurn; }

private:
    int16_t ShownTurn = 0;
};
