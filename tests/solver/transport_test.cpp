// SPDX-License-Identifier: MIT
// Tile and blank transport: the exact moves, a full Fixed and refused moves.
#include "solver/transport.h"

#include <gtest/gtest.h>

#include "board_helpers.h"
#include "fixture.h"

namespace {

// Sets up a board in `history`, lets MoveBlank or MoveTile play on it, and compares the turns that
// were recorded. The helpers place the blank and hand over the fixed cells, and both must run
// before the move under test. Since the history keeps the board of each turn, the tests can demand
// an exact sequence of moves and not just the final position. A change in how ways of equal length
// are chosen therefore fails here too. Refusals are checked by the return value together with the
// turn reached.
class TransportTest : public StartStateTest {
protected:
    // Board 0 with the blank moved to (bx, by) by exchanging it with the tile there.
    void StartWithBlankAt(int bx, int by) {
        Cells cells = GoalCells;
        // Cells run row by row, so (2, 1) is index 1 * 4 + 2 = 6, and index 15 is the blank's
        // corner in the goal. For (3, 3) the exchange is with itself and the goal stays. The board
        // need not be solvable, as with the blank at (0, 0), because no test here plays on to the
        // goal.
        std::swap(cells[15], cells[by * 4 + bx]);
        StartAt(history, 0, cells);
    }

    // Builds the list from empty, so a call replaces the earlier fixed cells instead of adding to
    // them. The helper must return void for ASSERT_TRUE to compile.
    void SetFixed(const std::vector<CellPos>& cells) {
        PosList fixed{};
        for (const CellPos cell : cells) ASSERT_TRUE(AddCell(fixed, cell));
        transport.SetFixed(fixed);
    }

