// SPDX-License-Identifier: MIT
// The wave path finder: a shortest way between two board cells around a list of
// wall cells, found by a breadth-first distance wave. Among equally short ways the
// one whose predecessors bend most is taken, ties going to the first direction.
#pragma once

#include <cstdint>

#include "core/board.h"

// Most cells a PosList holds: every cell of the board.
inline constexpr int MaxListCells = 16;

// The solver's list of cells, stored from Items[0], in one of two uses:
// - a cell list (walls, Fixed): Count cells, Items[0] to Items[Count - 1], filled
//   through AddCell, which keeps it within its room;
// - a way, as FindWay returns it: Count steps, so Count + 1 cells from the start
//   Items[0] to the end Items[Count], each edge-adjacent to the next; never more
//   than 15 steps.
struct PosList {
    CellPos Items[MaxListCells];
    uint8_t Count;
};

// Appends cell to a cell list. Refuses, changing nothing and returning false, when
// the list already holds MaxListCells cells.
inline bool AddCell(PosList& list, CellPos cell) {
    if (list.Count >= MaxListCells) return false;
    list.Items[list.Count++] = cell;
    return true;
}

// True when the way's last cell is `to`: false only for an unreachable `to`.
inline bool WayEndsAt(const PosList& way, CellPos to) {
    return way.Items[way.Count] == to;
}

// One cell of the wave grid.
struct WaveCell {
    bool Blocked;  // may not be labelled: border, wall, the start, or already labelled
    uint8_t Dist;  // steps from the start; Unreached when not labelled
    uint8_t Bends; // changes of direction along the predecessors back to the start
    uint8_t Dir;   // direction (1 to 4) in which the predecessor lies; 0 = none
    bool Open;     // labelled and still waiting to be expanded
};

// Dist of every cell the wave has not reached, border cells included.
inline constexpr uint8_t Unreached = 200;

// The wave's grid: the board's cells and the border ring around them, X and Y from
// -1 to 4, so that every board cell's four neighbours lie on the grid.
class WaveGrid {
public:
    // The grid as every flood starts it: the border ring blocked, nothing reached.
    constexpr WaveGrid() : Cells() {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool border = x == 0 || x == 5 || y == 0 || y == 5;
                Cells[y][x] = WaveCell{border, Unreached, 0, 0, false};
            }
    }

    // The grid cell at (x, y), x and y from -1 to 4.
    WaveCell& At(int x, int y) { return Cells[y + 1][x + 1]; }
    const WaveCell& At(int x, int y) const { return Cells[y + 1][x + 1]; }
    WaveCell& At(CellPos cell) { return At(cell.X, cell.Y); }
    const WaveCell& At(CellPos cell) const { return At(cell.X, cell.Y); }

    // With ByDist, the candidates among the four cells of `list` at the smallest Dist, in
    // their order; otherwise the first of the cells of `list` with the largest Bends, alone.
    // Every cell is one of the grid: a board cell or one of the border ring.
    PosList PickNeighbour(const PosList& list, bool ByDist) const;

private:
    WaveCell Cells[6][6];
};

// The finder and its grid, which every search rebuilds: what one search labelled
// never changes the next one's way.
class WaveFinder {
public:
    // The shortest way from `from` to `to` that enters no cell of the cell list `walls`.
    // The wave floods the board from `from` in whole distance layers, labelling each cell
    // with its distance, the direction of its predecessor and the bends on the way back,
    // until `to` is labelled or nothing more can be reached. When `to` cannot be reached the
    // result is the way of no steps that stays on `from`, so it does not end at `to`; see
    // WayEndsAt. The same holds when `from` or `to` lies off the board; walls off the board
    // are ignored.
    PosList FindWay(CellPos from, CellPos to, const PosList& walls);

    // The labels the last search left.
    const WaveGrid& Grid() const { return Wave; }

private:
    // Labels every free neighbour of an open board cell from its predecessor, then
    // closes the cell.
    void ExpandCell(CellPos cell);
    // The way from the start to `to`, read back from `to` along the predecessors.
    PosList ReadWayBack(CellPos to) const;

    WaveGrid Wave;
};
