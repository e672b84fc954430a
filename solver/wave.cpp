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
CellPos CellAt(int index) {
    return MakePos(static_cast<int16_t>(index % 6 - 1), static_cast<int16_t>(index / 6 - 1));
}

// The board's cells in sweep order (rows top to bottom, each left to right) and,
// for every grid cell, its place in that order (-1 for the border).
struct SweepOrder {
    int Index[16];
    int Place[36];
    constexpr SweepOrder() : Index(), Place() {
        for (int i = 0; i < 36; ++i) Place[i] = -1;
        for (int i = 0; i < 16; ++i) {
            Index[i] = IndexOf(i % 4, i / 4);
            Place[Index[i]] = i;
        }
    }
};
constexpr SweepOrder Sweep;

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

// The direction from the cell at `index` to its predecessor among its four
// neighbours: of those with the smallest Dist, the first with the largest Bends.
// Each neighbour gets the key (Dist, 255 - Bends, direction); the smallest key wins.
int ChoosePredecessor(int index) {
    int best = 1 << 30;
    for (int d = DirRight; d <= DirDown; ++d) {
        const WaveCell& candidate = Grid[index + Step[d]];
        const int key = (candidate.Dist << 16) | ((255 - candidate.Bends) << 8) | d;
        best = key < best ? key : best;
    }
    return best & 0xFF;
}

// Labels the free neighbours of the open cell at `index`, then closes it. The bits
// of `open` (one per sweep place) mirror the Open flags, so that a sweep can visit
// the open cells in order without looking at the closed ones.
inline void ExpandIndex(int index, uint32_t& open) {
    for (int d = DirRight; d <= DirDown; ++d) {
        const int next = index + Step[d];
        WaveCell& label = Grid[next];
        if (label.Blocked) continue;

        const int dir = ChoosePredecessor(next);
        const WaveCell& before = Grid[next + Step[dir]];
        label.Dist = static_cast<uint8_t>(before.Dist + 1);
        label.Dir = static_cast<uint8_t>(dir);
        // A way that runs straight through the predecessor keeps its bends.
        if (label.Dist == 1)
            label.Bends = 0;
        else if (before.Dir == label.Dir)
            label.Bends = before.Bends;
        else
            label.Bends = static_cast<uint8_t>(before.Bends + 1);
        label.Open = True;
        label.Blocked = True;
        open |= 1u << Sweep.Place[next];
    }
    Grid[index].Open = False;
    open &= ~(1u << Sweep.Place[index]);
}

} // namespace

void ResetWave() {
    std::memset(WaveGrid, 0, sizeof(WaveGrid));
}

PosList PickNeighbour(const PosList& list, bool ByDist) {
    PosList result;
    result.Count = 0;
    if (ByDist) {
        // The smallest Dist among the four candidates, then every candidate holding it.
        int best = 250;
        for (int i = 1; i <= 4; ++i)
            if (Wave(list.Items[i]).Dist < best) best = Wave(list.Items[i]).Dist;
        for (int i = 1; i <= 4; ++i)
            if (Wave(list.Items[i]).Dist == best) result.Items[++result.Count] = list.Items[i];
        return result;
    }
    // The first item with the largest Bends: the way back that bends most wins.
    int best = -1;
    int chosen = 1;
    for (int i = 1; i <= list.Count; ++i)
        if (Wave(list.Items[i]).Bends > best) {
            best = Wave(list.Items[i]).Bends;
            chosen = i;
        }
    result.Items[1] = list.Items[chosen];
    result.Count = 1;
    return result;
}

void ExpandCell(const CellPos& cell) {
    uint32_t open = 0;
    ExpandIndex(IndexOf(cell), open);
}

PosList FindWay(const CellPos& from, const CellPos& to, const PosList& walls) {
    // Row by row: one block copy of the whole grid is slower on common compilers.
    for (int row = 0; row < 6; ++row)
        std::memcpy(Grid + row * 6, Fresh.Cells + row * 6, 6 * sizeof(WaveCell));

    // The start is labelled and open; walls only block, so a wall on the start changes nothing.
    WaveCell& start = Grid[IndexOf(from)];
    start.Dist = 0;
    start.Blocked = True;
    start.Open = True;
    uint32_t open = 1u << Sweep.Place[IndexOf(from)];
    for (int i = 1; i <= walls.Count; ++i) Grid[IndexOf(walls.Items[i])].Blocked = True;

    // Sweep the board until a sweep finds no open cell; the limit keeps each
    // sweep to one distance layer. Each sweep visits the open cells in sweep order,
    // also those opened during the sweep, which the limit passes over.
    for (;;) {
        int limit = Unreached;
        for (int place = 0; (open >> place) != 0; ++place) {
            place += std::countr_zero(open >> place);
            const int index = Sweep.Index[place];
            const WaveCell& cell = Grid[index];
            if (cell.Dist <= limit) {
                ExpandIndex(index, open);
                limit = cell.Dist;
            }
        }
        if (limit == Unreached) break;
    }

    PosList way;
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
        way.Items[k] = CellAt(current);
        current += Step[Grid[current].Dir];
    }
    return way;
}
