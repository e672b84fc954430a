// Tile and blank transport: walks the blank, or carries one tile, along shortest
// ways that leave the placed tiles (Fixed) where they are. Every step is a MakeTurn.
#pragma once

#include "core/history.h"
#include "solver/wave.h"

// Cells whose tiles must not move (a cell list, items 1..Count): the placed tiles.
extern constinit thread_local PosList Fixed;

// The way along which MoveTile carries its tile.
extern constinit thread_local PosList TileWay;

// MoveBlank's list: first the blank's walls, then the blank's way.
extern constinit thread_local PosList BlankWay;

// Places[0]: the blank when MoveBlank began; Places[1]: the tile being carried;
// Places[2]: the cell it is carried to.
extern constinit thread_local CellPos Places[3];

// Walks the blank to `target` along a shortest way that enters no cell of Fixed
// and not `avoid`. Returns false, after making no move, when no such way exists,
// and false when the history refuses a move.
bool MoveBlank(const CellPos& target, const CellPos& avoid);

// Carries the tile at `from` to `to` along FindWay(from, to, Fixed), bringing the
// blank around the tile before each step. Returns false when the tile's way or a
// blank's way does not exist or the history refuses a move.
bool MoveTile(const CellPos& from, const CellPos& to);

// Clears Fixed, TileWay, BlankWay and Places to their contents at program start.
void ResetTransport();
