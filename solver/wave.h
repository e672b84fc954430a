// SPDX-License-Identifier: MIT
// The wave path finder: a shortest way between two board cells around a list of
// wall cells, found by a breadth-first distance wave. Among equally short ways the
// one whose predecessors bend most is taken, ties going to the first direction.
// The grid and the finder are Solver::WaveGrid and Solver::FindWay.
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
