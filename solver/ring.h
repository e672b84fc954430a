// SPDX-License-Identifier: MIT
// The bottom-row ring: rows 2 and 3 read as one closed loop of eight places, the
// goal cycle of their tiles, the rating of a tile order against it, the fourteen
// candidate shifts of one tile and the choice among them.
#pragma once

#include <cstdint>

#include "core/history.h"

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

// The ratings of one round of candidates and the choice's working row: At(v, k), v 1 to
// 7 and k 1 or 2, rates the candidate of row v and column k; row 8 is the working row,
// At(8, 1) the highest gains so far and At(8, 2) the candidates at which they were found.
class ScoreTable {
public:
    RingRating& At(int Row, int Column) { return Scores[Row - 1][Column - 1]; }
    const RingRating& At(int Row, int Column) const { return Scores[Row - 1][Column - 1]; }

    // The candidate chosen from rows 1 to 7: the first of the highest RunGain when that
    // is positive, else the first of the highest PairGain, scanning row by row and
    // column 1 before column 2.
    uint8_t ChooseCandidate();

private:
    // One scan of rows 1 to 7 for the highest value of one gain, into row 8.
    void ScanFor(int16_t RingRating::*gain);

    RingRating Scores[8][2]{};
};

// The ring and its ratings. Ring(p, c), positions p 1 to 7: column 0 is the current
// ring, the seven tiles in ring order with the blank left out; column 1 is the candidate
// being rated. Each procedure sets up what it reads, so no earlier board changes a rating.
class BottomRing {
public:
    // Reads the tiles of board Turn in ring order into column 0.
    void ReadRing(const History& history);

    // Ring(p, c): the tile at position p (1 to 7) of column c (0 or 1).
    uint8_t At(int Position, int Column) const { return Ring[Position - 1][Column]; }

    // Rates column c (0 or 1).
    ColumnRating RateColumn(int c) const;

    // Rates the candidate, or tests column 0 for the goal cycle.
    RingRating RateRing(RateMode Mode) const;

    // Writes candidate Candidate (0 to 13) of column 0 into column 1: the tile at
    // position Candidate mod 7 + 1 moved to its destination, the tiles between closing up.
    void BuildCandidate(uint8_t Candidate);

    // The solved test, kept in RingScores(1, 1) until the first candidate's rating
    // replaces it: true when column 0 is a turning of the goal cycle.
    bool TestSolved();

    // Rates all fourteen candidates of column 0 into RingScores rows 1 to 7.
    void RateCandidates();

    // The candidate chosen from the ratings of RateCandidates.
    uint8_t ChooseCandidate() { return RingScores.ChooseCandidate(); }

    const ScoreTable& Scores() const { return RingScores; }

private:
    uint8_t& Slot(int Position, int Column) { return Ring[Position - 1][Column]; }

    uint8_t Ring[7][2]{};
    ScoreTable RingScores;
};
