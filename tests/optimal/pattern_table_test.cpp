// SPDX-License-Identifier: MIT
#include "optimal/pattern_table.h"
#include "optimal/table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The pattern's distances worked out the plain way: a search over every
// placement of its tiles with the blank in every free cell, where the blank
// moves into a free cell at no cost and swaps with a pattern tile at cost 1,
// from the tiles home and the blank in the last cell. Indexed by placement
// times 16 plus the blank's cell.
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
    return distance;
}

class BuiltTable : public testing::TestWithParam<Pattern> {};

// Every entry keeps bit 1 of the plain distance, every state has an entry of
// its own, and walking down to the goal gives the distance back, though the
// distances run far past what one bit holds. The pattern of tiles 11, 12, 14
// and 15 walls in the last cell at home; the one of tiles 1, 6 and 11 leaves
// all free cells joined; the one of tiles 1 to 4 has all of its conflicts in
// one row. The orders of 5 tiles, 120, take two words of the build's own bitmaps,
// the second in part.
TEST_P(BuiltTable, MatchesThePlainSearch) {
    const Pattern pattern = GetParam();
    const int tileCount = pattern.TileCount;
    TableMemory memory;
    ASSERT_TRUE(memory.Allocate(TableWords(tileCount)));
    ASSERT_TRUE(BuildPatternTable(pattern, memory.Words(), 3, nullptr, nullptr));
    const std::vector<int> plain = PlainDistances(pattern);
    std::vector<bool> used(TableEntries(tileCount));
    struct Sample {
        uint8_t Cells[MaxPatternTiles];
        int Blank;
        int Distance;
    };
    std::vector<Sample> sampled;
    int largest = 0;
    uint64_t states = 0;
    for (uint64_t index = 0; index < PlacementCount(tileCount); ++index) {
        uint8_t cells[MaxPatternTiles];
        UnrankPlacement(index, tileCount, cells);
        uint32_t held = 0;
        for (int i = 0; i < tileCount; ++i) held |= 1u << cells[i];
        const HeldSet set = HeldSets()[held];
        const uint32_t order = OrderIndex(cells, tileCount, held);
        uint32_t regionsSeen = 0;
        for (int blank = 0; blank < 16; ++blank) {
            if (held & (1u << blank)) continue;
            const int distance = plain[index * 16 + static_cast<uint64_t>(blank)];
            ASSERT_GE(distance, 0) << "placement " << index << ", blank " << blank;
            largest = std::max(largest, distance);
            const int region = RegionOf(set, blank);
            const uint64_t entry = EntryIndex(set, region, order, TableSlots(tileCount));
            ASSERT_LT(entry, used.size());
            ASSERT_EQ(StoredBit(memory.Words(), entry), distance >> 1 & 1)
                << "placement " << index << ", blank " << blank;
            if (regionsSeen & (1u << region)) continue;
            regionsSeen |= 1u << region;
            ASSERT_FALSE(used[entry]) << "placement " << index << ", region " << region;
            used[entry] = true;
            ++states;
            // The walk is slow under the sanitizers: a sample of placements suffices.
            if (index % 7 == 0) {
                ASSERT_EQ(PatternValue(pattern, memory.Words(), cells, blank), distance)
                    << "placement " << index << ", blank " << blank;
                if (sampled.size() < 40) {
                    Sample& sample = sampled.emplace_back();
                    std::copy(cells, cells + tileCount, sample.Cells);
                    sample.Blank = blank;
                    sample.Distance = distance;
                }
            }
        }
    }
    EXPECT_EQ(states, TableEntries(tileCount)); // no entry is left over
    EXPECT_GT(largest, 8);

    // Walked together, in several turns of walks, the samples keep their values, and a
    // walk on a table that is not the pattern's fails without disturbing the others.
    std::vector<PatternQuery> queries;
    for (const Sample& sample : sampled)
        queries.push_back({&pattern, memory.Words(), sample.Cells, sample.Blank});
    const auto farthest =
        std::max_element(sampled.begin(), sampled.end(),
                         [](const Sample& a, const Sample& b) { return a.Distance < b.Distance; });
    ASSERT_GT(farthest->Distance, 2);
    const std::vector<uint64_t> zeros(TableWords(tileCount));
    constexpr int Foreign = 5;
    queries.insert(queries.begin() + Foreign,
                   {&pattern, zeros.data(), farthest->Cells, farthest->Blank});
    std::vector<int> values(queries.size());
    PatternValues(queries.data(), static_cast<int>(queries.size()), values.data());
    EXPECT_EQ(values[Foreign], -1);
    values.erase(values.begin() + Foreign);
    for (std::size_t i = 0; i < sampled.size(); ++i)
        EXPECT_EQ(values[i], sampled[i].Distance) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(SmallPatterns, BuiltTable,
                         testing::Values(Pattern{4, {11, 12, 14, 15}}, Pattern{3, {1, 6, 11}},
                                         Pattern{4, {1, 2, 3, 4}}, Pattern{5, {3, 4, 7, 8, 12}}),
                         [](const testing::TestParamInfo<Pattern>& info) {
                             std::string name = "Tiles";
                             for (int i = 0; i < info.param.TileCount; ++i)
                                 name += "_" + std::to_string(info.param.Tiles[i]);
                             return name;
                         });

// The first slot of every set fits its 16 bits for every pattern size, and the
// solver's tables have the sizes their files are known by.
TEST(TableLayout, FitsEveryPatternSize) {
    for (int tileCount = 1; tileCount <= MaxPatternTiles; ++tileCount)
        EXPECT_LT(TableSlots(tileCount), uint64_t{1} << 16) << tileCount;
    EXPECT_EQ(TableWords(8) * 8, 178148880u);
    EXPECT_EQ(TableWords(7) * 8, 17481240u);
}

// The regions of every set are those a plain flood fill finds, numbered in the order of
// their lowest cells, and each set's slots follow those of the sets of its size before it:
// the layout of the table files.
TEST(TableLayout, NumbersTheRegionsOfEverySetByTheirLowestCells) {
    uint64_t slots[17] = {};
    for (uint32_t held = 0; held <= 0xFFFF; ++held) {
        const HeldSet set = HeldSets()[held];
        const int tileCount = CountCells(held);
        ASSERT_EQ(set.Bits >> 48, slots[tileCount]) << "set " << held;
        int regions = 0;
        int number[16];
        std::fill(std::begin(number), std::end(number), -1);
        for (int cell = 0; cell < 16; ++cell) {
            if (held & (1u << cell)) {
                ASSERT_EQ(RegionOf(set, cell), 0) << "set " << held << ", cell " << cell;
                continue;
            }
            if (number[cell] >= 0) continue;
            std::vector<int> reached = {cell};
            number[cell] = regions;
            for (std::size_t i = 0; i < reached.size(); ++i)
                for (const int8_t* next = CellNeighbours[reached[i]].Cells; *next >= 0; ++next)
                    if (!(held & (1u << *next)) && number[*next] < 0) {
                        number[*next] = regions;
                        reached.push_back(*next);
                    }
            ++regions;
        }
        for (int cell = 0; cell < 16; ++cell) {
            if (number[cell] < 0) continue;
            ASSERT_EQ(RegionOf(set, cell), number[cell]) << "set " << held << ", cell " << cell;
        }
        slots[tileCount] += static_cast<uint64_t>(regions);
    }
    for (int tileCount = 0; tileCount <= 16; ++tileCount)
        EXPECT_EQ(TableSlots(tileCount), slots[tileCount]) << tileCount;
}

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
    EXPECT_EQ(seen.Total, TableEntries(4));
    EXPECT_EQ(seen.Reached.back(), TableEntries(4));
    EXPECT_TRUE(std::is_sorted(seen.Reached.begin(), seen.Reached.end()));
}

