// SPDX-License-Identifier: MIT
// Which way an arrow slides, and which tile it moves.
#include "game/keys.h"

int ArrowWay(KeyAction arrow) {
    for (int d = DirRight; d <= DirDown; ++d)
        if (Arrows[d] == arrow) return d;
    return 0;
}

CellPos TileForArrow(CellPos blank, KeyAction arrow) {
    const int way = ArrowWay(arrow);
    if (way == 0) return MakePos(-1, -1);
    return Neighbour(blank, Directions[way].Back);
}
