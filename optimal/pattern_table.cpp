// SPDX-License-Identifier: MIT
#include "optimal/pattern_table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

// The build runs over pairs of a placement and the region of free cells that
// holds the blank: the blank moves within its region at no cost, and a pattern
// tile next to the region may step into it, leaving the blank in the cell it
// left. Eight cells or more are free in the patterns of up to 8 tiles, and no
// 9 cells of the board are pairwise apart, so a placement has at most 8
// regions and a byte of bits says which of them are meant.

namespace {

constexpr uint32_t AllCells = 0xFFFF;
constexpr uint32_t LeftColumn = 0x1111;
constexpr uint32_t RightColumn = 0x8888;

// The cells of region mask free that are connected to the cells of seed.
uint32_t Grow(uint32_t seed, uint32_t free) {
    while (true) {
        const uint32_t spread = (seed | seed << 4 | seed >> 4 | (seed << 1 & ~LeftColumn) |
                                 (seed >> 1 & ~RightColumn)) &
                                free;
        if (spread == seed) return seed;
        seed = spread;
    }
}

// Splits the free cells into regions in the order of their lowest cells; returns the count.
int Regions(uint32_t free, uint32_t (&regions)[16]) {
    int count = 0;
    while (free) {
        const uint32_t region = Grow(free & (0 - free), free);
        regions[count++] = region;
        free &= ~region;
    }
    return count;
}

int PatternParity(const Pattern& pattern, const uint8_t* cells) {
    int distance = 0;
    for (int i = 0; i < pattern.TileCount; ++i)
        distance += TileDistance[pattern.Tiles[i]][cells[i]];
    return distance & 1;
}

uint32_t HeldCells(const uint8_t* cells, int tileCount) {
    uint32_t held = 0;
    for (int i = 0; i < tileCount; ++i) held |= 1u << cells[i];
    return held;
}

// Placements handed to a worker at a time.
constexpr uint64_t Chunk = 1 << 16;

struct Build {
    const Pattern* Shape;
    const HeldSet* Sets;              // HeldSets()
    uint64_t Slots;                   // TableSlots(tile count)
    int64_t Weights[MaxPatternTiles]; // how much each tile's digit counts in an index
    uint64_t* Words;
    uint8_t* Seen;    // per placement, the regions reached at any depth so far
    uint8_t* Current; // per placement, the regions at depth Depth
    uint8_t* Next;    // per placement, the regions first reached at depth Depth + 1
    uint64_t Total;
    int Depth;
    std::atomic<uint64_t> NextChunk;
    std::atomic<uint64_t> Reached; // placements with a value
    std::atomic<uint64_t> NewStates;
    std::mutex Lock;
    std::condition_variable WorkerDone;
    int Working;
};

// Sets the bit of an entry when its value, depth, has it.
void Record(Build& build, uint32_t held, int region, uint32_t order, int depth) {
    if (!(depth >> 1 & 1)) return;
    const uint64_t entry = EntryIndex(build.Sets[held], region, order, build.Slots);
    std::atomic_ref<uint64_t>(build.Words[entry / EntriesPerWord])
        .fetch_or(uint64_t{1} << (entry % EntriesPerWord), std::memory_order_relaxed);
}

// How the index changes when tile i steps from cell `from` to the neighbouring
// cell `to`: its own digit moves by the cells passed that no earlier tile holds,
// and a later tile's digit by one for each such tile passed.
int64_t IndexChange(const Build& build, const int8_t (&owner)[16], int i, int from, int to) {
    const int64_t step = to > from ? 1 : -1;
    int64_t change = (to - from) * build.Weights[i];
    for (int cell = std::min(from, to) + 1; cell < std::max(from, to); ++cell) {
        const int j = owner[cell];
        if (j < 0) continue;
        change += j < i ? -step * build.Weights[i] : step * build.Weights[j];
    }
    return change;
}

// Expands the regions `which` of placement index, all at depth build.Depth.
uint64_t Expand(Build& build, uint64_t index, uint8_t which, uint64_t& reached) {
    const int tileCount = build.Shape->TileCount;
    uint8_t cells[MaxPatternTiles];
    UnrankPlacement(index, tileCount, cells);
    const uint32_t held = HeldCells(cells, tileCount);
    const uint32_t free = AllCells & ~held;
    uint32_t regions[16];
    Regions(free, regions);
    int8_t owner[16]; // the tile in each cell, -1 for none
    std::fill(owner, owner + 16, int8_t{-1});
    for (int i = 0; i < tileCount; ++i) owner[cells[i]] = static_cast<int8_t>(i);
    const uint32_t order = OrderIndex(cells, tileCount, held);

    uint64_t newStates = 0;
    for (; which; which &= static_cast<uint8_t>(which - 1)) {
        const uint32_t region = regions[__builtin_ctz(which)];
        for (int i = 0; i < tileCount; ++i) {
            const int from = cells[i];
            for (const int8_t* next = CellNeighbours[from].Cells; *next >= 0; ++next) {
                const int to = *next;
                if (!(region & (1u << to))) continue;
                const uint64_t child =
                    index + static_cast<uint64_t>(IndexChange(build, owner, i, from, to));
                const uint32_t childHeld = (held & ~(1u << from)) | (1u << to);
                const int childRegion = RegionOf(build.Sets[childHeld], from);
                const uint8_t bit = static_cast<uint8_t>(1u << childRegion);
                std::atomic_ref<uint8_t> seen(build.Seen[child]);
                // Most children were reached before; a plain read spares them the locked write.
                if (seen.load(std::memory_order_relaxed) & bit) continue;
                const uint8_t before = seen.fetch_or(bit, std::memory_order_relaxed);
                if (before & bit) continue;
                std::atomic_ref<uint8_t>(build.Next[child])
                    .fetch_or(bit, std::memory_order_relaxed);
                ++newStates;
                reached += before == 0;
                Record(build, childHeld, childRegion,
                       OrderAfterMove(order, tileCount, i, from, to,
                                      [&owner](int cell) { return owner[cell]; }),
                       build.Depth + 1);
            }
        }
    }
    return newStates;
}

void RunWorker(Build& build) {
    uint64_t newStates = 0;
    while (true) {
        const uint64_t first = build.NextChunk.fetch_add(Chunk, std::memory_order_relaxed);
        if (first >= build.Total) break;
        const uint64_t last = std::min(first + Chunk, build.Total);
        uint64_t reached = 0;
        for (uint64_t index = first; index < last; ++index) {
            const uint8_t which = build.Current[index];
            if (which == 0) continue;
            build.Current[index] = 0;
            newStates += Expand(build, index, which, reached);
        }
        build.Reached.fetch_add(reached, std::memory_order_relaxed);
    }
    build.NewStates.fetch_add(newStates, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> hold(build.Lock);
    --build.Working;
    build.WorkerDone.notify_one();
}

// The sets of held cells and the slots of the table of each size.
struct Layout {
    std::vector<HeldSet> Sets;
    uint64_t Slots[17];
};

const Layout& TheLayout() {
    static const Layout layout = [] {
        Layout all{std::vector<HeldSet>(AllCells + 1), {}};
        for (uint32_t held = 0; held <= AllCells; ++held) {
            uint32_t regions[16];
            const int count = Regions(AllCells & ~held, regions);
            const int tileCount = CountCells(held);
            uint64_t bits = all.Slots[tileCount] << 48;
            for (int number = 0; number < count; ++number)
                for (int cell = 0; cell < 16; ++cell)
                    if (regions[number] & (1u << cell))
                        bits |= static_cast<uint64_t>(number) << (cell * 3);
            all.Sets[held].Bits = bits;
            all.Slots[tileCount] += static_cast<uint64_t>(count);
        }
        return all;
    }();
    return layout;
}

} // namespace

const HeldSet* HeldSets() {
    return TheLayout().Sets.data();
}

uint64_t TableSlots(int tileCount) {
    return TheLayout().Slots[tileCount];
}

uint64_t TableEntries(int tileCount) {
    return TableSlots(tileCount) * Orders(tileCount);
}

uint64_t TableWords(int tileCount) {
    return (TableEntries(tileCount) + EntriesPerWord - 1) / EntriesPerWord;
}

int PatternValue(const Pattern& pattern, const uint64_t* words, const uint8_t* from, int blank) {
    // The value is known modulo 4: its parity is the Manhattan distance's, and
    // the entry keeps bit 1. Of the moves of a pattern tile into the blank's
    // region, one leads a step nearer to the goal, the only state of value 0.
    const int tileCount = pattern.TileCount;
    const HeldSet* sets = HeldSets();
    const uint64_t slots = TableSlots(tileCount);
    uint8_t cells[MaxPatternTiles], home[MaxPatternTiles];
    for (int i = 0; i < tileCount; ++i) {
        cells[i] = from[i];
        home[i] = static_cast<uint8_t>(pattern.Tiles[i] - 1);
    }
    const uint32_t goal = HeldCells(home, tileCount);
    uint32_t held = HeldCells(cells, tileCount);
    int region = RegionOf(sets[held], blank);
    auto modulo4 = [&](uint32_t set, int number) {
        return PatternParity(pattern, cells) +
               2 * StoredBit(words, EntryIndex(sets[set], number, OrderIndex(cells, tileCount, set),
                                               slots));
    };
    int value = 0;
    int residue = modulo4(held, region);
    while (!(std::equal(cells, cells + tileCount, home) && region == RegionOf(sets[goal], 15))) {
        bool stepped = false;
        for (int i = 0; i < tileCount && !stepped; ++i) {
            const int cell = cells[i];
            for (const int8_t* next = CellNeighbours[cell].Cells; *next >= 0 && !stepped; ++next) {
                if (held & (1u << *next) || RegionOf(sets[held], *next) != region) continue;
                const uint32_t childHeld = (held & ~(1u << cell)) | (1u << *next);
                const int childRegion = RegionOf(sets[childHeld], cell);
                cells[i] = static_cast<uint8_t>(*next);
                const int childResidue = modulo4(childHeld, childRegion);
                if (childResidue == (residue + 3) % 4) {
                    held = childHeld;
                    region = childRegion;
                    residue = childResidue;
                    stepped = true;
                } else {
                    cells[i] = static_cast<uint8_t>(cell);
                }
            }
        }
        // A table that does not fit the pattern may offer no step down, or
        // lead on past the 80 moves that bring any board home.
        if (!stepped || ++value > 80) return -1;
    }
    return value;
}

int BuildPatternTable(const Pattern& pattern, uint64_t* words, int threads, BuildProgress progress,
                      void* context, const ThreadStarter& start) {
    const uint64_t total = PlacementCount(pattern.TileCount);
    std::unique_ptr<uint8_t[]> seen(new (std::nothrow) uint8_t[total]());
    std::unique_ptr<uint8_t[]> current(new (std::nothrow) uint8_t[total]());
    std::unique_ptr<uint8_t[]> next(new (std::nothrow) uint8_t[total]());
    if (!seen || !current || !next) return 0;
    // The threads a level starts; fewer once the system refuses one, none when the
    // calling thread searches alone.
    threads = std::max(threads, 1);
    std::memset(words, 0, TableWords(pattern.TileCount) * sizeof(uint64_t));

    // The goal: every tile home, the blank in the last cell.
    uint8_t home[MaxPatternTiles];
    uint32_t held = 0;
    for (int i = 0; i < pattern.TileCount; ++i) {
        home[i] = static_cast<uint8_t>(pattern.Tiles[i] - 1);
        held |= 1u << home[i];
    }
    const uint64_t goal = RankPlacement(home, pattern.TileCount);
    Build build{&pattern,
                HeldSets(),
                TableSlots(pattern.TileCount),
                {},
                words,
                seen.get(),
                current.get(),
                next.get(),
                total,
                0,
                {0},
                {1},
                {0},
                {},
                {},
                0};
    seen[goal] = current[goal] = static_cast<uint8_t>(1u << RegionOf(build.Sets[held], 15));
    int64_t weight = 1;
    for (int i = pattern.TileCount - 1; i >= 0; weight *= 16 - i, --i) build.Weights[i] = weight;
    for (;; ++build.Depth) {
        build.NextChunk = 0;
        build.NewStates = 0;
        build.Working = threads;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            try {
                workers.push_back(start([&build] { RunWorker(build); }));
            } catch (const std::system_error&) {
                const std::lock_guard<std::mutex> hold(build.Lock);
                build.Working -= threads - t;
                threads = t;
                break;
            }
        }
        if (workers.empty()) {
            build.Working = 1;
            RunWorker(build);
        }
        // Report while the level runs, a tenth of a second apart; one level can take seconds.
        std::unique_lock<std::mutex> hold(build.Lock);
        while (!build.WorkerDone.wait_for(hold, std::chrono::milliseconds(100),
                                          [&build] { return build.Working == 0; }))
            if (progress) progress(build.Reached.load(std::memory_order_relaxed), total, context);
        hold.unlock();
        for (std::thread& worker : workers) worker.join();
        if (progress) progress(build.Reached.load(), total, context);
        if (build.NewStates.load() == 0) break;
        std::swap(build.Current, build.Next);
    }
    return std::max(threads, 1);
}
