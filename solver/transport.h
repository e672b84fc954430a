// SPDX-License-Identifier: MIT
// Tile and blank transport: walks the blank, or carries one tile, along shortest
// ways that leave the placed tiles (Fixed) where they are. Every step is a MakeTurn.
#pragma once

#include "core/history.h"
#include "solver/wave.h"

// The cells whose tiles must not move, as a cell list: the placed tiles.
extern constinit thread_local PosList Fixed;

// Walks the blank to `target` along a shortest way that enters no cell of Fixed
// and not `avoid`. Returns false, after making no move, when no such way exists,
// and false when the history refuses a move.
bool MoveBlank(CellPos target, CellPos avoid);

// Carries the tile at `from` to `to` along FindWay(from, to, Fixed), bringing the
// blank around the tile before each step. Returns false when the tile's way or a
// blank's way does not exist or the history refuses a move.
bool MoveTile(CellPos from, CellPos to);

// Clears Fixed to its contents at program start.
void ResetTransport();
