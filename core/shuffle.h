// SPDX-License-Identifier: MIT
// Dealing a new start position into board 0, made solvable by its parity.
#pragma once

#include <cstdint>

// Deals a random arrangement into board 0; with FixParity, exchanges two tiles
// when needed so that the position is solvable. Leaves Turn alone.
void ShuffleTable(bool FixParity);

// A uniform double in [0, 1) from the top 53 bits of a 64-bit random number.
constexpr double UnitDraw(uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// A source of uniform draws in [0, 1); a value outside that range is a fault of the source.
using DrawSource = double (*)();

// Makes ShuffleTable take its draws, on the calling thread, from source instead of
// the clock-seeded generator; nullptr restores the generator.
void SetDrawSource(DrawSource source);

// Puts the deal's state back as at program start: the generator as the source.
void ResetShuffle();
