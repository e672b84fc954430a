// SPDX-License-Identifier: MIT
#include "optimal/parallel.h"
#include "optimal/pattern_table.h"
#include "optimal/search.h"
#include "optimal/solver_tables.h"
#include "tests/optimal/boards.h"
#include "tests/optimal/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Reads the tables the preparing test built; building them here would mean they were not there.
class OptimalSearch : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Messages messages;
        std::string error;
        ASSERT_TRUE(Tables.Prepare(SLIDE15_TEST_TABLES "/ready", 1, messages.Report("test"), error))
            << error;
        EXPECT_EQ(messages.Text(), "") << "the tables were built again";
    }
    static void TearDownTestSuite() { Tables.Release(); }

    static inline SolverTables Tables;

    // The length and the replay are both needed: a longer solution would still reach the goal, and
    // wrong letters could still have the right count. The board is copied first because
    // PlayLetters moves the tiles in place.
    static void ExpectShortest(const Cells& board, int length) {
        std::string letters;
        ASSERT_TRUE(SolveOptimal(Tables, board, letters));
        EXPECT_EQ(static_cast<int>(letters.size()), length);
        Cells played = board;
        ASSERT_TRUE(PlayLetters(played, letters)) << letters;
        EXPECT_EQ(played, GoalCells) << letters;
    }
};

TEST_F(OptimalSearch, SolvesKorfsHundredInTheirShortestLengths) {
    const std::vector<Position> positions = ReadPositions(SLIDE15_KORF100);
    ASSERT_EQ(positions.size(), 100u);
    for (const Position& position : positions) {
        SCOPED_TRACE("position " + std::to_string(position.Number));
        ExpectShortest(position.Board, position.Length);
    }
}

// Every position up to maxDepth moves from the goal, by a breadth-first search of the
// board itself, with its distance.
std::vector<Position> NearPositions(int maxDepth) {
    auto pack = [](const Cells& cells) {
        uint64_t key = 0;
        for (uint8_t cell : cells) key = key << 4 | cell;
        return key;
    };
    std::unordered_map<uint64_t, int> distance{{pack(GoalCells), 0}};
    std::vector<Position> near{{0, 0, GoalCells}};
    for (std::size_t first = 0, end = 1; first < end; first = end, end = near.size())
        for (std::size_t i = first; i < end && near[i].Length < maxDepth; ++i)
            for (const char letter : {'U', 'D', 'L', 'R'}) {
                Cells moved = near[i].Board;
                if (PlayLetters(moved, std::string(1, letter)) &&
                    distance.emplace(pack(moved), near[i].Length + 1).second)
                    near.push_back({0, near[i].Length + 1, moved});
            }
    return near;
}

