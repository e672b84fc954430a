// SPDX-License-Identifier: MIT
// Draws for the deal in tests and benchmarks: a guard that sets the draw source for
// its lifetime, and the one seeded generator for reproducible deals.
#pragma once

#include <cstdint>

#include "core/history.h"

// Makes the history's ShuffleTable draw from `source` while the guard lives; the
// clock-seeded generator is back afterwards.
class ScopedDrawSource {
public:
    ScopedDrawSource(History& history, DrawSource source);
    ~ScopedDrawSource();
    ScopedDrawSource(const ScopedDrawSource&) = delete;
    ScopedDrawSource& operator=(const ScopedDrawSource&) = delete;

private:
    History& Drawn;
};

// Starts this thread's seeded generator (a 64-bit Mersenne twister) afresh from seed.
void SeedNumbers(uint64_t seed);

// The next number of this thread's seeded generator.
uint64_t SeededNumber();

// The next draw in [0, 1) from this thread's seeded generator.
double SeededDraw();

// The history's deals come from this thread's seeded generator, started from `seed`, while
// the guard lives: the same seed deals the same boards in every run.
class SeededDeals {
public:
    SeededDeals(History& history, uint64_t seed);
    SeededDeals(const SeededDeals&) = delete;
    SeededDeals& operator=(const SeededDeals&) = delete;

private:
    ScopedDrawSource Source;
};
