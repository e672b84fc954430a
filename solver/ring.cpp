// SPDX-License-Identifier: MIT
// Reading the ring, rating its columns, building the candidates and choosing one.
#include "solver/ring.h"

namespace {

// The ring order, places 1 to 8 stored from index 0: row 2 left to right, then row 3
// right to left.
constexpr CellPos RingPlaces[8] = {MakePos(0, 2), MakePos(1, 2), MakePos(2, 2), MakePos(3, 2),
                                   MakePos(3, 3), MakePos(2, 3), MakePos(1, 3), MakePos(0, 3)};

// GoalSuccessor.Next[a] is the tile following a in the goal cycle, 0 for any other value.
struct SuccessorTable {
    uint8_t Next[256];
    constexpr SuccessorTable() : Next() {
        for (const auto& pair : GoalPairs) Next[pair[0]] = pair[1];
    }
};
constexpr SuccessorTable GoalSuccessor;

// 1 when (a, b) is one of the goal pairs, else 0.
unsigned IsGoalPair(uint8_t a, uint8_t b) {
    return static_cast<unsigned>(GoalSuccessor.Next[a] == b) & static_cast<unsigned>(b != 0);
}

// A column's rating depends only on which of its seven neighbour pairs are goal
// pairs: bit k - 1 of the match mask stands for the pair at positions k and k + 1,
// bit 6 for the closing pair 7 and 1. The rating of every mask is worked out
// beforehand by the rating procedure itself.
constexpr ColumnRating RateMatches(unsigned matches) {
    int16_t run = 0;
    int16_t firstRun = 0;
    ColumnRating rating{-8, 0};
    for (int k = 1; k <= 6; ++k) {
        if (matches & (1u << (k - 1))) {
            ++run;
            ++rating.PairCount;
            if (k == 1) firstRun = 1;
        } else {
            if (run > rating.BestRun) rating.BestRun = run;
            // The run that began at position 1 ends here; keep its length for the wrap.
            if (firstRun == 1) firstRun = static_cast<int16_t>(-run);
            run = 0;
        }
    }
    // A closing goal pair joins the last run to the run at the front of the column.
    if (matches & (1u << 6)) {
        ++run;
        if (firstRun < 0) run = static_cast<int16_t>(run - firstRun);
        ++rating.PairCount;
    }
    if (run > rating.BestRun) rating.BestRun = run;
    return rating;
}

struct RatingTable {
    ColumnRating Of[128];
    constexpr RatingTable() : Of() {
        for (unsigned matches = 0; matches < 128; ++matches) Of[matches] = RateMatches(matches);
    }
};
constexpr RatingTable Ratings;

// Destination position of each candidate, indexed by Candidate.
constexpr uint8_t Destination[14] = {3, 4, 5, 2, 3, 4, 5, 5, 6, 7, 6, 1, 2, 3};

} // namespace

void BottomRing::ReadRing(const History& history) {
    int position = 0;
    for (const CellPos place : RingPlaces) {
        const uint8_t value = history.Table(place, history.Turn());
        if (value != 0 && position < 7) Slot(++position, 0) = value;
    }
}

ColumnRating BottomRing::RateColumn(int c) const {
    unsigned matches = IsGoalPair(At(7, c), At(1, c)) << 6;
    for (int k = 1; k <= 6; ++k) matches |= IsGoalPair(At(k, c), At(k + 1, c)) << (k - 1);
    return Ratings.Of[matches];
}

RingRating BottomRing::RateRing(RateMode Mode) const {
    const ColumnRating ring = RateColumn(0);
    if (Mode == RateMode::SolvedTest) return RingRating{static_cast<int16_t>(ring.BestRun == 7), 0};

    const ColumnRating candidate = RateColumn(1);
    return RingRating{static_cast<int16_t>(candidate.BestRun - ring.BestRun),
                      static_cast<int16_t>(candidate.PairCount - ring.PairCount)};
}

void BottomRing::BuildCandidate(uint8_t Candidate) {
    const int from = Candidate % 7 + 1;
    const int to = Destination[Candidate];
    for (int p = 1; p <= 7; ++p) Slot(p, 1) = At(p, 0);
    // The tiles between close the gap towards the place the moved tile left.
    if (to > from)
        for (int p = from; p < to; ++p) Slot(p, 1) = At(p + 1, 0);
    else
        for (int p = from; p > to; --p) Slot(p, 1) = At(p - 1, 0);
    Slot(to, 1) = At(from, 0);
}

bool BottomRing::TestSolved() {
    RingRating& solvedTest = RingScores.At(1, 1);
    solvedTest = RateRing(RateMode::SolvedTest);
    return solvedTest.RunGain == 1;
}

void BottomRing::RateCandidates() {
    for (int v = 1; v <= 7; ++v)
        for (int k = 1; k <= 2; ++k) {
            BuildCandidate(CandidateNumber(v, k));
            RingScores.At(v, k) = RateRing(RateMode::Candidate);
        }
}

// Row by row and column 1 before column 2; an equal value never replaces. The highest
// lands in At(8, 1), the candidate that holds it in At(8, 2), both in the field of that gain.
void ScoreTable::ScanFor(int16_t RingRating::*gain) {
    RingRating& highest = At(8, 1);
    RingRating& foundAt = At(8, 2);
    for (int v = 1; v <= 7; ++v)
        for (int k = 1; k <= 2; ++k)
            if (At(v, k).*gain > highest.*gain) {
                highest.*gain = At(v, k).*gain;
                foundAt.*gain = CandidateNumber(v, k);
            }
}

uint8_t ScoreTable::ChooseCandidate() {
    RingRating& highest = At(8, 1);
    RingRating& foundAt = At(8, 2);
    highest = RingRating{-200, -200};
    foundAt = RingRating{0, 0};

    ScanFor(&RingRating::RunGain);
    if (highest.RunGain > 0) return static_cast<uint8_t>(foundAt.RunGain);
    ScanFor(&RingRating::PairGain);
    return static_cast<uint8_t>(foundAt.PairGain);
}
