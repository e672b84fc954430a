// SPDX-License-Identifier: MIT
// Tile and blank transport: the blank walked to a cell, or one tile carried to a cell,
// along shortest ways from the wave finder that leave the cells of Fixed alone.
#pragma once

#include "core/history.h"
#include "solver/wave.h"

// The transport keeps the cells it must leave alone and the finder of its ways. Every
// move it makes goes to the history it is given, through MakeTurn.
class Transport {
public:
    // Replaces Fixed with the cell list `cells`.
    void SetFixed(const PosList& cells) { FixedCells = cells; }

    // The cells whose tiles must not move.
    const PosList& Fixed() const { return FixedCells; }

    // Walks the blank to `target` along a shortest way that enters no cell of Fixed
    // and not `avoid`. Returns false, after making no move, when no such way exists,
    // and false when the history refuses a move.
    bool MoveBlank(History& history, CellPos target, CellPos avoid);

    // Carries the tile at `from` to `to` along FindWay(from, to, Fixed), bringing the
    // blank around the tile before each step. Returns false when the tile's way or a
    // blank's way does not exist or the history refuses a move.
    bool MoveTile(History& history, CellPos from, CellPos to);

private:
    WaveFinder Finder;
    PosList FixedCells{};
};
