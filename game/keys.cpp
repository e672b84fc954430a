// SPDX-License-Identifier: MIT
// Which tile an arrow, or a move of the blank, moves.
#include "game/keys.h"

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

CellPos TileForBlankMove(CellPos blank, char letter) {
    switch (letter) {
    case 'U':
        return Neighbour(blank, DirUp);
    case 'D':
        return Neighbour(blank, DirDown);
    case 'L':
        return Neighbour(blank, DirLeft);
    case 'R':
        return Neighbour(blank, DirRight);
    default:
        return MakePos(-1, -1);
    }
}
