// SPDX-License-Identifier: MIT
// The end game: finishes rows 2 and 3 once tiles 1 to 8 are placed, by rating the
// fourteen candidate shifts of the ring, carrying out the best one, and repeating
// until the ring is the goal cycle; a final turning then gives the goal position.
#pragma once

#include <cstdint>

#include "solver/ring.h"

// RingScores[v][k]: rating of the candidate of row v (1 to 7) and column k (1, 2).
// Row 8 is the choice's working row: [8][1] the highest gains so far, [8][2] the
// candidates at which they were found. [1][1] holds the solved test's result until
// the first candidate's rating replaces it. Row 0 and column 0 are unused.
extern constinit thread_local RingRating RingScores[9][3];

// Number of candidates the last end game carried out.
extern constinit thread_local uint8_t EndGameCandidates;

// Rates all fourteen candidates of column 0 of Ring into RingScores rows 1 to 7.
void RateCandidates();

// The candidate chosen from RingScores rows 1 to 7: the first of the highest
// RunGain when that is positive, else the first of the highest PairGain.
uint8_t ChooseCandidate();

// Runs the end game on board Turn (tiles 1 to 8 in place). Returns false when the
// arrangement cannot be finished or the history refuses a move.
bool PlayEndGame();

// Clears RingScores and EndGameCandidates to their contents at program start.
void ResetEndGame();
