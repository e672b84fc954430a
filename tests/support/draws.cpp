// SPDX-License-Identifier: MIT
// The draw-source guard and the seeded generator behind reproducible deals.
#include "draws.h"

#include <random>

namespace {

// Per thread, as the deal's draw source is.
thread_local std::mt19937_64 Generator;

} // namespace

ScopedDrawSource::ScopedDrawSource(DrawSource source) {
    SetDrawSource(source);
}

ScopedDrawSource::~ScopedDrawSource() {
    SetDrawSource(nullptr);
}

void SeedNumbers(uint64_t seed) {
    Generator.seed(seed);
}

uint64_t SeededNumber() {
    return Generator();
}

double SeededDraw() {
    return UnitDraw(Generator());
}

SeededDeals::SeededDeals(uint64_t seed) : Source(SeededDraw) {
    SeedNumbers(seed);
}
