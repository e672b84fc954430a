#include "solver/transport.h"

#include <gtest/gtest.h>

#include "board_helpers.h"
#include "solver/solve.h"

namespace {

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHistory();
        ResetSolver();
    }

    // Board 0 with the blank moved to (bx, by) by exchanging it with the tile there.
    static void StartWithBlankAt(int bx, int by) {
        Cells cells = GoalCells;
        std::swap(cells[15], cells[by * 4 + bx]);
        StartAt(0, cells);
    }

    static void SetFixed(const std::vector<CellPos>& cells) {
        Fixed.Count = 0;
        for (const CellPos cell : cells) ASSERT_TRUE(AddCell(Fixed, cell));
    }
};

TEST_F(TransportTest, CarriesATileAlongTheStaircase) {
    // Tile 1 from (0, 0) to (2, 2), the blank at (3, 3): fifteen turns.
    StartWithBlankAt(3, 3);
    ASSERT_TRUE(MoveTile(MakePos(0, 0), MakePos(2, 2)));
    EXPECT_EQ(MovedCells(0, Turn), CellList({{3, 2},
                                             {2, 2},
                                             {2, 1},
                                             {1, 1},
                                             {1, 0},
                                             {0, 0},
                                             {0, 1},
                                             {1, 1},
                                             {1, 0},
                                             {2, 0},
                                             {2, 1},
                                             {1, 1},
                                             {1, 2},
                                             {2, 2},
                                             {2, 1}}));
    EXPECT_EQ(Table(2, 2, Turn), 1);
    EXPECT_EQ(FindBlank(Turn), MakePos(2, 1));
}

struct MoveCase {
    const char* name;
    std::pair<int, int> blank;
    std::vector<CellPos> fixed;
    bool carryTile; // MoveTile(first, second) when set, else MoveBlank(first, second)
    CellPos first;
    CellPos second;
    std::vector<CellPos> moves;
    friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};

class TransportCases : public TransportTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TransportCases, MakesExactlyTheseMoves) {
    const MoveCase& c = GetParam();
    StartWithBlankAt(c.blank.first, c.blank.second);
    SetFixed(c.fixed);
    const Cells before = ReadBoard(0);
    const bool done = c.carryTile ? MoveTile(c.first, c.second) : MoveBlank(c.first, c.second);
    ASSERT_TRUE(done);
    EXPECT_EQ(MovedCells(0, Turn), c.moves);
    if (c.carryTile) {
        EXPECT_EQ(Table(c.second, Turn), before[c.first.Y * 4 + c.first.X]);
    } else {
        EXPECT_EQ(FindBlank(Turn), c.first);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransportCases,
    ::testing::Values(
        MoveCase{"BlankAlreadyThere", {2, 1}, {}, false, MakePos(2, 1), MakePos(1, 1), {}},
        MoveCase{"TileAlreadyThere", {3, 3}, {}, true, MakePos(1, 2), MakePos(1, 2), {}},
        MoveCase{"OneStepBlankAhead",
                 {2, 1},
                 {},
                 true,
                 MakePos(1, 1),
                 MakePos(2, 1),
                 CellList({{1, 1}})},
        MoveCase{"BlankGoesAboveTheTile",
                 {0, 1},
                 {},
                 true,
                 MakePos(1, 1),
                 MakePos(2, 1),
                 CellList({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}})},
        MoveCase{"BlankAroundFixedCells",
                 {3, 3},
                 CellList({{0, 0}, {1, 0}}),
                 false,
                 MakePos(0, 1),
                 MakePos(1, 1),
                 CellList({{3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}})}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(TransportTest, EachMoveBlankUsesOnlyItsOwnAvoidCell) {
    StartWithBlankAt(0, 0);
    // Kept off (1, 0), the blank goes round below it.
    ASSERT_TRUE(MoveBlank(MakePos(2, 0), MakePos(1, 0)));
    EXPECT_EQ(MovedCells(0, Turn), CellList({{0, 1}, {1, 1}, {2, 1}, {2, 0}}));
    // Kept off (1, 1) only, the way back runs straight through (1, 0).
    const int16_t middle = Turn;
    ASSERT_TRUE(MoveBlank(MakePos(0, 0), MakePos(1, 1)));
    EXPECT_EQ(MovedCells(middle, Turn), CellList({{1, 0}, {0, 0}}));
}

TEST_F(TransportTest, UnreachableTargetsMakeNoMove) {
    // (0, 0) is shut in by the fixed cells (1, 0) and (0, 1).
    StartWithBlankAt(3, 3);
    SetFixed(CellList({{1, 0}, {0, 1}}));
    EXPECT_FALSE(MoveBlank(MakePos(0, 0), MakePos(2, 2)));
    EXPECT_FALSE(MoveTile(MakePos(2, 2), MakePos(0, 0)));
    EXPECT_EQ(Turn, 0);
}

// Fixed as every cell of the board but the last `free` in reading order.
std::vector<CellPos> AllCellsBut(int free) {
    std::vector<CellPos> cells;
    for (int i = 0; i < 16 - free; ++i) cells.push_back(CellOfIndex(i));
    return cells;
}

TEST_F(TransportTest, FixedFillingTheBoard) {
    struct FullCase {
        const char* Name;
        int FreeCells;
        CellPos Target;
        bool Moved;
    };
    // The blank stands at (3, 3) in every case; with 15 fixed cells the blank's walls
    // take all 16 places of the list, with 16 there is no room for the cell to avoid.
    const FullCase cases[] = {
        {.Name = "two free cells", .FreeCells = 2, .Target = MakePos(2, 3), .Moved = true},
        {.Name = "one free cell", .FreeCells = 1, .Target = MakePos(0, 0), .Moved = false},
        {.Name = "no free cell", .FreeCells = 0, .Target = MakePos(0, 0), .Moved = false},
    };
    for (const FullCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartWithBlankAt(3, 3);
        SetFixed(AllCellsBut(c.FreeCells));
        EXPECT_EQ(MoveBlank(c.Target, MakePos(1, 1)), c.Moved);
        EXPECT_EQ(Turn, c.Moved ? 1 : 0);
        EXPECT_EQ(FindBlank(Turn), c.Moved ? c.Target : MakePos(3, 3));
    }
}

TEST(PosListTest, AddCellRefusesAFullList) {
    PosList list{};
    for (int i = 0; i < MaxListCells; ++i) ASSERT_TRUE(AddCell(list, CellOfIndex(i)));
    EXPECT_FALSE(AddCell(list, MakePos(1, 1)));
    EXPECT_EQ(list.Count, MaxListCells);
    EXPECT_EQ(list.Items[MaxListCells - 1], MakePos(3, 3));
}

TEST_F(TransportTest, RefusedMoveAtTheEndOfTheHistoryReportsFailure) {
    StartWithBlankAt(3, 3);
    Cells cells = ReadBoard(0);
    StartAt(MaxTurn - 2, cells);
    EXPECT_FALSE(MoveBlank(MakePos(0, 3), MakePos(0, 0)));
    EXPECT_EQ(Turn, MaxTurn);
}

} // namespace
