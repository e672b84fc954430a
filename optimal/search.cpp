// SPDX-License-Identifier: MIT
#include "optimal/search.h"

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
    int Bound;
    int NextBound;
    int Length;
    uint64_t Nodes;
    int8_t Path[MaxOptimalMoves + 1]; // the blank's cell after each move
};

// What the estimate is made of: the Manhattan distance (the same for the board
// and its reflection) and the four tables' half excesses over it.
struct Values {
    int Distance;
    int Low, High, ReflectedLow, ReflectedHigh;
    int Estimate() const {
        const int direct = Low + High, reflected = ReflectedLow + ReflectedHigh;
        return Distance + 2 * (direct > reflected ? direct : reflected);
    }
};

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
        const bool found = Explore(s, depth + 1, step.From, blank, child);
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
