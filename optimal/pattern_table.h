// SPDX-License-Identifier: MIT
// Pattern tables: for every placement of a pattern's tiles and every region of
// the free cells (cells no pattern tile holds) the blank may be in, the fewest
// moves of the pattern's tiles that bring them home with the blank ending in
// the last cell, when the other tiles do not count and the blank passes
// through them freely. Such a value is a lower bound on the moves of those
// tiles in any solution, so the values of disjoint patterns add up.
//
// Each move of a pattern tile changes the value by exactly one, up or down, so
// the table keeps one bit per entry, bit 1 of the value: knowing the value
// before a move, the bit after it tells which of the two it became. The value
// of a lone placement is found by walking down to the goal (PatternValue).
//
// The entries are laid out by the order of the tiles on the cells they hold
// (OrderIndex), then by the set of those cells, in the order of their masks,
// and the region of the blank among the set's free cells: a slot per set and
// region. A move along a row keeps the order, so such a child's entry lies
// near its parent's, in the same few pages.
#pragma once

#include "core/threads.h"
#include "optimal/pattern.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// Entries per 64-bit word of a packed table.
inline constexpr int EntriesPerWord = 64;

// A set of cells the tiles of a pattern may hold, in 64 bits: the region of
// each free cell, 3 bits a cell (regions are numbered from 0 in the order of
// their lowest cells), and in the top 16 bits the set's first slot in the
// table of its size.
struct HeldSet {
    uint64_t Bits;
};

// Every set, by its 16-bit mask of held cells.
const HeldSet* HeldSets();

// The region of a cell the set leaves free.
inline int RegionOf(HeldSet set, int cell) {
    return static_cast<int>((set.Bits >> (cell * 3)) & 7);
}

// Orders of tileCount tiles on tileCount cells, tileCount 0 to MaxPatternTiles;
// a lookup, as the search's tile count is known only at run time.
inline constexpr auto OrderCounts = [] {
    std::array<uint32_t, MaxPatternTiles + 1> counts{1};
    for (int i = 1; i <= MaxPatternTiles; ++i)
        counts[static_cast<std::size_t>(i)] =
            counts[static_cast<std::size_t>(i - 1)] * static_cast<uint32_t>(i);
    return counts;
}();

constexpr uint32_t Orders(int tileCount) {
    return OrderCounts[static_cast<std::size_t>(tileCount)];
}

// What a unit of tile i's digit weighs in OrderIndex.
constexpr uint32_t OrderWeight(int tileCount, int i) {
    return Orders(tileCount - 1 - i);
}

// Which order of the tiles on the cells held: each tile's place among the held
// cells that no earlier tile holds, as a mixed-radix number.
inline uint32_t OrderIndex(const uint8_t* cells, int tileCount, uint32_t held) {
    uint32_t index = 0;
    for (int i = 0; i < tileCount; ++i) {
        const uint32_t bit = 1u << cells[i];
        index = index * static_cast<uint32_t>(tileCount - i) +
                static_cast<uint32_t>(CountCells(held & (bit - 1)));
        held &= ~bit;
    }
    return index;
}

// Slots of the table of tileCount tiles: one per set and region.
uint64_t TableSlots(int tileCount);

// The entry of an order of the tiles on a set with the blank in one of its
// regions, slots being TableSlots(tile count).
// The order index after the tile at place moves from cell from to its neighbour
// to. placeAt(cell) is the place of the pattern's tile in a cell, or -1. Along a
// row the tile passes no other cell, and the order of the tiles stays. Along a
// column it passes the three cells between: the digit of each earlier tile of
// the pattern there loses or gains the moving tile, and the moving tile's own
// digit gains or loses each later one.
// Inlined: it is on the search's hottest path.
template <class PlaceAt>
__attribute__((always_inline)) inline uint32_t
OrderAfterMove(uint32_t order, int tileCount, int place, int from, int to, const PlaceAt& placeAt) {
    if (to - from != 4 && from - to != 4) return order;
    int passed = 0;
    for (int cell = (from < to ? from : to) + 1; cell < (from < to ? to : from); ++cell) {
        const int other = placeAt(cell);
        if (other < 0) continue;
        passed += other < place ? -static_cast<int>(OrderWeight(tileCount, other))
                                : static_cast<int>(OrderWeight(tileCount, place));
    }
    return static_cast<uint32_t>(static_cast<int>(order) + (to > from ? passed : -passed));
}

inline uint64_t EntryIndex(HeldSet set, int region, uint32_t order, uint64_t slots) {
    return order * slots + (set.Bits >> 48) + static_cast<uint64_t>(region);
}

// Entries and 64-bit words of a packed table for a pattern of tileCount tiles.
uint64_t TableEntries(int tileCount);
uint64_t TableWords(int tileCount);

// The bit an entry keeps: bit 1 of its value.
inline int StoredBit(const uint64_t* words, uint64_t index) {
    return static_cast<int>((words[index / EntriesPerWord] >> (index % EntriesPerWord)) & 1);
}

// The value after a move of a pattern tile, from the value before and the
// bit stored for the state after.
inline int ValueAfterMove(int value, int bit) {
    return ((value + 1) >> 1 & 1) == bit ? value + 1 : value - 1;
}

// The value of the placement cells (in the pattern's tile order) with the blank
// in cell blank (one no tile of the pattern holds); -1 when the walk to the
// goal fails, as it does on a table that is not the pattern's.
int PatternValue(const Pattern& pattern, const uint64_t* words, const uint8_t* cells, int blank);

// A placement of pattern Of's tiles (Cells, in the pattern's order) with the blank in Blank,
// and the table Words of the pattern.
struct PatternQuery {
    const Pattern* Of;
    const uint64_t* Words;
    const uint8_t* Cells;
    int Blank;
};

// The values of count placements, each as PatternValue gives it, found together: the walks
// to the goal take turns, so that they wait for memory at once.
void PatternValues(const PatternQuery* queries, int count, int* values);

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

// Called now and then while a table is built, with the entries reached so far
// of the table's total.
using BuildProgress = void (*)(uint64_t reached, uint64_t total, void* context);

// Words of one bitmap of BuildPatternTable: a bit per entry, in rows of whole words.
inline uint64_t BuildBitmapWords(int tileCount) {
    return TableSlots(tileCount) * ((Orders(tileCount) + 63) / 64);
}

// Memory BuildPatternTable needs besides the table, and a few megabytes of lookups not
// counted here: two bitmaps, or one where they are no larger than the table (the orders
// of 8 tiles fill whole words), as the table's own words keep the other until the table
// is written. The use peaks at this much and the table.
inline uint64_t BuildScratchBytes(int tileCount) {
    const uint64_t bitmap = BuildBitmapWords(tileCount);
    return (bitmap <= TableWords(tileCount) ? 1 : 2) * bitmap * sizeof(uint64_t);
}

// Fills words (TableWords(pattern.TileCount) of them) with the pattern's table by
// a breadth-first search from the goal on `threads` threads, started by start;
// when the system refuses one, on those it has, or on the calling thread alone.
// Returns the fewest threads a level of the search ran on; 0 when the scratch
// memory cannot be allocated and -1 when *stop became true, in both cases
// leaving words undefined. The flag is looked at every few milliseconds.
int BuildPatternTable(const Pattern& pattern, uint64_t* words, int threads, BuildProgress progress,
                      void* context, const std::atomic<bool>* stop = nullptr,
                      const ThreadStarter& start = StartSystemThread);
