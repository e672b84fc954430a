#include "solver/endgame.h"

#include <cstring>

#include "solver/rotate.h"

constinit thread_local RingRating RingScores[9][3]{};
constinit thread_local uint8_t EndGameCandidates{};

void ResetEndGame() {
    std::memset(RingScores, 0, sizeof(RingScores));
    EndGameCandidates = 0;
}

void RateCandidates() {
    for (int v = 1; v <= 7; ++v)
        for (int k = 1; k <= 2; ++k) {
            BuildCandidate(static_cast<uint8_t>((k - 1) * 7 + (v - 1)));
            RingScores[v][k] = RateRing(RateCandidate);
        }
}

uint8_t ChooseCandidate() {
    RingRating& best = RingScores[8][1];
    RingRating& found = RingScores[8][2];
    best = RingRating{-200, -200};
    found = RingRating{0, 0};

    // Scan order: row by row, column 1 before column 2; an equal value never replaces.
    for (int v = 1; v <= 7; ++v)
        for (int k = 1; k <= 2; ++k)
            if (RingScores[v][k].RunGain > best.RunGain) {
                best.RunGain = RingScores[v][k].RunGain;
                found.RunGain = static_cast<int16_t>((k - 1) * 7 + (v - 1));
            }
    if (best.RunGain > 0) return static_cast<uint8_t>(found.RunGain);

    for (int v = 1; v <= 7; ++v)
        for (int k = 1; k <= 2; ++k)
            if (RingScores[v][k].PairGain > best.PairGain) {
                best.PairGain = RingScores[v][k].PairGain;
                found.PairGain = static_cast<int16_t>((k - 1) * 7 + (v - 1));
            }
    return static_cast<uint8_t>(found.PairGain);
}

bool PlayEndGame() {
    EndGameCandidates = 0;
    for (;;) {
        ReadRing();
        RingScores[1][1] = RateRing(SolvedTest);
        if (RingScores[1][1].RunGain == 1) return RotateRing(0, FinalTurning);

        // The ring is not the goal cycle; a board that has had its share of
        // candidates cannot reach it.
        if (EndGameCandidates == MaxEndGameCandidates) return false;

        RateCandidates();
        if (!RotateRing(ChooseCandidate(), CarryOut)) return false;
        ++EndGameCandidates;
    }
}
