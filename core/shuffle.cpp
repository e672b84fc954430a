// SPDX-License-Identifier: MIT
// The deal: a uniform random arrangement of board 0, then the parity fix.
#include "core/shuffle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "core/history.h"
#include "core/solvability.h"

namespace {

// Per thread, as the history is: each thread deals into its own board 0.
// The deal's list: slots 0 to 15 the values still to be dealt, slot 16 the current pick.
thread_local uint8_t ShuffleList[17];
thread_local std::mt19937_64 Generator;
thread_local DrawSource Source = nullptr;

// The next draw in [0, 1): from the tests' source when one is set.
double Draw() {
    return Source ? Source() : UnitDraw(Generator());
}

// Every deal starts the generator afresh from the high-resolution clock, whose ticks are
// far finer than a second, so that each deal depends on the moment it is asked for.
void Reseed() {
    Generator.seed(static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

// Swaps two cells of board 0, given by their reading-order numbers.
void Exchange(int a, int b) {
    const uint8_t kept = Table(CellOfIndex(a), 0);
    Table(CellOfIndex(a), 0) = Table(CellOfIndex(b), 0);
    Table(CellOfIndex(b), 0) = kept;
}

} // namespace

void SetDrawSource(DrawSource source) {
    Source = source;
}

void ResetShuffle() {
    std::fill(std::begin(ShuffleList), std::end(ShuffleList), uint8_t{0});
    Source = nullptr;
}

void ShuffleTable(bool FixParity) {
    Reseed();
    for (int i = 0; i < 16; ++i) ShuffleList[i] = static_cast<uint8_t>(i);

    for (int i = 0; i <= 14; ++i) {
        const int n = 16 - i;
        ShuffleList[16] = static_cast<uint8_t>(std::floor(Draw() * n));
        const int p = ShuffleList[16];
        Table(CellOfIndex(i), 0) = ShuffleList[p];
        for (int j = p; j <= 14 - i; ++j) ShuffleList[j] = ShuffleList[j + 1];
    }
    Table(CellOfIndex(15), 0) = ShuffleList[0];

    if (!FixParity || IsSolvable(0)) return;

    // An even count: exchanging two tiles, never the blank, makes it odd.
    if (Table(CellOfIndex(0), 0) == 0 || Table(CellOfIndex(1), 0) == 0)
        Exchange(14, 15);
    else
        Exchange(0, 1);
}
