// SPDX-License-Identifier: MIT
// Dealing a new start position, made solvable by its parity.
#pragma once

#include <cstdint>
#include <random>

#include "core/board.h"

// A uniform double in [0, 1) from the top 53 bits of a 64-bit random number.
constexpr double UnitDraw(uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// A source of uniform draws in [0, 1); a value outside that range is a fault of the source.
using DrawSource = double (*)();

// The deal's state: its list, its clock-seeded generator and the draw source of tests.
class Shuffle {
public:
    // Deals a random arrangement into board; with FixParity, exchanges two tiles when
    // needed so that the position is solvable.
    void Deal(Board& board, bool FixParity);

    // Makes the deals take their draws from source instead of the clock-seeded
    // generator; nullptr restores the generator.
    void SetDrawSource(DrawSource source) { Source = source; }

private:
    // The next draw in [0, 1): from the tests' source when one is set.
    double Draw();

    // Slots 0 to 15 the values still to be dealt, slot 16 the current pick.
    uint8_t ShuffleList[17]{};
    std::mt19937_64 Generator;
    DrawSource Source = nullptr;
};
