#include "solver/ring.h"

#include <cstring>

uint8_t Ring[8][2];

namespace {

// GoalSuccessor[a] is the tile following a in the goal cycle, 0 for tiles outside it.
struct SuccessorTable {
    uint8_t Next[16];
    constexpr SuccessorTable() : Next() {
        for (const auto& pair : GoalPairs) Next[pair[0]] = pair[1];
    }
};
constexpr SuccessorTable GoalSuccessor;

// True when (a, b) is one of the goal pairs.
bool IsGoalPair(uint8_t a, uint8_t b) {
    return a < 16 && GoalSuccessor.Next[a] == b && b != 0;
}

// Destination position of each candidate, indexed by Candidate.
constexpr uint8_t Destination[14] = {3, 4, 5, 2, 3, 4, 5, 5, 6, 7, 6, 1, 2, 3};

} // namespace

void ResetRing() {
    std::memset(Ring, 0, sizeof(Ring));
}

void ReadRing() {
    int position = 0;
    for (int place = 1; place <= 8; ++place) {
        const uint8_t value = Table(RingPlaces[place], Turn);
        if (value != 0 && position < 7) Ring[++position][0] = value;
    }
}

void RateColumn(int c, int16_t& BestRun, int16_t& PairCount) {
    int16_t run = 0;
    int16_t firstRun = 0;
    PairCount = 0;
    BestRun = -8;
    for (int k = 1; k <= 6; ++k) {
        if (IsGoalPair(Ring[k][c], Ring[k + 1][c])) {
            ++run;
            ++PairCount;
            if (k == 1) firstRun = 1;
        } else {
            if (run > BestRun) BestRun = run;
            // The run that began at position 1 ends here; keep its length for the wrap.
            if (firstRun == 1) firstRun = static_cast<int16_t>(-run);
            run = 0;
        }
    }
    // The closing pair joins the last run to the run at the front of the column.
    if (IsGoalPair(Ring[7][c], Ring[1][c])) {
        ++run;
        if (firstRun < 0) run = static_cast<int16_t>(run - firstRun);
        ++PairCount;
    }
    if (run > BestRun) BestRun = run;
}

RingRating RateRing(const int16_t& Mode) {
    int16_t bestRun0, pairCount0;
    RateColumn(0, bestRun0, pairCount0);
    if (Mode == SolvedTest) return RingRating{static_cast<int16_t>(bestRun0 == 7 ? 1 : 0), 0};

    int16_t bestRun1, pairCount1;
    RateColumn(1, bestRun1, pairCount1);
    return RingRating{static_cast<int16_t>(bestRun1 - bestRun0),
                      static_cast<int16_t>(pairCount1 - pairCount0)};
}

void BuildCandidate(uint8_t Candidate) {
    const int from = Candidate % 7 + 1;
    const int to = Destination[Candidate];
    for (int p = 1; p <= 7; ++p) Ring[p][1] = Ring[p][0];
    // The tiles between close the gap towards the place the moved tile left.
    if (to > from)
        for (int p = from; p < to; ++p) Ring[p][1] = Ring[p + 1][0];
    else
        for (int p = from; p > to; --p) Ring[p][1] = Ring[p - 1][0];
    Ring[to][1] = Ring[from][0];
}
