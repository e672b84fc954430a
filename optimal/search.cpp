// SPDX-License-Identifier: MIT
#include "optimal/search.h"

#include "optimal/conflict.h"
#include "optimal/pattern.h"
#include "optimal/table.h"
#include "optimal/tables.h"

namespace {

// Which table a tile's pattern uses: the low tiles 1 to 7 or the high tiles 8 to 15.
constexpr bool IsLow(int tile) {
    return tile <= 7;
}

// The board of one search and the path so far.
struct Search {
    const uint64_t* Low;
    const uint64_t* High;
    uint8_t Board[16];     // the tile in each cell, 0 for the blank
    uint8_t Cell[16];      // the cell of each tile 1 to 15 (index 0 unused)
    uint8_t Reflected[16]; // the cell of each tile on the reflected board
    // The line codes of each board (the board, the reflected board) and pattern
    // (low, high): rows 0 to 3, then columns 0 to 3.
    int16_t Codes[2][2][8];
    int Bound;
    int NextBound;
    int Length;
    uint64_t Nodes;
    int8_t Path[MaxOptimalMoves + 1]; // the blank's cell after each move
};

// What the estimate is made of: the Manhattan distance (the same for the board
// and its reflection), and for each pattern on each board its linear conflicts
// and what its table adds to them, in units of two moves.
struct Values {
    int Distance;
    int Low, High, ReflectedLow, ReflectedHigh;
    int Conflicts[2][2]; // by board, then pattern, as Search::Codes
    int Estimate() const {
        const int direct = Low + High + Conflicts[0][0] + Conflicts[0][1];
        const int reflected = ReflectedLow + ReflectedHigh + Conflicts[1][0] + Conflicts[1][1];
        return Distance + 2 * (direct > reflected ? direct : reflected);
    }
};

// The new codes of tile's home row and column (in codes, a board's and pattern's)
// when it slides from cell from to cell to, and the change of their conflicts.
int MoveInLines(const int16_t (&codes)[8], int tile, int from, int to, int16_t& row,
                int16_t& column) {
    const int home = tile - 1;
    const LineDigits& before =
        TileLineDigits[static_cast<std::size_t>(tile)][static_cast<std::size_t>(from)];
    const LineDigits& after =
        TileLineDigits[static_cast<std::size_t>(tile)][static_cast<std::size_t>(to)];
    const int16_t oldRow = codes[home / 4], oldColumn = codes[4 + home % 4];
    row = static_cast<int16_t>(oldRow - before.Row + after.Row);
    column = static_cast<int16_t>(oldColumn - before.Column + after.Column);
    return LineLeavers[static_cast<std::size_t>(row)] -
           LineLeavers[static_cast<std::size_t>(oldRow)] +
           LineLeavers[static_cast<std::size_t>(column)] -
           LineLeavers[static_cast<std::size_t>(oldColumn)];
}

// One possible move from a node: its tile and the indices of the two tables it changes.
struct Step {
    int8_t From;
    uint8_t Tile;
    uint64_t DirectIndex;
    uint64_t ReflectedIndex;
};

uint64_t LowIndex(const uint8_t* cells) {
    return RankPlacement(cells + 1, 7);
}
uint64_t HighIndex(const uint8_t* cells) {
    return RankPlacement(cells + 8, 8);
}

bool Explore(Search& s, int depth, int blank, int previousBlank, const Values& values) {
    ++s.Nodes;
    Step steps[4];
    int count = 0;
    // Rank every child first and ask for its table words, so that their memory
    // latencies overlap instead of following one another.
    for (const int8_t* next = CellNeighbours[blank].Cells; *next >= 0; ++next) {
        if (*next == previousBlank) continue;
        Step& step = steps[count++];
        step.From = *next;
        step.Tile = s.Board[*next];
        const int tile = step.Tile;
        const uint8_t reflectedTile = ReflectTile(tile);
        s.Cell[tile] = static_cast<uint8_t>(blank);
        s.Reflected[reflectedTile] = ReflectCell(blank);
        step.DirectIndex = IsLow(tile) ? LowIndex(s.Cell) : HighIndex(s.Cell);
        step.ReflectedIndex = IsLow(reflectedTile) ? LowIndex(s.Reflected) : HighIndex(s.Reflected);
        s.Cell[tile] = static_cast<uint8_t>(*next);
        s.Reflected[reflectedTile] = ReflectCell(*next);
        __builtin_prefetch((IsLow(tile) ? s.Low : s.High) + step.DirectIndex / EntriesPerWord);
        __builtin_prefetch((IsLow(reflectedTile) ? s.Low : s.High) +
                           step.ReflectedIndex / EntriesPerWord);
    }

    for (int i = 0; i < count; ++i) {
        const Step& step = steps[i];
        const int tile = step.Tile;
        const uint8_t reflectedTile = ReflectTile(tile);
        Values child = values;
        child.Distance += TileDistance[tile][blank] - TileDistance[tile][step.From];
        const int group = IsLow(tile) ? 0 : 1, reflectedGroup = IsLow(reflectedTile) ? 0 : 1;
        const int reflectedFrom = ReflectCell(step.From), reflectedBlank = ReflectCell(blank);
        int16_t row, column, reflectedRow, reflectedColumn;
        child.Conflicts[0][group] +=
            MoveInLines(s.Codes[0][group], tile, step.From, blank, row, column);
        child.Conflicts[1][reflectedGroup] +=
            MoveInLines(s.Codes[1][reflectedGroup], reflectedTile, reflectedFrom, reflectedBlank,
                        reflectedRow, reflectedColumn);
        if (IsLow(tile))
            child.Low = StoredExcess(s.Low, step.DirectIndex);
        else
            child.High = StoredExcess(s.High, step.DirectIndex);
        if (IsLow(reflectedTile))
            child.ReflectedLow = StoredExcess(s.Low, step.ReflectedIndex);
        else
            child.ReflectedHigh = StoredExcess(s.High, step.ReflectedIndex);

        const int estimate = child.Estimate();
        const int total = depth + 1 + estimate;
        if (total > s.Bound) {
            if (total < s.NextBound) s.NextBound = total;
            continue;
        }
        s.Path[depth] = step.From;
        if (estimate == 0) {
            s.Length = depth + 1;
            return true;
        }

        // Slide the tile into the blank, look further, slide it back.
        s.Board[blank] = step.Tile;
        s.Board[step.From] = 0;
        s.Cell[tile] = static_cast<uint8_t>(blank);
        s.Reflected[reflectedTile] = ReflectCell(blank);
        int16_t(&codes)[8] = s.Codes[0][group];
        int16_t(&reflectedCodes)[8] = s.Codes[1][reflectedGroup];
        const int home = tile - 1, reflectedHome = reflectedTile - 1;
        const int16_t oldRow = codes[home / 4], oldColumn = codes[4 + home % 4];
        const int16_t oldReflectedRow = reflectedCodes[reflectedHome / 4];
        const int16_t oldReflectedColumn = reflectedCodes[4 + reflectedHome % 4];
        codes[home / 4] = row;
        codes[4 + home % 4] = column;
        reflectedCodes[reflectedHome / 4] = reflectedRow;
        reflectedCodes[4 + reflectedHome % 4] = reflectedColumn;
        const bool found = Explore(s, depth + 1, step.From, blank, child);
        reflectedCodes[4 + reflectedHome % 4] = oldReflectedColumn;
        reflectedCodes[reflectedHome / 4] = oldReflectedRow;
        codes[4 + home % 4] = oldColumn;
        codes[home / 4] = oldRow;
        s.Board[step.From] = step.Tile;
        s.Board[blank] = 0;
        s.Cell[tile] = static_cast<uint8_t>(step.From);
        s.Reflected[reflectedTile] = ReflectCell(step.From);
        if (found) return true;
    }
    return false;
}

char Letter(int from, int to) {
    if (to == from - 4) return 'U';
    if (to == from + 4) return 'D';
    return to == from - 1 ? 'L' : 'R';
}

} // namespace

