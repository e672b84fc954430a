// SPDX-License-Identifier: MIT
// Tile patterns and the numbering of their placements: which cells the tiles of
// a pattern occupy, in the pattern's tile order, as one index from 0 to
// PlacementCount - 1 (mixed radix: the first tile picks one of 16 cells, the
// next one of the 15 left, and so on).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Most tiles a pattern may hold.
inline constexpr int MaxPatternTiles = 8;

// A set of tiles whose cells the table records; cells are 0 to 15 in reading order.
struct Pattern {
    int TileCount;
    uint8_t Tiles[MaxPatternTiles];
};

// The optimal solver's patterns, two partitions of the 15 tiles into 8 and 7. The
// first, the top two rows and the bottom two, keeps each row's conflicts inside one
// pattern; its reflection in the main diagonal (the search's second look at every
// board) splits by columns. The second cuts across both: the top row, the left three
// of the second and the first of the third, and the rest. Of the partitions of 8 and
// 7 tiles tried, it left the fewest nodes on Korf's 100.
inline constexpr Pattern LowTiles{8, {1, 2, 3, 4, 5, 6, 7, 8}};
inline constexpr Pattern HighTiles{7, {9, 10, 11, 12, 13, 14, 15}};
inline constexpr Pattern BlockTiles{8, {1, 2, 3, 4, 5, 6, 7, 9}};
inline constexpr Pattern RestTiles{7, {8, 10, 11, 12, 13, 14, 15}};
inline constexpr Pattern SolverPatterns[4] = {LowTiles, HighTiles, BlockTiles, RestTiles};

// Where a tile is in a partition: the number of its pattern in the set and its place in it.
struct TileSlot {
    uint8_t Pattern;
    uint8_t Place;
};

// Patterns in partitions, one after the other: the patterns of a partition share no
// tile and together hold all 15, so that their values add up to an estimate of the
// whole board. The slot of each tile in each partition.
template <std::size_t Count, std::size_t Partitions> struct PatternSet {
    std::array<Pattern, Count> Patterns;
    std::array<uint8_t, Partitions + 1> First; // each partition's first pattern, then Count
    std::array<std::array<TileSlot, 16>, Partitions> Slots; // the blank's slot is unused
};

// The set of patterns, a new partition starting after each 15 tiles.
template <std::size_t Partitions, std::size_t Count>
constexpr PatternSet<Count, Partitions> MakePatternSet(const Pattern (&patterns)[Count]) {
    PatternSet<Count, Partitions> set{};
    std::size_t partition = 0;
    int tiles = 0;
    for (uint8_t pattern = 0; pattern < Count; ++pattern) {
        set.Patterns[pattern] = patterns[pattern];
        for (uint8_t place = 0; place < patterns[pattern].TileCount; ++place)
            set.Slots[partition][patterns[pattern].Tiles[place]] = {pattern, place};
        tiles += patterns[pattern].TileCount;
        if (tiles == 15) {
            tiles = 0;
            set.First[++partition] = static_cast<uint8_t>(pattern + 1);
        }
    }
    return set;
}

inline constexpr auto SolverPatternSet = MakePatternSet<2>(SolverPatterns);

// Number of placements of tileCount tiles on the 16 cells: 16! / (16 - tileCount)!.
constexpr uint64_t PlacementCount(int tileCount) {
    uint64_t count = 1;
    for (int i = 0; i < tileCount; ++i) count *= static_cast<uint64_t>(16 - i);
    return count;
}

// Set bits in a 16-cell mask, without relying on a popcount instruction.
constexpr int CountCells(uint32_t mask) {
    mask = mask - ((mask >> 1) & 0x5555u);
    mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
    mask = (mask + (mask >> 4)) & 0x0F0Fu;
    return static_cast<int>((mask + (mask >> 8)) & 0x1Fu);
}

// The index of a placement: cells[i] is the cell of the pattern's tile i; the
// cells must be distinct and below 16.
inline uint64_t RankPlacement(const uint8_t* cells, int tileCount) {
    uint64_t index = 0;
    uint32_t used = 0;
    for (int i = 0; i < tileCount; ++i) {
        const uint32_t cell = cells[i];
        const uint32_t below = (1u << cell) - 1;
        index = index * static_cast<uint64_t>(16 - i) +
                (cell - static_cast<uint32_t>(CountCells(used & below)));
        used |= 1u << cell;
    }
    return index;
}

// The placement of an index below PlacementCount(tileCount), into cells; tileCount is 1 to
// MaxPatternTiles.
void UnrankPlacement(uint64_t index, int tileCount, uint8_t* cells);

// The neighbours of a cell, up, down, left, right, ended by -1.
struct NeighbourList {
    int8_t Cells[5];
};

constexpr NeighbourList MakeNeighbourList(int cell) {
    NeighbourList list{{-1, -1, -1, -1, -1}};
    int count = 0;
    if (cell >= 4) list.Cells[count++] = static_cast<int8_t>(cell - 4);
    if (cell < 12) list.Cells[count++] = static_cast<int8_t>(cell + 4);
    if (cell % 4 > 0) list.Cells[count++] = static_cast<int8_t>(cell - 1);
    if (cell % 4 < 3) list.Cells[count++] = static_cast<int8_t>(cell + 1);
    return list;
}

constexpr std::array<NeighbourList, 16> MakeCellNeighbours() {
    std::array<NeighbourList, 16> all{};
    for (int cell = 0; cell < 16; ++cell)
        all[static_cast<std::size_t>(cell)] = MakeNeighbourList(cell);
    return all;
}

inline constexpr std::array<NeighbourList, 16> CellNeighbours = MakeCellNeighbours();

// The cell reflected in the main diagonal: (x, y) becomes (y, x).
constexpr uint8_t ReflectCell(int cell) {
    return static_cast<uint8_t>((cell % 4) * 4 + cell / 4);
}

// The tile whose home is the reflection of tile's home; 0 (the blank) stays 0.
// Reflecting a board cell by cell and renaming its tiles this way keeps the
// goal and every distance to it.
constexpr uint8_t ReflectTile(int tile) {
    return tile == 0 ? 0 : static_cast<uint8_t>(ReflectCell(tile - 1) + 1);
}
