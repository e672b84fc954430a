// SPDX-License-Identifier: MIT
// The bottom-row ring: rows 2 and 3 read as one closed loop of eight places, the
// goal cycle of their tiles, the rating of a tile order against it and the fourteen
// candidate shifts of one tile. The ring itself is Solver::Ring.
#pragma once

#include <cstdint>

// The seven (tile, successor) pairs of the goal cycle 9 10 11 12 15 14 13.
inline constexpr uint8_t GoalPairs[7][2] = {{9, 10},  {10, 11}, {11, 12}, {12, 15},
                                            {15, 14}, {14, 13}, {13, 9}};

// The number (0 to 13) of the candidate that moves the tile at position Row (1 to 7)
// by its shift in Column (1 or 2).
constexpr uint8_t CandidateNumber(int Row, int Column) {
    return static_cast<uint8_t>((Column - 1) * 7 + (Row - 1));
}

// A rating: for a candidate, its gain in best run and in goal pairs over column 0;
// for the solved test, RunGain 1 when column 0 is a turning of the goal cycle.
struct RingRating {
    int16_t RunGain;
    int16_t PairGain;
};

// What RateRing rates: the candidate in column 1 against column 0, or column 0 alone
// against the goal cycle.
enum class RateMode { Candidate, SolvedTest };

// The rating of one column: its longest cyclic run of goal pairs and how many of its
// seven neighbour pairs are goal pairs.
struct ColumnRating {
    int16_t BestRun;
    int16_t PairCount;
};