// When the system refuses a thread, or memory for one runs out, the table is built all
// the same, on the threads started, or on the calling thread alone.
TEST(BuiltTable, IsTheSameWhenTheSystemRefusesAThread) {
    const Pattern pattern{4, {2, 3, 4, 8}};
    TableMemory expected;
    ASSERT_TRUE(expected.Allocate(TableWords(pattern.TileCount)));
    ASSERT_EQ(BuildPatternTable(pattern, expected.Words(), 1, nullptr, nullptr), 1);
    for (const bool outOfMemory : {false, true})
        for (const int allowed : {0, 1, 2}) {
            SCOPED_TRACE(allowed);
            SCOPED_TRACE(outOfMemory);
            // The system allows that many threads at once.
            std::atomic<int> running = 0;
            const ThreadStarter start = [&](std::function<void()> work) {
                if (running == allowed) {
                    if (outOfMemory) throw std::bad_alloc();
                    throw std::system_error(
                        std::make_error_code(std::errc::resource_unavailable_try_again));
                }
                ++running;
                return std::thread([&running, work] {
                    work();
                    --running;
                });
            };
            TableMemory memory;
            ASSERT_TRUE(memory.Allocate(TableWords(pattern.TileCount)));
            EXPECT_EQ(
                BuildPatternTable(pattern, memory.Words(), 4, nullptr, nullptr, nullptr, start),
                std::max(allowed, 1));
            EXPECT_TRUE(std::equal(memory.Words(), memory.Words() + TableWords(pattern.TileCount),
                                   expected.Words()));
        }
}

// A stop asked for before the build or while it runs ends it with -1.
TEST(BuiltTable, EndsWhenStopped) {
    const Pattern pattern{4, {2, 3, 4, 8}};
    TableMemory memory;
    ASSERT_TRUE(memory.Allocate(TableWords(pattern.TileCount)));
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        std::atomic<bool> stop = before;
        EXPECT_EQ(BuildPatternTable(
                      pattern, memory.Words(), 2,
                      [](uint64_t, uint64_t, void* flag) {
                          *static_cast<std::atomic<bool>*>(flag) = true;
                      },
                      &stop, &stop),
                  -1);
    }
}

// The layout stays readable while exit() runs the exit handlers, as a search
// thread may still read it when a program ends with exit().
TEST(TableLayoutDeathTest, OutlivesTheExitHandlers) {
    EXPECT_EXIT(
        {
            std::atomic<bool> reading = false;
            std::thread reader([&reading] {
                uint64_t sum = 0;
                for (uint32_t held = 0;; held = (held + 1) & 0xFFFF) {
                    sum += HeldSets()[held].Bits + TableSlots(CountCells(held));
                    reading = sum != 1;
                }
            });
            while (!reading) std::this_thread::yield();
            reader.detach();
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

} // namespace
