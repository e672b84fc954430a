#include "solver/wave.h"

#include <bit>
#include <cstring>

WaveCell WaveGrid[6][6];

namespace {

constexpr int16_t True = -1;
constexpr int16_t False = 0;

// The grid as one row-major array of 36 cells; a cell's neighbour in direction d
// lies Step[d] cells away.
WaveCell* const Grid = &WaveGrid[0][0];
constexpr int Step[5] = {0, 1, -6, -1, 6};

constexpr int IndexOf(int x, int y) {
    return (y + 1) * 6 + (x + 1);
}
int IndexOf(const CellPos& cell) {
    return IndexOf(cell.X, cell.Y);
}

// Board cells are also numbered 0 to 15 in reading order, as bits of a cell set.
// Board[i] is the grid index of cell i, Cell[index] the board cell of a grid index.
struct Numbering {
    int Board[16];
    CellPos Cell[36];
    constexpr Numbering() : Board(), Cell() {
        for (int i = 0; i < 36; ++i)
            Cell[i] = MakePos(static_cast<int16_t>(i % 6 - 1), static_cast<int16_t>(i / 6 - 1));
        for (int i = 0; i < 16; ++i) Board[i] = IndexOf(i % 4, i / 4);
    }
};
constexpr Numbering Cells;

uint32_t BitOf(const CellPos& cell) {
    return 1u << (cell.Y * 4 + cell.X);
}

// Every board cell next to a cell of the set.
uint32_t Spread(uint32_t set) {
    return ((set & 0x7777u) << 1) | ((set & 0xEEEEu) >> 1) | ((set << 4) & 0xFFFFu) | (set >> 4);
}

// The grid as every FindWay starts it: border ring blocked, everything unreached.
struct FreshGrid {
    WaveCell Cells[36];
    constexpr FreshGrid() : Cells() {
        for (int i = 0; i < 36; ++i) {
            const int x = i % 6, y = i / 6;
            const bool border = x == 0 || x == 5 || y == 0 || y == 5;
            Cells[i] = WaveCell{border ? True : False, Unreached, 0, 0, False};
        }
    }
};
constexpr FreshGrid Fresh;

// The direction from the cell at grid index `index` to its predecessor.
int PredecessorDirection(int index) {
    // The smallest key (Dist, 255 - Bends, direction) wins: the nearest neighbours,
    // of those the ones that bend most, of those the first in direction order.
    int best = 1 << 30;
    for (int d = DirRight; d <= DirDown; ++d) {
        const WaveCell& candidate = Grid[index + Step[d]];
        const int key = (candidate.Dist << 16) | ((255 - candidate.Bends) << 8) | d;
        best = key < best ? key : best;
    }
    return best & 0xFF;
}

// Labels the cell at grid index `index`, one step beyond its chosen predecessor.
void LabelCell(int index) {
    WaveCell& label = Grid[index];
    const int dir = PredecessorDirection(index);
    const WaveCell& before = Grid[index + Step[dir]];
    label.Dist = static_cast<uint8_t>(before.Dist + 1);
    label.Dir = static_cast<uint8_t>(dir);
    // A way that runs straight through the predecessor keeps its bends; the start's
    // neighbours have none.
    const int bends = before.Bends + (before.Dir != dir ? 1 : 0);
    label.Bends = static_cast<uint8_t>(label.Dist == 1 ? 0 : bends);
    label.Open = True;
    label.Blocked = True;
}

// One sweep: labels every free cell next to an open cell (the open cells are one
// whole distance layer, and the labels of the next layer do not depend on the order
// in which its cells are labelled), then closes the open cells. Returns the new layer.
uint32_t ExpandLayer(uint32_t open, uint32_t& free) {
    const uint32_t layer = Spread(open) & free;
    free &= ~layer;
    for (uint32_t rest = layer; rest != 0; rest &= rest - 1)
        LabelCell(Cells.Board[std::countr_zero(rest)]);
    for (uint32_t rest = open; rest != 0; rest &= rest - 1)
        Grid[Cells.Board[std::countr_zero(rest)]].Open = False;
    return layer;
}

} // namespace

void ResetWave() {
    std::memset(WaveGrid, 0, sizeof(WaveGrid));
}

uint8_t PickNeighbour(const CellPos& cell) {
    return static_cast<uint8_t>(PredecessorDirection(IndexOf(cell)));
}

PosList FindWay(const CellPos& from, const CellPos& to, const PosList& walls) {
    PosList way;
    if (!OnBoard(from) || !OnBoard(to)) {
        // No way leads off the board.
        way.Count = 0;
        way.Items[0] = from;
        return way;
    }

    // Row by row: one block copy of the whole grid is slower on common compilers.
    for (int row = 0; row < 6; ++row)
        std::memcpy(Grid + row * 6, Fresh.Cells + row * 6, 6 * sizeof(WaveCell));

    // The start is labelled and open; walls only block, so a wall on the start changes nothing.
    WaveCell& start = Grid[IndexOf(from)];
    start.Dist = 0;
    start.Blocked = True;
    start.Open = True;
    uint32_t open = BitOf(from);
    uint32_t free = 0xFFFFu & ~open;
    for (int i = 1; i <= walls.Count && i <= 15; ++i) {
        // A wall off the board blocks nothing.
        if (!OnBoard(walls.Items[i])) continue;
        Grid[IndexOf(walls.Items[i])].Blocked = True;
        free &= ~BitOf(walls.Items[i]);
    }

    // Flood layer by layer. Once `to` is labelled its label and those of all cells
    // nearer the start are final, so the later layers cannot change the way.
    const uint32_t target = BitOf(to);
    while (open != 0 && (free & target) != 0) open = ExpandLayer(open, free);

    const int end = IndexOf(to);
    const uint8_t steps = Grid[end].Dist;
    if (steps == Unreached) {
        // No way: the way of no steps, which does not end at `to`.
        way.Count = 0;
        way.Items[0] = from;
        return way;
    }

    // Read the way back from `to` along the predecessors.
    way.Count = steps;
    int current = end;
    for (int k = steps; k >= 0; --k) {
        way.Items[k] = Cells.Cell[current];
        current += Step[Grid[current].Dir];
    }
    return way;
}
