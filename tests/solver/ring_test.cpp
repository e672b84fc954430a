// SPDX-License-Identifier: MIT
// The ring: reading rows 2 and 3, rating columns and building the fourteen candidates.
#include "solver/ring.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board_helpers.h"
#include "fixture.h"

namespace {

using Column = std::array<int, 7>;

Column ReadColumn(const BottomRing& ring, int c) {
    Column tiles{};
    for (int p = 1; p <= 7; ++p) tiles[p - 1] = ring.At(p, c);
    return tiles;
}

class RingTest : public StartStateTest {
protected:
    // Reads `tiles` into column 0 from a board whose ring holds them at places 1 to 7,
    // the blank at place 8.
    void WriteColumn(const Column& tiles) {
        StartAt(history, 0,
                WithBottomRows(
                    {tiles[0], tiles[1], tiles[2], tiles[3], 0, tiles[6], tiles[5], tiles[4]}));
        ring.ReadRing(history);
        ASSERT_EQ(ReadColumn(ring, 0), tiles);
    }

    BottomRing ring;
};

TEST_F(RingTest, ReadsRowsTwoAndThreeInRingOrder) {
    StartAt(history, 0, WithBottomRows({9, 10, 0, 12, 13, 14, 11, 15}));
    ring.ReadRing(history);
    EXPECT_EQ(ReadColumn(ring, 0), (Column{9, 10, 12, 15, 11, 14, 13}));
    StartAt(history, 0, WithBottomRows({0, 15, 14, 13, 12, 11, 10, 9}));
    ring.ReadRing(history);
    EXPECT_EQ(ReadColumn(ring, 0), (Column{15, 14, 13, 9, 10, 11, 12}));
}

// Both numbers count pairs of neighbours, not tiles, and the last tile is also a neighbour of the
// first. In 9 10 12 15 11 14 13 the goal pairs are 9-10, 12-15, 14-13 and the closing 13-9. That
// makes four pairs, and the longest run is 14 13 9 10 with three.
struct ColumnCase {
    Column tiles;
    int bestRun;
    int pairCount;
};

TEST_F(RingTest, RatesColumns) {
    const ColumnCase cases[] = {
        {{9, 10, 12, 15, 11, 14, 13}, 3, 4},
        // The run 12 15 14 13 9 goes through the closing pair.
        {{14, 13, 9, 11, 10, 12, 15}, 4, 4},
        // The front run does not join the back one when the closing pair is no goal pair.
        {{9, 10, 11, 12, 13, 15, 14}, 3, 4},
        {{12, 15, 14, 13, 9, 10, 11}, 7, 7},
        {{9, 10, 11, 12, 15, 14, 13}, 7, 7},
        {{9, 11, 13, 10, 12, 14, 15}, 0, 0},
        {{10, 11, 13, 15, 14, 12, 9}, 2, 3},
    };
    for (const ColumnCase& c : cases) {
        WriteColumn(c.tiles);
        const ColumnRating rating = ring.RateColumn(0);
        EXPECT_EQ(rating.BestRun, c.bestRun) << ::testing::PrintToString(c.tiles);
        EXPECT_EQ(rating.PairCount, c.pairCount) << ::testing::PrintToString(c.tiles);
    }
}

// The longest cyclic run of goal pairs, counted from every start position.
int LongestCyclicRun(const Column& tiles) {
    // The order within a pair matters: 15 followed by 14 is a goal pair, 14 followed by 15 is not.
    const auto isGoal = [](int a, int b) {
        for (const auto& pair : GoalPairs)
            if (pair[0] == a && pair[1] == b) return true;
        return false;
    };
    int best = 0;
    for (int start = 0; start < 7; ++start) {
        // The limit of 7 ends the count when the column is the full goal cycle, which would
        // otherwise run round for ever.
        int run = 0;
        while (run < 7 && isGoal(tiles[(start + run) % 7], tiles[(start + run + 1) % 7])) ++run;
        best = std::max(best, run);
    }
    return best;
}

TEST_F(RingTest, BestRunIsTheLongestCyclicRunForEveryColumn) {
    Column tiles = {9, 10, 11, 12, 13, 14, 15};
    do {
        WriteColumn(tiles);
        ASSERT_EQ(ring.RateColumn(0).BestRun, LongestCyclicRun(tiles))
            << ::testing::PrintToString(tiles);
        // Column 1 is rated the same way; a candidate of this column is another column.
        ring.BuildCandidate(0);
        ASSERT_EQ(ring.RateColumn(1).BestRun, LongestCyclicRun(ReadColumn(ring, 1)))
            << ::testing::PrintToString(tiles);
    } while (std::next_permutation(tiles.begin(), tiles.end()));
}

TEST_F(RingTest, SolvedTestFindsTurningsOfTheGoalCycle) {
    WriteColumn({12, 15, 14, 13, 9, 10, 11});
    RingRating rating = ring.RateRing(RateMode::SolvedTest);
    EXPECT_EQ(rating.RunGain, 1);
    EXPECT_EQ(rating.PairGain, 0);
    EXPECT_TRUE(ring.TestSolved());
    WriteColumn({9, 10, 11, 12, 15, 13, 14});
    rating = ring.RateRing(RateMode::SolvedTest);
    EXPECT_EQ(rating.RunGain, 0);
    EXPECT_EQ(rating.PairGain, 0);
    EXPECT_FALSE(ring.TestSolved());
}

TEST_F(RingTest, BuildsEveryCandidate) {
    // Position p of column 0 holds tile 8 + p, so each tile names the place it came from.
    const Column expected[14] = {
        {10, 11, 9, 12, 13, 14, 15}, {9, 11, 12, 10, 13, 14, 15}, {9, 10, 12, 13, 11, 14, 15},
        {9, 12, 10, 11, 13, 14, 15}, {9, 10, 13, 11, 12, 14, 15}, {9, 10, 11, 14, 12, 13, 15},
        {9, 10, 11, 12, 15, 13, 14}, {10, 11, 12, 13, 9, 14, 15}, {9, 11, 12, 13, 14, 10, 15},
        {9, 10, 12, 13, 14, 15, 11}, {9, 10, 11, 13, 14, 12, 15}, {13, 9, 10, 11, 12, 14, 15},
        {9, 14, 10, 11, 12, 13, 15}, {9, 10, 15, 11, 12, 13, 14}};
    const Column start = {9, 10, 11, 12, 13, 14, 15};
    for (uint8_t candidate = 0; candidate < 14; ++candidate) {
        WriteColumn(start);
        ring.BuildCandidate(candidate);
        EXPECT_EQ(ReadColumn(ring, 1), expected[candidate]) << int(candidate);
        EXPECT_EQ(ReadColumn(ring, 0), start);
    }
}

TEST_F(RingTest, RatesACandidateAgainstTheRing) {
    WriteColumn({9, 10, 12, 15, 11, 14, 13});
    ring.BuildCandidate(4);
    EXPECT_EQ(ReadColumn(ring, 1), (Column{9, 10, 11, 12, 15, 14, 13}));
    const RingRating rating = ring.RateRing(RateMode::Candidate);
    EXPECT_EQ(rating.RunGain, 4);
    EXPECT_EQ(rating.PairGain, 3);
}

} // namespace
