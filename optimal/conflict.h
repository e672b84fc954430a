// SPDX-License-Identifier: MIT
// Linear conflicts among the tiles of a pattern: tiles of the pattern that stand
// in their home row (or column) in the wrong order cannot all stay in it, and
// each one that leaves it and comes back costs two moves beyond the Manhattan
// distance. A line is written as a code of 4 base-5 digits, its first cell's the
// most significant: 0 for a cell without a tile that counts, else 1 + that tile's
// home place along the line.
#pragma once

#include "optimal/pattern.h"

#include <array>
#include <cstdint>

// For each line code, the fewest tiles that must leave the line: those outside a
// longest run in increasing home order.
inline constexpr auto LineLeavers = [] {
    std::array<int8_t, 625> leavers{};
    for (int code = 0; code < 625; ++code) {
        int digits[4], places[4], count = 0;
        for (int k = 3, rest = code; k >= 0; --k, rest /= 5) digits[k] = rest % 5;
        for (const int digit : digits)
            if (digit) places[count++] = digit;
        int longest = 0, run[4] = {};
        for (int i = 0; i < count; ++i) {
            run[i] = 1;
            for (int j = 0; j < i; ++j)
                if (places[j] < places[i] && run[j] + 1 > run[i]) run[i] = run[j] + 1;
            if (longest < run[i]) longest = run[i];
        }
        leavers[static_cast<std::size_t>(code)] = static_cast<int8_t>(count - longest);
    }
    return leavers;
}();

// What a tile in a cell adds to the code of its home row and of its home column
// (nothing to a line it is not in).
struct LineDigits {
    int16_t Row, Column;
};

inline constexpr auto TileLineDigits = [] {
    std::array<std::array<LineDigits, 16>, 16> digits{};
    constexpr int Powers[4] = {125, 25, 5, 1};
    for (int tile = 1; tile < 16; ++tile)
        for (int cell = 0; cell < 16; ++cell) {
            const int home = tile - 1;
            LineDigits& d = digits[static_cast<std::size_t>(tile)][static_cast<std::size_t>(cell)];
            if (cell / 4 == home / 4)
                d.Row = static_cast<int16_t>((home % 4 + 1) * Powers[cell % 4]);
            if (cell % 4 == home % 4)
                d.Column = static_cast<int16_t>((home / 4 + 1) * Powers[cell / 4]);
        }
    return digits;
}();

// The codes of a pattern's lines (rows 0 to 3, then columns 0 to 3) for a
// placement (cells in the pattern's tile order).
inline void LineCodes(const Pattern& pattern, const uint8_t* cells, int16_t (&codes)[8]) {
    for (int16_t& code : codes) code = 0;
    for (int i = 0; i < pattern.TileCount; ++i) {
        const int home = pattern.Tiles[i] - 1;
        const LineDigits& d = TileLineDigits[pattern.Tiles[i]][cells[i]];
        codes[home / 4] = static_cast<int16_t>(codes[home / 4] + d.Row);
        codes[4 + home % 4] = static_cast<int16_t>(codes[4 + home % 4] + d.Column);
    }
}

// The linear conflicts of a placement: the tiles that must leave a line, over all 8.
inline int PlacementConflicts(const Pattern& pattern, const uint8_t* cells) {
    int16_t codes[8];
    LineCodes(pattern, cells, codes);
    int conflicts = 0;
    for (const int16_t code : codes) conflicts += LineLeavers[static_cast<std::size_t>(code)];
    return conflicts;
}
