// SPDX-License-Identifier: MIT
// The end game: the choice of candidates, its scan order and every arrangement of the bottom rows.
#include "solver/solve.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board_helpers.h"
#include "core/solvability.h"
#include "fixture.h"
#include "solver/ring.h"

namespace {

// Checks the finishing of the last two rows, first by the ratings and the choice alone, then by
// real play. ReadRing takes in the current board, RateCandidates rates the candidates from it and
// ChooseCandidate picks from those ratings, so the three have to run in that order. The ring here
// only makes the ratings visible: PlayEndGame gets nothing but the history, and both start from
// the same board. The last test goes through every order of the eight values instead of chosen
// examples.
class EndGameTest : public StartStateTest {
protected:
    BottomRing ring;
};

// The ratings of rows 1 to 7, indexed by Candidate.
std::array<RingRating, 14> ScoresByCandidate(const ScoreTable& table) {
    std::array<RingRating, 14> scores{};
    // Both v and k count from 1 but the candidates from 0: v = 5, k = 1 lands at index 4 and v =
    // 2, k = 2 at index 8.
    for (int v = 1; v <= 7; ++v)
        for (int k = 1; k <= 2; ++k) scores[CandidateNumber(v, k)] = table.At(v, k);
    return scores;
}

TEST_F(EndGameTest, GoalRowsNeedNoMove) {
    StartAt(history, 0, GoalCells);
    ASSERT_TRUE(solver.PlayEndGame(history));
    EXPECT_EQ(history.Turn(), 0);
    EXPECT_EQ(solver.CandidatesCarriedOut(), 0);
}

TEST_F(EndGameTest, OnlyPositiveRunGainIsChosen) {
    // In ring order this is 9 10 12 15 11 14 13. Candidate 4 takes the fifth tile, 11, back over
    // two tiles, which gives the full goal cycle 9 10 11 12 15 14 13.
    StartAt(history, 0, WithBottomRows({9, 10, 0, 12, 13, 14, 11, 15}));
    ring.ReadRing(history);
    ring.RateCandidates();
    const auto scores = ScoresByCandidate(ring.Scores());
    for (int candidate = 0; candidate < 14; ++candidate) {
        if (candidate == 4) continue;
        EXPECT_LE(scores[candidate].RunGain, 0) << candidate;
    }
    // The best run grows from 3 pairs to 7 and the pair count from 4 to 7, hence gains of 4 and 3.
    EXPECT_EQ(scores[4].RunGain, 4);
    EXPECT_EQ(scores[4].PairGain, 3);
    EXPECT_EQ(ring.ChooseCandidate(), 4);

    // Tile 11 up into the blank, then the final turning slides 15 left: two moves.
    ASSERT_TRUE(solver.PlayEndGame(history));
    EXPECT_EQ(MovedCells(history, 0, history.Turn()), CellList({{2, 3}, {3, 3}}));
    EXPECT_EQ(solver.CandidatesCarriedOut(), 1);
    EXPECT_TRUE(history.IsSolved(history.Turn()));
}

TEST_F(EndGameTest, TieInPairGainGoesToTheFirstScanned) {
    // The ring reads 15 13 11 12 14 10 9, with 11 12 as its one goal pair. Candidate 8 gives 15 11
    // 12 14 10 13 9 and candidate 13 gives 15 13 9 11 12 14 10; both add the pair 13 9.
    StartAt(history, 0, WithBottomRows({15, 13, 11, 12, 9, 0, 10, 14}));
    ring.ReadRing(history);
    ring.RateCandidates();
    const auto scores = ScoresByCandidate(ring.Scores());
    // Seven places give counts from 0 to 7, so a gain is at least -7 and -8 lies below them all.
    int highestRun = -8;
    int highestPair = -8;
    for (const RingRating& rating : scores) {
        highestRun = std::max<int>(highestRun, rating.RunGain);
        highestPair = std::max<int>(highestPair, rating.PairGain);
    }
    EXPECT_EQ(highestRun, 0);
    EXPECT_EQ(highestPair, 1);
    for (int candidate = 0; candidate < 14; ++candidate)
        EXPECT_EQ(scores[candidate].PairGain == 1, candidate == 8 || candidate == 13) << candidate;
    // Candidate 13 is scanned last, after 8.
    EXPECT_EQ(ring.ChooseCandidate(), 8);
}

struct ChoiceCase {
    const char* name;
    std::array<std::pair<int, int>, 14> scores; // (RunGain, PairGain) by Candidate
    int chosen;
};

TEST_F(EndGameTest, ChoiceFollowsTheScanOrder) {
    std::array<std::pair<int, int>, 14> flat;
    flat.fill({0, -2});
    ChoiceCase cases[] = {
        {"FirstOfEqualRunGains", flat, 7},
        {"RunGainBeatsPairGain", flat, 12},
        {"AllPairGainsNegative", flat, 3},
        {"NothingBetterThanTheFirst", flat, 0},
    };
    // Candidates 7 and 1 share the highest RunGain; 7 comes first (0, 7, 1, 8, ...).
    cases[0].scores[1] = {2, 0};
    cases[0].scores[7] = {2, 0};
    // A positive RunGain wins over any PairGain.
    cases[1].scores[12] = {1, -3};
    // Candidate 2 is also scanned before 12, so being early does not help it either.
    cases[1].scores[2] = {0, 5};
    // No positive RunGain: the first of the highest PairGain, even a negative one.
    for (auto& score : cases[2].scores) score = {-1, -3};
    cases[2].scores[3] = {-1, -1};
    cases[2].scores[6] = {-1, -1};
    ScoreTable table;
    for (const ChoiceCase& c : cases) {
        // Each case overwrites all 14 entries, so nothing carries over in the shared table.
        // Candidate 12 goes to row 12 % 7 + 1 = 6, column 12 / 7 + 1 = 2.
        for (int candidate = 0; candidate < 14; ++candidate)
            table.At(candidate % 7 + 1, candidate / 7 + 1) =
                RingRating{static_cast<int16_t>(c.scores[candidate].first),
                           static_cast<int16_t>(c.scores[candidate].second)};
        EXPECT_EQ(table.ChooseCandidate(), c.chosen) << c.name;
    }
}

TEST_F(EndGameTest, EveryArrangementOfTheBottomRows) {
    // The values must start in ascending order: next_permutation stops after the last arrangement,
    // so a later start would skip the ones before it.
    std::array<int, 8> rows = {0, 9, 10, 11, 12, 13, 14, 15};
    int solvable = 0;
    int mostMoves = 0;
    int mostCandidates = 0;
    do {
        StartAt(history, 0, WithBottomRows(rows));
        if (IsSolvable(history.BoardAt(0))) {
            ++solvable;
            ASSERT_TRUE(solver.Solve(history)) << ::testing::PrintToString(rows);
            ASSERT_TRUE(history.IsSolved(history.Turn())) << ::testing::PrintToString(rows);
            for (int t = 0; t < history.Turn(); ++t) ASSERT_TRUE(IsSingleMove(history, t));
            mostMoves = std::max<int>(mostMoves, history.Turn());
            mostCandidates = std::max<int>(mostCandidates, solver.CandidatesCarriedOut());
        } else {
            // Rows that can never be finished end all the same.
            ASSERT_FALSE(solver.PlayEndGame(history)) << ::testing::PrintToString(rows);
        }
    } while (std::next_permutation(rows.begin(), rows.end()));
    // Exchanging two tiles switches a board between solvable and unsolvable, so half of the 8! =
    // 40320 arrangements can be solved.
    EXPECT_EQ(solvable, 20160);
    EXPECT_LE(mostMoves, 83);
    // One solver serves all the arrangements, so this limit holds only if its count starts over
    // with each solve.
    EXPECT_LE(mostCandidates, 5);
}

} // namespace
