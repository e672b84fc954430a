#include "solver/wave.h"

#include <gtest/gtest.h>

#include "board_helpers.h"
#include "solver/solve.h"

namespace {

PosList Walls(const std::vector<CellPos>& cells) {
    PosList list{};
    for (const CellPos& cell : cells) list.Items[++list.Count] = cell;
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
};

class FindWayTest : public ::testing::TestWithParam<WayCase> {
protected:
    void SetUp() override { ResetSolver(); }
};

TEST_P(FindWayTest, FindsTheWay) {
    const WayCase& c = GetParam();
    const PosList way = FindWay(c.from, c.to, Walls(c.walls));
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

TEST(FindWay, RepeatedCallGivesTheSameWay) {
    const PosList walls = Walls(CellList({{1, 0}, {1, 1}, {1, 2}}));
    const PosList first = FindWay(MakePos(0, 1), MakePos(2, 1), walls);
    // A different flood in between must leave nothing behind.
    FindWay(MakePos(3, 3), MakePos(0, 0), Walls({}));
    const PosList second = FindWay(MakePos(0, 1), MakePos(2, 1), walls);
    EXPECT_EQ(WayCells(first), WayCells(second));
}

TEST(FindWay, UnreachableCellGivesNoWay) {
    // (0, 0) is shut in by its two neighbours.
    const PosList walls = Walls(CellList({{1, 0}, {0, 1}}));
    const PosList way = FindWay(MakePos(3, 3), MakePos(0, 0), walls);
    EXPECT_EQ(way.Count, 0);
    EXPECT_EQ(way.Items[0], MakePos(3, 3));
    EXPECT_FALSE(WayEndsAt(way, MakePos(0, 0)));

    // A wall as the target is unreachable as well.
    const PosList toWall = FindWay(MakePos(3, 3), MakePos(1, 0), walls);
    EXPECT_FALSE(WayEndsAt(toWall, MakePos(1, 0)));
}

TEST(FindWay, LabelsTheReachableRegion) {
    FindWay(MakePos(0, 0), MakePos(3, 3), Walls({}));
    // Every board cell is labelled with its true distance; the border stays unreached.
    for (int y = -1; y <= 4; ++y)
        for (int x = -1; x <= 4; ++x) {
            const bool board = x >= 0 && x <= 3 && y >= 0 && y <= 3;
            EXPECT_EQ(Wave(x, y).Dist, board ? x + y : Unreached) << x << "," << y;
            EXPECT_EQ(Wave(x, y).Open, 0);
        }
}

TEST(PickNeighbour, LargestBendsFirstAmongEquals) {
    ResetSolver();
    Wave(0, 0).Bends = 2;
    Wave(1, 0).Bends = 3;
    Wave(2, 0).Bends = 3;
    const PosList list = Walls(CellList({{0, 0}, {1, 0}, {2, 0}}));
    const PosList picked = PickNeighbour(list, false);
    EXPECT_EQ(picked.Count, 1);
    EXPECT_EQ(picked.Items[1], MakePos(1, 0));
}

} // namespace
