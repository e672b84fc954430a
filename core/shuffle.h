// Dealing a new start position into board 0, made solvable by its parity.
#pragma once

#include <cstdint>

// Scratch list of the deal: slots 0 to 15 hold values, slot 16 a working number.
extern uint8_t ShuffleList[17];

// Deals a random arrangement into board 0; with FixParity, exchanges two tiles
// when needed so that the position is solvable. Leaves Turn alone.
void ShuffleTable(const bool& FixParity);

// Inversions among the tiles of board t read in snake order; odd means solvable.
int SnakeInversions(int t);

// True when board t can be brought to the goal: its snake inversion count is odd.
bool IsSolvable(int t);

// A uniform double in [0, 1) from the top 53 bits of a 64-bit random number.
constexpr double UnitDraw(uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// A source of uniform draws in [0, 1); a value outside that range is a fault of the source.
using DrawSource = double (*)();

// Makes ShuffleTable take its draws from source instead of the clock-seeded
// generator; nullptr restores the generator.
void SetDrawSource(DrawSource source);
