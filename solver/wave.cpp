#include "solver/wave.h"

#include <cstring>

WaveCell WaveGrid[6][6];

namespace {

constexpr int16_t True = -1;
constexpr int16_t False = 0;

// The grid as every FindWay starts it: border ring blocked, everything unreached.
struct FreshGrid {
    WaveCell Cells[6][6];
    constexpr FreshGrid() : Cells() {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool border = x == 0 || x == 5 || y == 0 || y == 5;
                Cells[y][x] = WaveCell{border ? True : False, Unreached, 0, 0, False};
            }
    }
};
constexpr FreshGrid Fresh;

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
    for (int d = DirRight; d <= DirDown; ++d) {
        const CellPos next = Neighbour(cell, d);
        WaveCell& label = Wave(next);
        if (label.Blocked) continue;

        // Candidates for the predecessor: the four neighbours of the new cell.
        PosList candidates;
        candidates.Count = 4;
        for (int c = DirRight; c <= DirDown; ++c) candidates.Items[c] = Neighbour(next, c);
        PosList kept = PickNeighbour(candidates, true);
        if (kept.Count >= 2) kept = PickNeighbour(kept, false);
        const CellPos chosen = kept.Items[1];
        const WaveCell& before = Wave(chosen);

        // The direction from the new cell to the chosen predecessor.
        uint8_t dir = DirRight;
        while (!(Neighbour(next, dir) == chosen)) ++dir;

        label.Dist = static_cast<uint8_t>(before.Dist + 1);
        label.Dir = dir;
        // A way that runs straight through the predecessor keeps its bends.
        if (label.Dist == 1)
            label.Bends = 0;
        else if (before.Dir == label.Dir)
            label.Bends = before.Bends;
        else
            label.Bends = static_cast<uint8_t>(before.Bends + 1);
        label.Open = True;
        label.Blocked = True;
    }
    Wave(cell).Open = False;
}

PosList FindWay(const CellPos& from, const CellPos& to, const PosList& walls) {
    std::memcpy(WaveGrid, Fresh.Cells, sizeof(WaveGrid));

    // The start is labelled and open; walls only block, so a wall on the start changes nothing.
    Wave(from).Dist = 0;
    Wave(from).Blocked = True;
    Wave(from).Open = True;
    for (int i = 1; i <= walls.Count; ++i) Wave(walls.Items[i]).Blocked = True;

    // Sweep the board until a sweep finds no open cell; the limit keeps each
    // sweep to one distance layer.
    for (;;) {
        int limit = Unreached;
        for (int16_t y = 0; y <= 3; ++y)
            for (int16_t x = 0; x <= 3; ++x) {
                const WaveCell& cell = Wave(x, y);
                if (cell.Open && cell.Dist <= limit) {
                    ExpandCell(MakePos(x, y));
                    limit = cell.Dist;
                }
            }
        if (limit == Unreached) break;
    }

    PosList way;
    const uint8_t steps = Wave(to).Dist;
    if (steps == Unreached) {
        // No way: the way of no steps, which does not end at `to`.
        way.Count = 0;
        way.Items[0] = from;
        return way;
    }

    // Read the way back from `to` along the predecessors.
    way.Count = steps;
    CellPos current = to;
    for (int k = steps; k >= 0; --k) {
        way.Items[k] = current;
        current = Neighbour(current, Wave(current).Dir);
    }
    return way;
}
