// SPDX-License-Identifier: MIT
// The draw-source guard and the seeded generator behind reproducible deals.
#include "draws.h"

#include <random>

namespace {

// Per thread, so that tests dealing on several threads each have their own.
thread_local std::mt19937_64 Generator;

} // namespace

ScopedDrawSource::ScopedDrawSource(History& history, DrawSource source) : Drawn(history) {
    Drawn.SetDrawSource(source);
}

ScopedDrawSource::~ScopedDrawSource() {
    Drawn.SetDrawSource(nullptr);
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

SeededDeals::SeededDeals(History& history, uint64_t seed) : Source(history, SeededDraw) {
    SeedNumbers(seed);
}
