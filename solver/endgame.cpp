// SPDX-License-Identifier: MIT
// The end game's loop: solved test, ratings, choice and one rotation per iteration.
#include "solver/solve.h"

namespace {

// Most candidates one end game may carry out. Every solvable arrangement of rows 2
// and 3 needs at most five; an arrangement that needs more can never be finished.
constexpr uint8_t MaxEndGameCandidates = 16;

} // namespace

// Row by row and column 1 before column 2; an equal value never replaces. The highest
// lands in `highest`, the candidate that holds it in `foundAt`, both in the field of that gain.
void Solver::ScanFor(int16_t RingRating::*gain, RingRating& highest, RingRating& foundAt) const {
    for (int v = 1; v <= 7; ++v)
        for (int k = 1; k <= 2; ++k)
            if (RingScores[v][k].*gain > highest.*gain) {
                highest.*gain = RingScores[v][k].*gain;
                foundAt.*gain = CandidateNumber(v, k);
            }
}

void Solver::RateCandidates() {
    for (int v = 1; v <= 7; ++v)
        for (int k = 1; k <= 2; ++k) {
            BuildCandidate(CandidateNumber(v, k));
            RingScores[v][k] = RateRing(RateMode::Candidate);
        }
}

uint8_t Solver::ChooseCandidate() {
    RingRating& highest = RingScores[8][1];
    RingRating& foundAt = RingScores[8][2];
    highest = RingRating{-200, -200};
    foundAt = RingRating{0, 0};

    ScanFor(&RingRating::RunGain, highest, foundAt);
    if (highest.RunGain > 0) return static_cast<uint8_t>(foundAt.RunGain);
    ScanFor(&RingRating::PairGain, highest, foundAt);
    return static_cast<uint8_t>(foundAt.PairGain);
}

bool Solver::PlayEndGame(History& history) {
    RingRating& solvedTest = RingScores[1][1];
    EndGameCandidates = 0;
    for (;;) {
        ReadRing(history);
        solvedTest = RateRing(RateMode::SolvedTest);
        if (solvedTest.RunGain == 1) return RotateRing(history, 0, RotateMode::FinalTurning);

        // The ring is not the goal cycle; a board that has had its share of
        // candidates cannot reach it.
        if (EndGameCandidates == MaxEndGameCandidates) return false;

        RateCandidates();
        if (!RotateRing(history, ChooseCandidate(), RotateMode::CarryOut)) return false;
        ++EndGameCandidates;
    }
}
