// The wave path finder: a shortest way between two board cells around a list of
// wall cells, found by a breadth-first distance wave. Among equally short ways the
// one whose predecessors bend most is taken, ties going to the first direction.
#pragma once

#include <cstdint>

#include "core/history.h"

// A list of cells in one of two uses. As a cell list (walls, Fixed) it holds items
// 1..Count and Items[0] is unused; as a way it holds items 0..Count, from the start
// cell to the end cell, each edge-adjacent to the next. Never more than 16 cells.
struct PosList {
    CellPos Items[16];
    uint8_t Count;
};

// One cell of the wave grid; flags are -1 for true and 0 for false.
struct WaveCell {
    int16_t Blocked; // may not be labelled: border, wall, the start, or already labelled
    uint8_t Dist;    // steps from the start; Unreached when not labelled
    uint8_t Bends;   // changes of direction along the predecessors back to the start
    uint8_t Dir;     // direction (1 to 4) in which the predecessor lies; 0 = none
    int16_t Open;    // labelled and still waiting to be expanded
};

// Dist of every cell the wave has not reached, border cells included.
inline constexpr uint8_t Unreached = 200;

// The grid, X and Y from -1 to 4, stored as [Y + 1][X + 1]; the outer ring is border.
extern constinit thread_local WaveCell WaveGrid[6][6];

// The grid cell at (x, y), x and y from -1 to 4.
inline WaveCell& Wave(int x, int y) {
    return WaveGrid[y + 1][x + 1];
}
inline WaveCell& Wave(const CellPos& cell) {
    return WaveGrid[cell.Y + 1][cell.X + 1];
}

// The shortest way from `from` to `to` that enters no cell of `walls` (items
// 1..Count). The wave floods the board from `from` in whole distance layers, labelling
// each cell with its distance, the direction of its predecessor and the bends on the way
// back, until `to` is labelled or nothing more can be reached. When `to` cannot be reached the
// result is the way of no steps that stays on `from`, so it does not end at `to`; see WayEndsAt.
// The same holds when `from` or `to` lies off the board; walls off the board are ignored.
PosList FindWay(const CellPos& from, const CellPos& to, const PosList& walls);

// True when the way's last cell is `to`: false only for an unreachable `to`.
inline bool WayEndsAt(const PosList& way, const CellPos& to) {
    return way.Items[way.Count] == to;
}

// Labels every free neighbour of an open board cell from its predecessor, then closes the cell.
void ExpandCell(const CellPos& cell);

// With ByDist, the candidates among items 1..4 at the smallest Dist, in their order;
// otherwise the first of items 1..Count (at most 15) with the largest Bends, alone.
// Every item is a cell of the grid: a board cell or one of the border ring.
PosList PickNeighbour(const PosList& list, bool ByDist);

// Clears the grid to its contents at program start.
void ResetWave();