bool SolveOptimal(const std::array<uint8_t, 16>& cells, std::string& letters, uint64_t* nodes) {
    letters.clear();
    Search s{};
    s.Low = LowTilesTable();
    s.High = HighTilesTable();
    if (!s.Low || !s.High) return false;
    int blank = 0;
    Values root{};
    for (int cell = 0; cell < 16; ++cell) {
        const uint8_t tile = cells[static_cast<std::size_t>(cell)];
        s.Board[cell] = tile;
        if (tile == 0) {
            blank = cell;
            continue;
        }
        s.Cell[tile] = static_cast<uint8_t>(cell);
        s.Reflected[ReflectTile(tile)] = ReflectCell(cell);
        root.Distance += TileDistance[tile][cell];
    }
    LineCodes(LowTiles, s.Cell + 1, s.Codes[0][0]);
    LineCodes(HighTiles, s.Cell + 8, s.Codes[0][1]);
    LineCodes(LowTiles, s.Reflected + 1, s.Codes[1][0]);
    LineCodes(HighTiles, s.Reflected + 8, s.Codes[1][1]);
    for (int board = 0; board < 2; ++board)
        for (int group = 0; group < 2; ++group)
            for (const int16_t code : s.Codes[board][group])
                root.Conflicts[board][group] += LineLeavers[static_cast<std::size_t>(code)];
    root.Low = StoredExcess(s.Low, LowIndex(s.Cell));
    root.High = StoredExcess(s.High, HighIndex(s.Cell));
    root.ReflectedLow = StoredExcess(s.Low, LowIndex(s.Reflected));
    root.ReflectedHigh = StoredExcess(s.High, HighIndex(s.Reflected));

    bool found = root.Estimate() == 0;
    for (s.Bound = root.Estimate(); !found && s.Bound <= MaxOptimalMoves; s.Bound = s.NextBound) {
        s.NextBound = MaxOptimalMoves + 1;
        found = Explore(s, 0, blank, -1, root);
    }
    if (nodes) *nodes += s.Nodes;
    if (!found) return false;

    for (int i = 0; i < s.Length; ++i) {
        letters += Letter(blank, s.Path[i]);
        blank = s.Path[i];
    }
    return true;
}
