// SPDX-License-Identifier: MIT
#include "optimal/table.h"
#include "optimal/table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The pattern's distances worked out the plain way: a search over every
// placement of its tiles with the blank in every free cell, where the blank
// moves into a free cell at no cost and swaps with a pattern tile at cost 1,
// from the tiles home and the blank in the last cell. A placement's value is
// the least over the blank's cells.
std::vector<int> PlainDistances(const Pattern& pattern) {
    const int tiles = pattern.TileCount;
    const uint64_t count = PlacementCount(tiles);
    std::vector<int> distance(count * 16, -1);
    std::deque<uint64_t> queue;
    uint8_t home[MaxPatternTiles];
    for (int i = 0; i < tiles; ++i) home[i] = static_cast<uint8_t>(pattern.Tiles[i] - 1);
    const uint64_t start = RankPlacement(home, tiles) * 16 + 15;
    distance[start] = 0;
    queue.push_back(start);
    std::vector<bool> done(count * 16);
    while (!queue.empty()) {
        const uint64_t state = queue.front();
        queue.pop_front();
        if (done[state]) continue;
        done[state] = true;
        uint8_t cells[MaxPatternTiles];
        UnrankPlacement(state / 16, tiles, cells);
        const int blank = static_cast<int>(state % 16);
        for (const int8_t* to = CellNeighbours[blank].Cells; *to >= 0; ++to) {
            uint8_t moved[MaxPatternTiles];
            std::copy(cells, cells + tiles, moved);
            int cost = 0;
            for (int i = 0; i < tiles; ++i)
                if (moved[i] == *to) {
                    moved[i] = static_cast<uint8_t>(blank);
                    cost = 1;
                }
            const uint64_t next = RankPlacement(moved, tiles) * 16 + static_cast<uint64_t>(*to);
            const int through = distance[state] + cost;
            if (distance[next] >= 0 && distance[next] <= through) continue;
            distance[next] = through;
            if (cost == 0)
                queue.push_front(next);
            else
                queue.push_back(next);
        }
    }
    std::vector<int> least(count, -1);
    for (uint64_t state = 0; state < count * 16; ++state) {
        int& value = least[state / 16];
        if (distance[state] >= 0 && (value < 0 || distance[state] < value)) value = distance[state];
    }
    return least;
}

// The linear conflicts of the pattern's tiles, counted the plain way: in each
// row and column, the tiles of the pattern at home in it, less the largest
// subset of them in home order, found by trying every subset.
int PlainConflicts(const Pattern& pattern, const uint8_t* cells) {
    int conflicts = 0;
    for (int line = 0; line < 4; ++line)
        for (const bool column : {false, true}) {
            std::vector<std::pair<int, int>> atHome; // (place along the line, home place)
            for (int i = 0; i < pattern.TileCount; ++i) {
                const int home = pattern.Tiles[i] - 1, cell = cells[i];
                if ((column ? home % 4 : home / 4) == line &&
                    (column ? cell % 4 : cell / 4) == line)
                    atHome.push_back({column ? cell / 4 : cell % 4, column ? home / 4 : home % 4});
            }
            std::sort(atHome.begin(), atHome.end());
            const int count = static_cast<int>(atHome.size());
            int largest = 0;
            for (int subset = 0; subset < (1 << count); ++subset) {
                int last = -1, size = 0;
                bool ordered = true;
                for (int k = 0; k < count; ++k)
                    if (subset & (1 << k)) {
                        ordered = ordered && atHome[static_cast<std::size_t>(k)].second > last;
                        last = atHome[static_cast<std::size_t>(k)].second;
                        ++size;
                    }
                if (ordered) largest = std::max(largest, size);
            }
            conflicts += count - largest;
        }
    return conflicts;
}

class BuiltTable : public testing::TestWithParam<Pattern> {};

