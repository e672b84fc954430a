// SPDX-License-Identifier: MIT
// The snake-order inversion count and the solvability test built on it.
#include "core/solvability.h"

namespace {

// Reading-order cell numbers of snake positions 0 to 15.
constexpr int SnakeCell[16] = {0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12};

} // namespace

int SnakeInversions(const Board& cells) {
    uint8_t tiles[15] = {};
    int count = 0;
    for (const int cell : SnakeCell)
        if (cells[cell] != 0 && count < 15) tiles[count++] = cells[cell];

    int inversions = 0;
    for (int a = 0; a < 14; ++a)
        for (int b = a + 1; b < 15; ++b)
            if (tiles[a] > tiles[b]) ++inversions;
    return inversions;
}

bool IsSolvable(const Board& cells) {
    return SnakeInversions(cells) % 2 == 1;
}