    // Holds the fixed cells between calls; googletest builds a new fixture for each test, so they
    // do not carry over.
    Transport transport;
};

TEST_F(TransportTest, CarriesATileAlongTheStaircase) {
    // Tile 1 from (0, 0) to (2, 2), the blank at (3, 3): fifteen turns.
    StartWithBlankAt(3, 3);
    ASSERT_TRUE(transport.MoveTile(history, MakePos(0, 0), MakePos(2, 2)));
    // Each entry is the cell a tile left, which is where the blank stands next. Five moves bring
    // the blank to (1, 0), and the sixth, {0, 0}, shifts tile 1 there. Then three groups of three
    // follow, two moves to get the blank ahead and one to shift the tile, through (1, 1) and (2,
    // 1) to (2, 2): 6 + 3 * 3 = 15.
    EXPECT_EQ(MovedCells(history, 0, history.Turn()), CellList({{3, 2},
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
    EXPECT_EQ(history.Table(2, 2, history.Turn()), 1);
    EXPECT_EQ(history.FindBlank(history.Turn()), MakePos(2, 1));
}

// What a case moves: the blank to `first`, kept off `second`, or the tile at `first`
// to `second`.
enum class Carried { Blank, Tile };

struct MoveCase {
    const char* name;
    std::pair<int, int> blank;
    // A case that leaves out `fixed` has no fixed cells, and one that leaves out `moves` expects
    // success without a single turn.
    std::vector<CellPos> fixed = {};
    Carried carried;
    CellPos first;
    CellPos second;
    std::vector<CellPos> moves = {};
    // googletest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }
};

class TransportCases : public TransportTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TransportCases, MakesExactlyTheseMoves) {
    const MoveCase& c = GetParam();
    StartWithBlankAt(c.blank.first, c.blank.second);
    SetFixed(c.fixed);
    // Taken before the move, since the tile to look for at `second` is known only by its value at
    // `first`.
    const Cells before = ReadBoard(history, 0);
    const bool tile = c.carried == Carried::Tile;
    ASSERT_TRUE(tile ? transport.MoveTile(history, c.first, c.second)
                     : transport.MoveBlank(history, c.first, c.second));
    EXPECT_EQ(MovedCells(history, 0, history.Turn()), c.moves);
    if (tile) {
        EXPECT_EQ(history.Table(c.second, history.Turn()), before[c.first.Y * 4 + c.first.X]);
    } else {
        EXPECT_EQ(history.FindBlank(history.Turn()), c.first);
    }
}

// BlankGoesAboveTheTile pins a choice: from (0, 1) to (2, 1) the ways above and below the tile
// both take four moves. In BlankAroundFixedCells, (0, 1) can be entered only from (0, 2), as (0,
// 0) is fixed and (1, 1) is to be avoided. The names become parts of the test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransportCases,
    ::testing::Values(MoveCase{.name = "BlankAlreadyThere",
                               .blank = {2, 1},
                               .carried = Carried::Blank,
                               .first = MakePos(2, 1),
                               .second = MakePos(1, 1)},
                      MoveCase{.name = "TileAlreadyThere",
                               .blank = {3, 3},
                               .carried = Carried::Tile,
                               .first = MakePos(1, 2),
                               .second = MakePos(1, 2)},
                      MoveCase{.name = "OneStepBlankAhead",
                               .blank = {2, 1},
                               .carried = Carried::Tile,
                               .first = MakePos(1, 1),
                               .second = MakePos(2, 1),
                               .moves = CellList({{1, 1}})},
                      MoveCase{.name = "BlankGoesAboveTheTile",
                               .blank = {0, 1},
                               .carried = Carried::Tile,
                               .first = MakePos(1, 1),
                               .second = MakePos(2, 1),
                               .moves = CellList({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}})},
                      MoveCase{.name = "BlankAroundFixedCells",
                               .blank = {3, 3},
                               .fixed = CellList({{0, 0}, {1, 0}}),
                               .carried = Carried::Blank,
                               .first = MakePos(0, 1),
                               .second = MakePos(1, 1),
                               .moves = CellList({{3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}})}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(TransportTest, EachMoveBlankUsesOnlyItsOwnAvoidCell) {
    StartWithBlankAt(0, 0);
    // Kept off (1, 0), the blank goes round below it.
    ASSERT_TRUE(transport.MoveBlank(history, MakePos(2, 0), MakePos(1, 0)));
    EXPECT_EQ(MovedCells(history, 0, history.Turn()), CellList({{0, 1}, {1, 1}, {2, 1}, {2, 0}}));
    // Kept off (1, 1) only, the way back runs straight through (1, 0).
    const int16_t middle = history.Turn();
    // Were (1, 0) still closed from the first call, this way would take six moves round by (2, 2)
    // and (0, 2) instead of two.
    ASSERT_TRUE(transport.MoveBlank(history, MakePos(0, 0), MakePos(1, 1)));
    EXPECT_EQ(MovedCells(history, middle, history.Turn()), CellList({{1, 0}, {0, 0}}));
}

TEST_F(TransportTest, UnreachableTargetsMakeNoMove) {
    // (0, 0) is shut in by the fixed cells (1, 0) and (0, 1).
    StartWithBlankAt(3, 3);
    SetFixed(CellList({{1, 0}, {0, 1}}));
    EXPECT_FALSE(transport.MoveBlank(history, MakePos(0, 0), MakePos(2, 2)));
    EXPECT_FALSE(transport.MoveTile(history, MakePos(2, 2), MakePos(0, 0)));
    // Neither refusal may leave part of a way behind in the history.
    EXPECT_EQ(history.Turn(), 0);
}

// Fixed as every cell of the board but the last `free` in reading order.
std::vector<CellPos> AllCellsBut(int free) {
    std::vector<CellPos> cells;
    // With `free` 2 this takes indexes 0 to 13, leaving (2, 3) and (3, 3) open.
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
        // Starting again at turn 0 makes the turn expected below independent of the case before.
        StartWithBlankAt(3, 3);
        SetFixed(AllCellsBut(c.FreeCells));
        // The cell to avoid, (1, 1), is already fixed in all three cases, so it closes no further
        // cell; only its place in the list matters.
        EXPECT_EQ(transport.MoveBlank(history, c.Target, MakePos(1, 1)), c.Moved);
        EXPECT_EQ(history.Turn(), c.Moved ? 1 : 0);
        EXPECT_EQ(history.FindBlank(history.Turn()), c.Moved ? c.Target : MakePos(3, 3));
    }
}

TEST_F(TransportTest, AddCellRefusesAFullList) {
    PosList list{};
    for (int i = 0; i < MaxListCells; ++i) ASSERT_TRUE(AddCell(list, CellOfIndex(i)));
    EXPECT_FALSE(AddCell(list, MakePos(1, 1)));
    // The refused cell must neither raise the count nor overwrite the last entry.
    EXPECT_EQ(list.Count, MaxListCells);
    EXPECT_EQ(list.Items[MaxListCells - 1], MakePos(3, 3));
}

TEST_F(TransportTest, RefusedMoveAtTheEndOfTheHistoryReportsFailure) {
    StartWithBlankAt(3, 3);
    Cells cells = ReadBoard(history, 0);
    StartAt(history, MaxTurn - 2, cells);
    // The blank needs three moves along the bottom row, but only two turns are left. Both are
    // played before the third is refused, so a false result here does not mean an unchanged board.
    EXPECT_FALSE(transport.MoveBlank(history, MakePos(0, 3), MakePos(0, 0)));
    EXPECT_EQ(history.Turn(), MaxTurn);
}

} // namespace