// Every position up to 14 moves from the goal is solved in exactly its distance.
TEST_F(OptimalSearch, SolvesEveryNearPositionInItsDistance) {
    const std::vector<Position> near = NearPositions(14);
    for (const Position& position : near) {
        ExpectShortest(position.Board, position.Length);
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_GT(near.size(), 10000u);
}

// The first solution in the order U, D, L, R of a depth-first search to each bound in
// turn, the estimate the sum of the tiles' distances from home: what the solver's
// search must find too, as its estimate is exact where this one is merely admissible.
class FirstSolution {
public:
    explicit FirstSolution(const Cells& board) : Board(board) {}

    std::string Find() {
        for (Bound = Estimate(); !Explore(0, -1); Bound += 2) {
        }
        return Letters;
    }

private:
    int Estimate() const {
        int sum = 0;
        for (int cell = 0; cell < 16; ++cell)
            if (Board[static_cast<std::size_t>(cell)] != 0)
                sum += TileDistance[Board[static_cast<std::size_t>(cell)]]
                                   [static_cast<std::size_t>(cell)];
        return sum;
    }
    bool Explore(int depth, int back) {
        if (Board == GoalCells) return true;
        if (depth + Estimate() > Bound) return false;
        const int blank =
            static_cast<int>(std::find(Board.begin(), Board.end(), 0) - Board.begin());
        for (const char letter : {'U', 'D', 'L', 'R'}) {
            const int to = blank + (letter == 'U'   ? -4
                                    : letter == 'D' ? 4
                                    : letter == 'L' ? -1
                                                    : 1);
            if (to == back) continue;
            Cells before = Board;
            if (!PlayLetters(Board, std::string(1, letter))) continue;
            Letters += letter;
            if (Explore(depth + 1, blank)) return true;
            Letters.pop_back();
            Board = before;
        }
        return false;
    }

    Cells Board;
    int Bound = 0;
    std::string Letters;
};

// A board equal to its own reflection in the main diagonal gets the first solution in
// the order of moves, though the search tries only one of each mirrored pair of moves.
TEST_F(OptimalSearch, BoardsEqualToTheirReflectionGetTheFirstSolution) {
    int mirrored = 0;
    for (const Position& position : NearPositions(18)) {
        const Cells& board = position.Board;
        bool own = true;
        for (int cell = 0; cell < 16; ++cell)
            own = own &&
                  board[ReflectCell(cell)] == ReflectTile(board[static_cast<std::size_t>(cell)]);
        if (!own || position.Length == 0) continue;
        ++mirrored;
        std::string letters;
        ASSERT_TRUE(SolveOptimal(Tables, board, letters));
        EXPECT_EQ(letters, FirstSolution(board).Find());
    }
    EXPECT_GT(mirrored, 30);
}

// Where sequences of moves as long end in the same board, the search tries the first
// of them only: the solution is still the first in the order of moves.
TEST_F(OptimalSearch, BoardsWithManyShortestSolutionsGetTheFirst) {
    const std::vector<Position> near = NearPositions(16);
    int checked = 0;
    for (std::size_t i = 0; i < near.size(); i += 101) {
        if (near[i].Length < 10) continue;
        ++checked;
        std::string letters;
        ASSERT_TRUE(SolveOptimal(Tables, near[i].Board, letters));
        EXPECT_EQ(letters, FirstSolution(near[i].Board).Find());
    }
    EXPECT_GT(checked, 1000);
}

// Threads share the tables and find the same lengths.
TEST_F(OptimalSearch, ThreadsSolveAtOnce) {
    const std::vector<Position> positions = ReadPositions(SLIDE15_KORF100);
    std::vector<int> lengths(positions.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Thread t takes every fourth position from t on: with 100 positions, thread 1 solves
            // 1, 5, up to 97. No two threads write the same element of lengths, so it needs no
            // lock.
            for (std::size_t i = t; i < positions.size(); i += 4) {
                std::string letters;
                lengths[i] = SolveOptimal(Tables, positions[i].Board, letters)
                                 ? static_cast<int>(letters.size())
                                 : -1;
            }
        });
    // The lengths are read only after every thread has ended.
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(lengths[i], positions[i].Length) << "position " << positions[i].Number;
}

// One search shared by threads finds the letters one thread finds and counts the same
// nodes, also when the system refuses some threads or all, or memory for them runs out.
TEST_F(OptimalSearch, ThreadsSharingASearchFindWhatOneThreadFinds) {
    std::vector<Position> positions = ReadPositions(SLIDE15_KORF100);
    positions.push_back(ReadPositions(SLIDE15_DEPTH80).at(3));
    int started = 0;
    const ThreadStarter everySecond = [&started](std::function<void()> work) {
        if (++started % 2 == 0) throw std::system_error(EAGAIN, std::generic_category());
        return std::thread(std::move(work));
    };
    const ThreadStarter none = [](std::function<void()>) -> std::thread {
        throw std::system_error(EAGAIN, std::generic_category());
    };
    const ThreadStarter noMemory = [](std::function<void()>) -> std::thread {
        throw std::bad_alloc();
    };
    const struct {
        int Threads;
        const ThreadStarter& Start;
    } cases[] = {{4, StartSystemThread}, {7, everySecond}, {3, none}, {3, noMemory}};
    for (const Position& position : positions) {
        SCOPED_TRACE("position " + std::to_string(position.Number));
        std::string alone;
        uint64_t aloneNodes = 0;
        ASSERT_TRUE(SolveOptimal(Tables, position.Board, alone, &aloneNodes));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.Threads) + " threads");
            std::string letters;
            uint64_t nodes = 0;
            ASSERT_TRUE(
                SolveOptimal(Tables, position.Board, letters, &nodes, nullptr, c.Threads, c.Start));
            EXPECT_EQ(letters, alone);
            EXPECT_EQ(nodes, aloneNodes);
        }
    }
    EXPECT_GT(started, 0) << "no search was long enough to share";
}

