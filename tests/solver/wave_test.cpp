// SPDX-License-Identifier: MIT
// The wave path finder: known ways, the predecessor choice and a plain flood to compare.
#include "solver/wave.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board_helpers.h"
#include "draws.h"

namespace {

class WaveTest : public ::testing::Test {
protected:
    WaveFinder finder;
};

PosList Walls(const std::vector<CellPos>& cells) {
    PosList list{};
    for (const CellPos cell : cells) EXPECT_TRUE(AddCell(list, cell));
    return list;
}

std::vector<CellPos> WayCells(const PosList& way) {
    return std::vector<CellPos>(way.Items, way.Items + way.Count + 1);
}

struct WayCase {
    const char* name;
    std::vector<CellPos> walls;
    CellPos from;
    CellPos to;
    std::vector<CellPos> way;
    friend void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }
};

class FindWayTest : public WaveTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(FindWayTest, FindsTheWay) {
    const WayCase& c = GetParam();
    const PosList way = finder.FindWay(c.from, c.to, Walls(c.walls));
    EXPECT_EQ(way.Count, c.way.size() - 1);
    EXPECT_EQ(WayCells(way), c.way);
    EXPECT_TRUE(WayEndsAt(way, c.to));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FindWayTest,
    ::testing::Values(
        WayCase{"SameCell", {}, MakePos(2, 1), MakePos(2, 1), CellList({{2, 1}})},
        WayCase{"Neighbour", {}, MakePos(2, 1), MakePos(2, 2), CellList({{2, 1}, {2, 2}})},
        WayCase{"Straight",
                {},
                MakePos(0, 0),
                MakePos(3, 0),
                CellList({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
        WayCase{"StaircaseBendsWin",
                {},
                MakePos(0, 0),
                MakePos(2, 2),
                CellList({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}})},
        WayCase{"CornerToCorner",
                {},
                MakePos(0, 0),
                MakePos(3, 3),
                CellList({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}})},
        WayCase{"CornerToCornerBack",
                {},
                MakePos(3, 3),
                MakePos(0, 0),
                CellList({{3, 3}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 0}, {0, 0}})},
        WayCase{"AroundAWall", CellList({{1, 0}, {1, 1}, {1, 2}}), MakePos(0, 1), MakePos(2, 1),
                CellList({{0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {2, 2}, {2, 1}})},
        WayCase{"BendingPredecessorPreferred", CellList({{0, 0}, {1, 0}, {1, 1}}), MakePos(3, 3),
                MakePos(0, 1), CellList({{3, 3}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}})},
        WayCase{"WallOnTheStartIgnored", CellList({{0, 0}, {1, 0}, {1, 1}, {3, 3}}), MakePos(3, 3),
                MakePos(0, 1), CellList({{3, 3}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}})}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return info.param.name; });

TEST_F(WaveTest, RepeatedCallGivesTheSameWay) {
    const PosList walls = Walls(CellList({{1, 0}, {1, 1}, {1, 2}}));
    const PosList first = finder.FindWay(MakePos(0, 1), MakePos(2, 1), walls);
    // A different flood in between must leave nothing behind.
    finder.FindWay(MakePos(3, 3), MakePos(0, 0), Walls({}));
    const PosList second = finder.FindWay(MakePos(0, 1), MakePos(2, 1), walls);
    EXPECT_EQ(WayCells(first), WayCells(second));
}

TEST_F(WaveTest, UnreachableCellGivesNoWay) {
    // (0, 0) is shut in by its two neighbours.
    const PosList walls = Walls(CellList({{1, 0}, {0, 1}}));
    const PosList way = finder.FindWay(MakePos(3, 3), MakePos(0, 0), walls);
    EXPECT_EQ(way.Count, 0);
    EXPECT_EQ(way.Items[0], MakePos(3, 3));
    EXPECT_FALSE(WayEndsAt(way, MakePos(0, 0)));

    // A wall as the target is unreachable as well.
    const PosList toWall = finder.FindWay(MakePos(3, 3), MakePos(1, 0), walls);
    EXPECT_FALSE(WayEndsAt(toWall, MakePos(1, 0)));

    // So is a cell off the board, and no way starts off the board.
    EXPECT_FALSE(WayEndsAt(finder.FindWay(MakePos(3, 3), MakePos(4, 3), walls), MakePos(4, 3)));
    EXPECT_FALSE(WayEndsAt(finder.FindWay(MakePos(-1, -1), MakePos(3, 3), walls), MakePos(3, 3)));
}

TEST_F(WaveTest, LabelsTheDistances) {
    finder.FindWay(MakePos(0, 0), MakePos(3, 3), Walls({}));
    // (3, 3) is the farthest cell, so every board cell is labelled with its true
    // distance; the border stays unreached.
    for (int y = -1; y <= 4; ++y)
        for (int x = -1; x <= 4; ++x) {
            const bool board = x >= 0 && x <= 3 && y >= 0 && y <= 3;
            EXPECT_EQ(finder.Grid().At(x, y).Dist, board ? x + y : Unreached) << x << "," << y;
        }
}

