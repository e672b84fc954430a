// SPDX-License-Identifier: MIT
// Pattern tables: for every placement of a pattern's tiles, a lower bound on the
// moves of those tiles that any solution makes. The bound is the usual one of a
// disjoint pattern database: the fewest moves of the pattern's tiles that bring
// them home with the blank ending in the last cell, when the other tiles do not
// count and the blank passes through them freely, whichever side of the
// pattern's tiles the blank starts on. It exceeds the pattern's Manhattan
// distance by an even number, and half that excess is at least the pattern's
// linear conflicts (conflict.h); the table keeps what the half excess has
// beyond the conflicts, at most 3, in 2 bits per placement.
#pragma once

#include "optimal/pattern.h"

#include <cstdint>
#include <functional>
#include <thread>

// Entries per 64-bit word of a packed table.
inline constexpr int EntriesPerWord = 32;

// The most a table keeps beyond the conflicts, in units of two moves; more is cut to it.
inline constexpr int MaxStoredExcess = 3;

// Words of a packed table for a pattern of tileCount tiles.
constexpr uint64_t TableWords(int tileCount) {
    return (PlacementCount(tileCount) + EntriesPerWord - 1) / EntriesPerWord;
}

// What placement index has beyond its conflicts, in units of two moves.
inline int StoredExcess(const uint64_t* words, uint64_t index) {
    return static_cast<int>((words[index / EntriesPerWord] >> (index % EntriesPerWord * 2)) & 3);
}

// The Manhattan distance of tile (1 to 15) in cell from its home.
inline constexpr auto TileDistance = [] {
    std::array<std::array<uint8_t, 16>, 16> distance{};
    for (int tile = 1; tile < 16; ++tile)
        for (int cell = 0; cell < 16; ++cell) {
            const int home = tile - 1;
            const int dx = cell % 4 - home % 4, dy = cell / 4 - home / 4;
            distance[static_cast<std::size_t>(tile)][static_cast<std::size_t>(cell)] =
                static_cast<uint8_t>((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy));
        }
    return distance;
}();

// Called now and then while a table is built, with the placements reached so far.
using BuildProgress = void (*)(uint64_t reached, uint64_t total, void* context);

// Memory BuildPatternTable needs besides the table: three bytes per placement.
constexpr uint64_t BuildScratchBytes(int tileCount) {
    return 3 * PlacementCount(tileCount);
}

// Starts a thread running work, as std::thread does; throws std::system_error when the
// system refuses one.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

// Fills words (TableWords(pattern.TileCount) of them) with the pattern's table by
// a breadth-first search from the goal on `threads` threads, started by start;
// when the system refuses one, on those it has, or on the calling thread alone.
// Returns the fewest threads a level of the search ran on, or 0, leaving words
// undefined, when the scratch memory cannot be allocated.
int BuildPatternTable(
    const Pattern& pattern, uint64_t* words, int threads, BuildProgress progress, void* context,
    const ThreadStarter& start = [](std::function<void()> work) { return std::thread(work); });
