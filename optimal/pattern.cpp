// SPDX-License-Identifier: MIT
#include "optimal/pattern.h"

void UnrankPlacement(uint64_t index, int tileCount, uint8_t* cells) {
    // Digits come out least significant first: the last tile's is base 16 - (tileCount - 1).
    int digits[MaxPatternTiles];
    for (int i = tileCount - 1; i >= 0; --i) {
        const uint64_t base = static_cast<uint64_t>(16 - i);
        digits[i] = static_cast<int>(index % base);
        index /= base;
    }
    // Digit i counts the free cells below tile i's cell.
    uint32_t used = 0;
    for (int i = 0; i < tileCount; ++i) {
        int cell = 0;
        for (int free = digits[i];; ++cell) {
            if (used & (1u << cell)) continue;
            if (free == 0) break;
            --free;
        }
        cells[i] = static_cast<uint8_t>(cell);
        used |= 1u << cell;
    }
}
