// SPDX-License-Identifier: MIT
// The wave's flood, the predecessor choice and the way read back along the predecessors.
#include "solver/wave.h"

namespace {

// The way of no steps that stays on `from`: it does not end at an unreachable `to`.
PosList NoWay(CellPos from) {
    PosList way;
    way.Count = 0;
    way.Items[0] = from;
    return way;
}

// The direction (1 to 4) that leads from a cell to its neighbour, by the step between
// them: index (step in Y + 1) * 3 + (step in X + 1).
constexpr uint8_t DirectionOfStep[9] = {0, DirUp, 0, DirLeft, 0, DirRight, 0, DirDown, 0};

uint8_t DirectionTo(CellPos cell, CellPos neighbour) {
    return DirectionOfStep[(neighbour.Y - cell.Y + 1) * 3 + (neighbour.X - cell.X + 1)];
}

// The grid as every FindWay starts it.
constexpr WaveGrid Fresh;

} // namespace

PosList WaveGrid::PickNeighbour(const PosList& list, bool ByDist) const {
    PosList result;
    result.Count = 0;
    if (ByDist) {
        uint8_t dist[4];
        int nearest = 250;
        for (int i = 0; i < 4; ++i) {
            dist[i] = At(list.Items[i]).Dist;
            if (dist[i] < nearest) nearest = dist[i];
        }
        for (int i = 0; i < 4; ++i)
            if (dist[i] == nearest) result.Items[result.Count++] = list.Items[i];
        return result;
    }
    int most = -1;
    int chosen = 0;
    for (int i = 0; i < list.Count && i < MaxListCells; ++i) {
        const int bends = At(list.Items[i]).Bends;
        if (bends > most) {
            most = bends;
            chosen = i;
        }
    }
    result.Count = 1;
    result.Items[0] = list.Items[chosen];
    return result;
}

PosList WaveFinder::ReadWayBack(CellPos to) const {
    PosList way;
    way.Count = Wave.At(to).Dist;
    CellPos current = to;
    for (int k = way.Count; k >= 0; --k) {
        way.Items[k] = current;
        current = Neighbour(current, Wave.At(current).Dir);
    }
    return way;
}

// Flattened: picking the predecessor is the wave's inner loop, and left as calls it
// makes FindWay a fifth slower.
[[gnu::flatten]] void WaveFinder::ExpandCell(CellPos cell) {
    for (int d = DirRight; d <= DirDown; ++d) {
        const CellPos next = Neighbour(cell, d);
        WaveCell& label = Wave.At(next);
        if (label.Blocked) continue;

        // The predecessor: of the neighbours one step nearer the start, the first
        // whose way back bends most.
        PosList candidates;
        candidates.Count = 4;
        for (int c = DirRight; c <= DirDown; ++c) candidates.Items[c - 1] = Neighbour(next, c);
        const CellPos chosen =
            Wave.PickNeighbour(Wave.PickNeighbour(candidates, true), false).Items[0];
        const WaveCell& before = Wave.At(chosen);

        label.Dist = static_cast<uint8_t>(before.Dist + 1);
        label.Dir = DirectionTo(next, chosen);
        // A way that runs straight through the predecessor keeps its bends; the
        // start's neighbours have none.
        if (label.Dist == 1)
            label.Bends = 0;
        else
            label.Bends = static_cast<uint8_t>(before.Bends + (before.Dir == label.Dir ? 0 : 1));
        label.Open = true;
        label.Blocked = true;
    }
    Wave.At(cell).Open = false;
}

PosList WaveFinder::FindWay(CellPos from, CellPos to, const PosList& walls) {
    // No way leads off the board.
    if (!OnBoard(from) || !OnBoard(to)) return NoWay(from);

    Wave = Fresh;
    WaveCell& start = Wave.At(from);
    start.Dist = 0;
    start.Blocked = true;
    start.Open = true;
    // Walls only block, so a wall on the start changes nothing; one off the board blocks nothing.
    for (int i = 0; i < walls.Count && i < MaxListCells; ++i)
        if (OnBoard(walls.Items[i])) Wave.At(walls.Items[i]).Blocked = true;

    // Sweep the board in reading order until a sweep expands nothing. The limit lets a
    // sweep expand only the open cells of the nearest layer, not those it labels itself.
    // Once `to` is labelled the flood may stop: its label and those of every cell
    // nearer the start are final, so the rest of the flood cannot change the way.
    const WaveCell& end = Wave.At(to);
    int limit;
    do {
        limit = Unreached;
        for (int y = 0; y <= 3; ++y)
            for (int x = 0; x <= 3; ++x) {
                const WaveCell& cell = Wave.At(x, y);
                if (cell.Open && cell.Dist <= limit) {
                    ExpandCell(MakePos(x, y));
                    if (end.Dist != Unreached) return ReadWayBack(to);
                    limit = cell.Dist;
                }
            }
    } while (limit != Unreached);

    // The flood is over and `to` is unlabelled, so it cannot be reached (a `to` equal to
    // `from` has returned after the start's expansion, the first of all).
    return NoWay(from);
}
