// SPDX-License-Identifier: MIT
// Which tile an arrow moves.
#include "game/keys.h"

// The arrow names the tile's motion, so the tile is sought on the blank's opposite side; any other
// action gives (-1, -1), off the board.
CellPos TileForArrow(CellPos blank, KeyAction arrow) {
    switch (arrow) {
    case KeyAction::SlideLeft:
        return Neighbour(blank, DirRight);
    case KeyAction::SlideRight:
        return Neighbour(blank, DirLeft);
    case KeyAction::SlideUp:
        return Neighbour(blank, DirDown);
    case KeyAction::SlideDown:
        return Neighbour(blank, DirUp);
    default:
        return MakePos(-1, -1);
    }
}
