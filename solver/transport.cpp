// SPDX-License-Identifier: MIT
// The blank's walk and the tile's carriage, each along a way from FindWay.
#include "solver/transport.h"

bool Transport::MoveBlank(History& history, CellPos target, CellPos avoid) {
    const CellPos blank = history.FindBlank(history.Turn());
    if (blank == target) return true;

    // With every cell fixed there is no room for `avoid`, and no way for the blank either.
    PosList walls = FixedCells;
    if (!AddCell(walls, avoid)) return false;

    const PosList way = Finder.FindWay(blank, target, walls);
    if (!WayEndsAt(way, target)) return false;

    // Each move slides the next tile of the way back into the blank.
    for (int i = 1; i <= way.Count; ++i)
        if (!history.MakeTurn(way.Items[i])) return false;
    return true;
}

bool Transport::MoveTile(History& history, CellPos from, CellPos to) {
    CellPos current = from;
    if (current == to) return true;

    const PosList way = Finder.FindWay(current, to, FixedCells);
    if (!WayEndsAt(way, to)) return false;

    for (int i = 1; i <= way.Count; ++i) {
        // The blank goes ahead of the tile without crossing it, then the tile follows.
        if (!MoveBlank(history, way.Items[i], way.Items[i - 1])) return false;
        if (!history.MakeTurn(current)) return false;
        current = way.Items[i];
    }
    return true;
}
