// SPDX-License-Identifier: MIT
#include "optimal/pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every index of a small pattern names a placement of distinct cells whose
// index is the same one back: the numbering is a one-to-one map onto 0..count-1.
TEST(Placement, EveryIndexOfThreeTilesRoundTrips) {
    std::vector<bool> seen(PlacementCount(3));
    for (uint64_t index = 0; index < PlacementCount(3); ++index) {
        uint8_t cells[3];
        UnrankPlacement(index, 3, cells);
        ASSERT_TRUE(cells[0] < 16 && cells[1] < 16 && cells[2] < 16);
        ASSERT_TRUE(cells[0] != cells[1] && cells[0] != cells[2] && cells[1] != cells[2]);
        ASSERT_EQ(RankPlacement(cells, 3), index);
    }
}

TEST(Placement, EightTilesRoundTripAtTheEndsAndAtRandom) {
    std::mt19937_64 random(15);
    std::vector<uint64_t> indices = {0, 1, PlacementCount(8) - 1};
    for (int i = 0; i < 1000; ++i) indices.push_back(random() % PlacementCount(8));
    for (uint64_t index : indices) {
        uint8_t cells[8];
        UnrankPlacement(index, 8, cells);
        EXPECT_EQ(RankPlacement(cells, 8), index);
    }
    const uint8_t last[8] = {15, 14, 13, 12, 11, 10, 9, 8};
    EXPECT_EQ(RankPlacement(last, 8), PlacementCount(8) - 1);
}

TEST(Reflection, KeepsTheGoalAndUndoesItself) {
    for (int cell = 0; cell < 16; ++cell) {
        const int tile = cell == 15 ? 0 : cell + 1; // the goal's tile in cell
        EXPECT_EQ(ReflectTile(tile) == 0 ? 15 : ReflectTile(tile) - 1, ReflectCell(cell));
        EXPECT_EQ(ReflectCell(ReflectCell(cell)), cell);
    }
    for (int tile = 0; tile < 16; ++tile) EXPECT_EQ(ReflectTile(ReflectTile(tile)), tile);
    EXPECT_EQ(ReflectTile(2), 5); // tile 2 sits at (1, 0); (0, 1) is tile 5's home
}

} // namespace