// A crew kept for many rounds, one of its threads refused, runs each round once on every
// thread it has, and the round's work ends before Run returns.
TEST(Crew, RunsEveryRoundOnceOnEachOfItsThreads) {
    int started = 0;
    const ThreadStarter refuseTheThird = [&started](std::function<void()> work) {
        if (++started == 3) throw std::system_error(EAGAIN, std::generic_category());
        return std::thread(std::move(work));
    };
    Crew crew(5, refuseTheThird);
    ASSERT_EQ(crew.Threads(), 3);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::atomic<int> running{0};
        int runs[3] = {}; // by thread, each written by its own thread alone
        crew.Run([&](int thread) {
            ++runs[thread];
            ++running;
            // The calling thread waits for the others, so that each must come.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (thread == 0 && running < 3 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            return true;
        });
        EXPECT_EQ(runs[0], 1);
        EXPECT_EQ(runs[1], 1);
        EXPECT_EQ(runs[2], 1);
    }
}

// A stop flag set from another thread ends a search of 80 moves early, with no
// answer, on one thread or several; one left unset changes none.
TEST_F(OptimalSearch, StopsWhenAskedAndOnlyThen) {
    const Position hard = ReadPositions(SLIDE15_DEPTH80).at(0);
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::atomic<bool> stop{false};
        std::thread stopper([&stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            stop = true;
        });
        std::string letters = "x";
        uint64_t nodes = 0;
        EXPECT_FALSE(SolveOptimal(Tables, hard.Board, letters, &nodes, &stop, threads));
        stopper.join();
        EXPECT_EQ(letters, "");
        EXPECT_GT(nodes, 0u);
    }

    std::atomic<bool> unset{false};
    const Position near = ReadPositions(SLIDE15_KORF100).at(0);
    std::string withFlag, without;
    ASSERT_TRUE(SolveOptimal(Tables, near.Board, withFlag, nullptr, &unset));
    ASSERT_TRUE(SolveOptimal(Tables, near.Board, without));
    EXPECT_EQ(withFlag, without);
}

// The quick tables' weaker estimate finds the same solutions, move for move.
TEST_F(OptimalSearch, QuickTablesFindTheSameSolutions) {
    QuickTables quick;
    ASSERT_TRUE(quick.Build(2));
    std::vector<Position> positions = ReadPositions(SLIDE15_KORF100);
    positions.push_back({0, 0, GoalCells});
    positions.push_back({-1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}});
    for (const Position& position : positions) {
        SCOPED_TRACE("position " + std::to_string(position.Number));
        std::string expected, letters;
        ASSERT_TRUE(SolveOptimal(Tables, position.Board, expected));
        ASSERT_TRUE(SolveOptimal(quick, position.Board, letters));
        EXPECT_EQ(letters, expected);
        EXPECT_EQ(static_cast<int>(letters.size()), position.Length);
    }
}

// A stop flag set before the build leaves no quick tables, and the search refuses.
TEST(QuickTablesBuild, StopsWhenAsked) {
    const std::atomic<bool> stop{true};
    QuickTables quick;
    EXPECT_FALSE(quick.Build(2, &stop));
    EXPECT_FALSE(quick.Ready());
    std::string letters = "x";
    EXPECT_FALSE(SolveOptimal(quick, GoalCells, letters));
    EXPECT_EQ(letters, "");
}

TEST(OptimalSearchWithoutTables, Refuses) {
    const SolverTables tables;
    // One move from the goal, so the refusal cannot come from the board being hard.
    const Cells cells = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};
    std::string letters = "x";
    EXPECT_FALSE(SolveOptimal(tables, cells, letters));
    EXPECT_EQ(letters, "");
}

} // namespace
