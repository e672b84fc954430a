// SPDX-License-Identifier: MIT
#include "optimal/pattern.h"

namespace {

// The cell of each set bit of a byte, by its place among the set bits.
constexpr auto SetBitCells = [] {
    std::array<std::array<uint8_t, 8>, 256> cells{};
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0, place = 0; bit < 8; ++bit)
            if (byte & (1 << bit)) cells[byte][place++] = static_cast<uint8_t>(bit);
    return cells;
}();

// The place-th (from 0) cell of a 16-cell mask.
int NthCell(uint32_t mask, int place) {
    const uint32_t low = mask & 0xFF;
    const int lowCount = CountCells(low);
    if (place < lowCount) return SetBitCells[low][static_cast<std::size_t>(place)];
    return 8 + SetBitCells[mask >> 8][static_cast<std::size_t>(place - lowCount)];
}

// With the tile count fixed, the compiler turns each division by a base into a multiplication.
template <int TileCount> void Unrank(uint64_t index, uint8_t* cells) {
    int digits[TileCount];
    for (int i = TileCount - 1; i >= 0; --i) {
        const uint64_t base = static_cast<uint64_t>(16 - i);
        digits[i] = static_cast<int>(index % base);
        index /= base;
    }
    // Digit i counts the free cells below tile i's cell.
    uint32_t free = 0xFFFF;
    for (int i = 0; i < TileCount; ++i) {
        const int cell = NthCell(free, digits[i]);
        cells[i] = static_cast<uint8_t>(cell);
        free &= ~(1u << cell);
    }
}

} // namespace

void UnrankPlacement(uint64_t index, int tileCount, uint8_t* cells) {
    switch (tileCount) {
    case 1:
        return Unrank<1>(index, cells);
    case 2:
        return Unrank<2>(index, cells);
    case 3:
        return Unrank<3>(index, cells);
    case 4:
        return Unrank<4>(index, cells);
    case 5:
        return Unrank<5>(index, cells);
    case 6:
        return Unrank<6>(index, cells);
    case 7:
        return Unrank<7>(index, cells);
    default:
        return Unrank<8>(index, cells);
    }
}