TEST(WaveGridTest, LargestBendsFirstAmongTheNearest) {
    WaveGrid grid;
    for (int y = -1; y <= 4; ++y)
        for (int x = -1; x <= 4; ++x) grid.At(x, y).Dist = Unreached;
    // The four candidates around (1, 1): right and left are nearest with equal bends,
    // up is farther, down is unreached.
    PosList candidates{};
    for (int d = DirRight; d <= DirDown; ++d) AddCell(candidates, Neighbour(MakePos(1, 1), d));
    grid.At(2, 1) = WaveCell{true, 3, 1, 3, false};
    grid.At(1, 0) = WaveCell{true, 4, 5, 3, false};
    grid.At(0, 1) = WaveCell{true, 3, 1, 2, false};

    const PosList nearest = grid.PickNeighbour(candidates, true);
    ASSERT_EQ(nearest.Count, 2);
    EXPECT_EQ(nearest.Items[0], MakePos(2, 1));
    EXPECT_EQ(nearest.Items[1], MakePos(0, 1));
    // Equal bends: the first in direction order stays.
    PosList chosen = grid.PickNeighbour(nearest, false);
    ASSERT_EQ(chosen.Count, 1);
    EXPECT_EQ(chosen.Items[0], MakePos(2, 1));

    // More bends win over direction order.
    grid.At(1, 2) = WaveCell{true, 3, 2, 2, false};
    chosen = grid.PickNeighbour(grid.PickNeighbour(candidates, true), false);
    EXPECT_EQ(chosen.Items[0], MakePos(1, 2));
}

// The flood as a plain sweep over the board, cell by cell: every sweep expands the
// open cells of the smallest distance in row order, each labelling its free
// neighbours in direction order from the first-nearest, most-bending neighbour, and
// the flood goes on until no cell is open. Written apart from the library's flood,
// to check the ways it returns.
struct PlainWave {
    WaveCell Cell[6][6];
    WaveCell& At(const CellPos& c) { return Cell[c.Y + 1][c.X + 1]; }

    std::vector<CellPos> Way(const CellPos& from, const CellPos& to,
                             const std::vector<CellPos>& walls) {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool border = x == 0 || x == 5 || y == 0 || y == 5;
                Cell[y][x] = WaveCell{border, 200, 0, 0, false};
            }
        At(from) = WaveCell{true, 0, 0, 0, true};
        for (const CellPos& wall : walls) At(wall).Blocked = true;
        for (;;) {
            int limit = 200;
            for (int16_t y = 0; y <= 3; ++y)
                for (int16_t x = 0; x <= 3; ++x)
                    if (At(MakePos(x, y)).Open && At(MakePos(x, y)).Dist <= limit) {
                        Expand(MakePos(x, y));
                        limit = At(MakePos(x, y)).Dist;
                    }
            if (limit == 200) break;
        }
        std::vector<CellPos> way;
        if (At(to).Dist == 200) return way;
        for (CellPos c = to;; c = Neighbour(c, At(c).Dir)) {
            way.insert(way.begin(), c);
            if (c == from) break;
        }
        return way;
    }

    void Expand(const CellPos& e) {
        for (int d = 1; d <= 4; ++d) {
            const CellPos n = Neighbour(e, d);
            if (At(n).Blocked) continue;
            int nearest = 250;
            for (int c = 1; c <= 4; ++c) nearest = std::min<int>(nearest, At(Neighbour(n, c)).Dist);
            int chosen = 0;
            for (int c = 1; c <= 4; ++c)
                if (At(Neighbour(n, c)).Dist == nearest &&
                    (chosen == 0 || At(Neighbour(n, c)).Bends > At(Neighbour(n, chosen)).Bends))
                    chosen = c;
            const WaveCell& before = At(Neighbour(n, chosen));
            WaveCell& label = At(n);
            label.Dist = static_cast<uint8_t>(before.Dist + 1);
            label.Dir = static_cast<uint8_t>(chosen);
            label.Bends = static_cast<uint8_t>(
                label.Dist == 1 ? 0 : before.Bends + (before.Dir == label.Dir ? 0 : 1));
            label.Open = true;
            label.Blocked = true;
        }
        At(e).Open = false;
    }
};

TEST_F(WaveTest, MatchesThePlainSweepForAnyWalls) {
    PlainWave plain;
    SeedNumbers(99);
    for (int round = 0; round < 600; ++round) {
        // No walls first, then random sets of about a quarter of the board.
        const unsigned mask = round == 0 ? 0u : SeededNumber() & SeededNumber() & 0xFFFFu;
        std::vector<CellPos> wallCells;
        for (int i = 0; i < 16; ++i)
            if (mask & (1u << i)) wallCells.push_back(CellOfIndex(i));
        const PosList walls = Walls(wallCells);
        for (int f = 0; f < 16; ++f)
            for (int t = 0; t < 16; ++t) {
                const CellPos from = CellOfIndex(f);
                const CellPos to = CellOfIndex(t);
                const std::vector<CellPos> expected = plain.Way(from, to, wallCells);
                const PosList way = finder.FindWay(from, to, walls);
                if (expected.empty()) {
                    ASSERT_FALSE(WayEndsAt(way, to));
                    ASSERT_EQ(way.Count, 0);
                } else {
                    ASSERT_EQ(WayCells(way), expected)
                        << "walls " << mask << " from " << from << " to " << to;
                }
            }
    }
}

} // namespace