// Every entry is half the excess of the plain distance over the Manhattan
// distance, less the linear conflicts (never more than that half), cut to what
// 2 bits hold. The pattern of tiles 11, 12, 14 and 15 walls in the last cell at
// home; the one of tiles 1, 6 and 11 leaves all free cells joined and has no
// conflicts; the one of tiles 1 to 4 has all of its conflicts in one row.
TEST_P(BuiltTable, MatchesThePlainSearch) {
    const Pattern pattern = GetParam();
    TableMemory memory;
    ASSERT_TRUE(memory.Allocate(TableWords(pattern.TileCount)));
    ASSERT_TRUE(BuildPatternTable(pattern, memory.Words(), 3, nullptr, nullptr));
    const std::vector<int> plain = PlainDistances(pattern);
    int largest = 0, conflicted = 0;
    for (uint64_t index = 0; index < PlacementCount(pattern.TileCount); ++index) {
        uint8_t cells[MaxPatternTiles];
        UnrankPlacement(index, pattern.TileCount, cells);
        int manhattan = 0;
        for (int i = 0; i < pattern.TileCount; ++i)
            manhattan += TileDistance[pattern.Tiles[i]][cells[i]];
        ASSERT_GE(plain[index], manhattan);
        ASSERT_EQ((plain[index] - manhattan) % 2, 0);
        const int conflicts = PlainConflicts(pattern, cells);
        const int beyond = (plain[index] - manhattan) / 2 - conflicts;
        ASSERT_GE(beyond, 0) << "placement " << index;
        largest = std::max(largest, beyond);
        conflicted += conflicts > 0;
        ASSERT_EQ(StoredExcess(memory.Words(), index), std::min(beyond, MaxStoredExcess))
            << "placement " << index;
    }
    EXPECT_GT(largest, 0);
    // Conflicts need two tiles with a home row or column in common.
    bool shareLine = false;
    for (int i = 0; i < pattern.TileCount; ++i)
        for (int j = 0; j < i; ++j) {
            const int a = pattern.Tiles[i] - 1, b = pattern.Tiles[j] - 1;
            shareLine = shareLine || a / 4 == b / 4 || a % 4 == b % 4;
        }
    EXPECT_EQ(conflicted > 0, shareLine);
}

INSTANTIATE_TEST_SUITE_P(SmallPatterns, BuiltTable,
                         testing::Values(Pattern{4, {11, 12, 14, 15}}, Pattern{3, {1, 6, 11}},
                                         Pattern{4, {1, 2, 3, 4}}),
                         [](const testing::TestParamInfo<Pattern>& info) {
                             std::string name = "Tiles";
                             for (int i = 0; i < info.param.TileCount; ++i)
                                 name += "_" + std::to_string(info.param.Tiles[i]);
                             return name;
                         });

// Progress is reported, ends at the whole count and never goes back.
TEST(BuiltTable, ReportsProgressUpToTheWhole) {
    const Pattern pattern{4, {2, 3, 4, 8}};
    TableMemory memory;
    ASSERT_TRUE(memory.Allocate(TableWords(pattern.TileCount)));
    struct Seen {
        std::vector<uint64_t> Reached;
        uint64_t Total = 0;
    } seen;
    ASSERT_TRUE(BuildPatternTable(
        pattern, memory.Words(), 2,
        [](uint64_t reached, uint64_t total, void* context) {
            auto& s = *static_cast<Seen*>(context);
            s.Reached.push_back(reached);
            s.Total = total;
        },
        &seen));
    ASSERT_FALSE(seen.Reached.empty());
    EXPECT_EQ(seen.Total, PlacementCount(4));
    EXPECT_EQ(seen.Reached.back(), PlacementCount(4));
    EXPECT_TRUE(std::is_sorted(seen.Reached.begin(), seen.Reached.end()));
}

// When the system refuses a thread the table is built all the same, on the threads
// started, or on the calling thread alone.
TEST(BuiltTable, IsTheSameWhenTheSystemRefusesAThread) {
    const Pattern pattern{4, {2, 3, 4, 8}};
    TableMemory expected;
    ASSERT_TRUE(expected.Allocate(TableWords(pattern.TileCount)));
    ASSERT_EQ(BuildPatternTable(pattern, expected.Words(), 1, nullptr, nullptr), 1);
    for (const int allowed : {0, 1, 2}) {
        SCOPED_TRACE(allowed);
        // The system allows that many threads at once.
        std::atomic<int> running = 0;
        const ThreadStarter start = [&](std::function<void()> work) {
            if (running == allowed)
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            ++running;
            return std::thread([&running, work] {
                work();
                --running;
            });
        };
        TableMemory memory;
        ASSERT_TRUE(memory.Allocate(TableWords(pattern.TileCount)));
        EXPECT_EQ(BuildPatternTable(pattern, memory.Words(), 4, nullptr, nullptr, start),
                  std::max(allowed, 1));
        EXPECT_TRUE(std::equal(memory.Words(), memory.Words() + TableWords(pattern.TileCount),
                               expected.Words()));
    }
}

} // namespace
