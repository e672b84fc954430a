// SPDX-License-Identifier: MIT
#include "optimal/pattern_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>

// The build runs over pairs of a placement and the region of free cells that
// holds the blank: the blank moves within its region at no cost, and a pattern
// tile next to the region may step into it, leaving the blank in the cell it
// left. Eight cells or more are free in the patterns of up to 8 tiles, and no
// 9 cells of the board are pairwise apart, so a placement has at most 8
// regions and a region's number fits in 3 bits.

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

// The sets of held cells and the slots of the table of each size.
struct Layout {
    std::array<HeldSet, AllCells + 1> Sets;
    uint64_t Slots[17];
};

// Made once and never destroyed: a search thread may still read it while exit()
// runs the exit handlers, as it does when the display connection breaks.
const Layout& TheLayout() {
    static const Layout* const layout = [] {
        auto* all = new Layout{};
        for (uint32_t held = 0; held <= AllCells; ++held) {
            uint32_t regions[16];
            const int count = Regions(AllCells & ~held, regions);
            const int tileCount = CountCells(held);
            uint64_t bits = all->Slots[tileCount] << 48;
            for (int number = 0; number < count; ++number)
                for (int cell = 0; cell < 16; ++cell)
                    if (regions[number] & (1u << cell))
                        bits |= static_cast<uint64_t>(number) << (cell * 3);
            all->Sets[held].Bits = bits;
            all->Slots[tileCount] += static_cast<uint64_t>(count);
        }
        return all;
    }();
    return *layout;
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

namespace {

// The build marks the entries it has reached in a bitmap laid out as the table.
// Neighbouring entries differ in value by exactly one, and an entry's value has
// the parity of its tiles' distances from home, which depends only on the cells
// held. So the entries of depth d + 1 are the unreached ones of that parity next
// to a reached one: any reached neighbour of such an entry has value d, and the
// entries marked meanwhile have the other parity and are never its neighbours,
// so the bitmap is marked in place. A level either pushes from the entries whose
// value is d modulo 4 (the parity and the stored bit; the older ones among them
// find nothing new) or pulls into the unreached entries of parity d + 1, once
// these are fewer than twice those: a pull stops at the first reached
// neighbour and writes only its own words, so it costs about half a push.

constexpr uint32_t OddCells = 0x5A5A; // the cells whose column and row add up to an odd number

// The parity of the values of a held set's entries: a tile's distance from home
// is odd when its cell and its home differ in colour, as on a chessboard.
int SetParity(uint32_t held, uint32_t home) {
    return (CountCells(held & OddCells) + CountCells(home & OddCells)) & 1;
}

// A move of a pattern tile into the blank's region as a slot sees it: the slot
// it leads to in the low 16 bits and above them, as an index into an order's
// steps, whether the tile moves down, its rank among the cells held and how many
// of those it passes, none along a row.
using SlotMove = uint32_t;

constexpr int StepsPerOrder = 64;

int StepIndex(bool down, int rank, int passed) {
    return (down * 8 + rank) * 4 + passed;
}

// The bitmap of reached entries, zeroed, in pages of their own: huge ones where the
// system has them, as the moves along columns reach all over it.
class ReachedBits {
public:
    explicit ReachedBits(uint64_t words) : Bytes_(words * sizeof(uint64_t)) {
        void* memory =
            ::mmap(nullptr, Bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
#ifdef MADV_HUGEPAGE
        ::madvise(memory, Bytes_, MADV_HUGEPAGE);
#endif
        Words_ = static_cast<uint64_t*>(memory);
    }
    ReachedBits(const ReachedBits&) = delete;
    ReachedBits& operator=(const ReachedBits&) = delete;
    ~ReachedBits() {
        if (Words_) ::munmap(Words_, Bytes_);
    }
    uint64_t* Words() const {
        return Words_;
    }

private:
    uint64_t Bytes_;
    uint64_t* Words_ = nullptr;
};

// Table words handed to a worker at a time; a worker looks at the stop flag between them.
// Small enough that a worker at the idle priority, which a busy processor lets run only a
// moment now and then, still sees the flag within a fraction of a second.
constexpr uint64_t ChunkWords = 1 << 8;

struct Build {
    int TileCount = 0;
    uint64_t Slots = 0;
    uint64_t Entries = 0;
    uint64_t WordCount = 0;
    uint64_t* Words = nullptr;       // the table
    uint64_t* Reached = nullptr;     // a bit per entry, set once it has its value
    std::vector<uint16_t> SlotHeld;  // per slot, the cells its set holds
    std::vector<uint32_t> MoveStart; // per slot, its first move in Moves, and one past the last
    std::vector<uint32_t> FarStart;  // per slot, its first move that changes the order
    std::vector<SlotMove> Moves;     // a slot's moves that keep the order come first
    std::vector<int16_t> Steps;      // per order, how a move changes it (StepIndex)
    std::vector<uint64_t> OddSlots;  // bit j: the entries of slot j modulo Slots have odd values
    int Depth = 0; // a pass finds the entries of Depth + 1; the one of -1 clears the table
    bool Pull = false;
    const std::atomic<bool>* Stop = nullptr;
    std::atomic<bool> Stopped{false};
    std::atomic<uint64_t> NextWord{0};
    std::atomic<uint64_t> ReachedCount{0};
    std::atomic<uint64_t> NewEntries{0};
    std::mutex Lock;
    std::condition_variable WorkerDone;
    int Working = 0;
};

uint64_t LoadWord(uint64_t* words, uint64_t index) {
    return std::atomic_ref<uint64_t>(words[index]).load(std::memory_order_relaxed);
}

// Sets bits of a word; returns those it had before.
uint64_t MarkWord(uint64_t* words, uint64_t index, uint64_t bits) {
    return std::atomic_ref<uint64_t>(words[index]).fetch_or(bits, std::memory_order_relaxed);
}

// The parity bits of the 64 entries from slot `slot` on.
uint64_t OddEntries(const Build& build, uint64_t slot) {
    const uint64_t* word = build.OddSlots.data() + slot / 64;
    const unsigned shift = slot % 64;
    return shift ? word[0] >> shift | word[1] << (64 - shift) : word[0];
}

void Prepare(Build& build, const Pattern& pattern) {
    const int tileCount = pattern.TileCount;
    const HeldSet* sets = HeldSets();
    build.TileCount = tileCount;
    build.Slots = TableSlots(tileCount);
    build.Entries = TableEntries(tileCount);
    build.WordCount = TableWords(tileCount);
    uint32_t home = 0;
    for (int i = 0; i < tileCount; ++i) home |= 1u << (pattern.Tiles[i] - 1);

    build.SlotHeld.resize(build.Slots);
    build.OddSlots.assign((build.Slots + 128 + 63) / 64, 0);
    for (uint32_t held = 0; held <= AllCells; ++held) {
        if (CountCells(held) != tileCount) continue;
        uint32_t regions[16];
        const int count = Regions(AllCells & ~held, regions);
        for (int region = 0; region < count; ++region)
            build.SlotHeld[(sets[held].Bits >> 48) + static_cast<uint64_t>(region)] =
                static_cast<uint16_t>(held);
    }
    for (uint64_t bit = 0; bit < build.Slots + 128; ++bit)
        if (SetParity(build.SlotHeld[bit % build.Slots], home))
            build.OddSlots[bit / 64] |= uint64_t{1} << (bit % 64);

    build.MoveStart.reserve(build.Slots + 1);
    build.FarStart.reserve(build.Slots);
    std::vector<SlotMove> far;
    for (uint64_t slot = 0; slot < build.Slots; ++slot) {
        build.MoveStart.push_back(static_cast<uint32_t>(build.Moves.size()));
        far.clear();
        const uint32_t held = build.SlotHeld[slot];
        const int region = static_cast<int>(slot - (sets[held].Bits >> 48));
        for (const bool column : {false, true})
            for (uint32_t rest = held; rest; rest &= rest - 1) {
                const int from = __builtin_ctz(rest);
                for (const int8_t* next = CellNeighbours[from].Cells; *next >= 0; ++next) {
                    const int to = *next;
                    if ((to - from == 4 || from - to == 4) != column || held & (1u << to) ||
                        RegionOf(sets[held], to) != region)
                        continue;
                    const HeldSet child = sets[(held & ~(1u << from)) | (1u << to)];
                    const uint64_t childSlot =
                        (child.Bits >> 48) + static_cast<uint64_t>(RegionOf(child, from));
                    const int low = std::min(from, to), high = std::max(from, to);
                    const uint32_t between = ((1u << high) - 1) & ~((1u << (low + 1)) - 1);
                    const int step = StepIndex(to > from, CountCells(held & ((1u << from) - 1)),
                                               CountCells(held & between));
                    (CountCells(held & between) ? far : build.Moves)
                        .push_back(static_cast<SlotMove>(childSlot | step << 16));
                }
            }
        build.FarStart.push_back(static_cast<uint32_t>(build.Moves.size()));
        build.Moves.insert(build.Moves.end(), far.begin(), far.end());
    }
    build.MoveStart.push_back(static_cast<uint32_t>(build.Moves.size()));

    // A tile moving along a column passes the cells between; its rank among the
    // cells held moves past those it passes, whose ranks move back by one. The
    // order changes as OrderAfterMove says.
    build.Steps.assign(Orders(tileCount) * StepsPerOrder, 0);
    for (uint32_t order = 0; order < Orders(tileCount); ++order) {
        uint8_t free[MaxPatternTiles], tileAt[MaxPatternTiles];
        for (int rank = 0; rank < tileCount; ++rank) free[rank] = static_cast<uint8_t>(rank);
        for (int i = 0; i < tileCount; ++i) {
            const uint32_t digit = order / OrderWeight(tileCount, i) % (tileCount - i);
            tileAt[free[digit]] = static_cast<uint8_t>(i);
            std::copy(free + digit + 1, free + tileCount - i, free + digit);
        }
        for (const bool down : {false, true})
            for (int rank = 0; rank < tileCount; ++rank) {
                const int tile = tileAt[rank];
                int change = 0;
                for (int passed = 1; passed <= 3; ++passed) {
                    const int other = down ? rank + passed : rank - passed;
                    if (other < 0 || other >= tileCount) break;
                    change += tileAt[other] < tile
                                  ? -static_cast<int>(OrderWeight(tileCount, tileAt[other]))
                                  : static_cast<int>(OrderWeight(tileCount, tile));
                    build.Steps[order * StepsPerOrder +
                                static_cast<uint32_t>(StepIndex(down, rank, passed))] =
                        static_cast<int16_t>(down ? change : -change);
                }
            }
    }
}

// A slot's moves that pass a held cell along a column, at most two a tile.
constexpr int MostFarMoves = 2 * MaxPatternTiles;

// Finds the entries of depth build.Depth + 1 among the words first to last; returns
// their count. The moves that keep the order stay in the entry's own block of the
// bitmap, which the pass reads anyway; the others reach all over it, so the words
// they lead to are asked for ahead, those of a whole word's entries at once, before
// they are looked at.
template <bool Pull> uint64_t RunLevel(Build& build, uint64_t first, uint64_t last) {
    const uint64_t slots = build.Slots;
    const uint32_t* const moveStart = build.MoveStart.data();
    const uint32_t* const farStart = build.FarStart.data();
    const SlotMove* const moves = build.Moves.data();
    const int16_t* const steps = build.Steps.data();
    uint64_t* const reached = build.Reached;
    uint64_t* const words = build.Words;
    const int next = build.Depth + 1;
    const uint64_t nextOdd = next & 1 ? ~uint64_t{0} : 0;
    const bool nextBit = next >> 1 & 1;
    const uint64_t depthBit = build.Depth >> 1 & 1 ? ~uint64_t{0} : 0;
    const uint64_t lastBits = build.Entries % 64;
    // The children reached by the moves that change the order, and for a pull the
    // end of each candidate's among them.
    uint64_t farChild[EntriesPerWord * MostFarMoves];
    int farEnd[EntriesPerWord];
    uint64_t found = 0;
    uint64_t order = first * 64 / slots, wordSlot = first * 64 % slots;
    for (uint64_t word = first; word < last; ++word) {
        const uint64_t reachedWord = LoadWord(reached, word);
        const uint64_t odd = OddEntries(build, wordSlot);
        const uint64_t entryOrder = order, firstSlot = wordSlot;
        wordSlot += 64;
        if (wordSlot >= slots) {
            wordSlot -= slots;
            ++order;
        }
        if (Pull ? reachedWord == ~uint64_t{0} : reachedWord == 0) continue;
        uint64_t bits = Pull ? ~reachedWord & ~(odd ^ nextOdd)
                             : reachedWord & (odd ^ nextOdd) & ~(LoadWord(words, word) ^ depthBit);
        if (Pull && word == build.WordCount - 1 && lastBits) bits &= (uint64_t{1} << lastBits) - 1;
        uint64_t marked = 0, pending = 0;
        int farCount = 0;
        const auto reachedBit = [reached](uint64_t child) {
            return LoadWord(reached, child / 64) >> (child % 64) & 1;
        };
        const auto mark = [&](uint64_t child) {
            const uint64_t mask = uint64_t{1} << (child % 64);
            if (LoadWord(reached, child / 64) & mask || MarkWord(reached, child / 64, mask) & mask)
                return;
            if (nextBit) MarkWord(words, child / 64, mask);
            ++found;
        };
        for (; bits; bits &= bits - 1) {
            const int bit = __builtin_ctzll(bits);
            uint64_t slot = firstSlot + static_cast<uint64_t>(bit), entryOrderHere = entryOrder;
            if (slot >= slots) {
                slot -= slots;
                ++entryOrderHere;
            }
            const uint64_t base = entryOrderHere * slots;
            uint32_t index = moveStart[slot];
            bool hit = false;
            for (; index < farStart[slot] && !hit; ++index) {
                const uint64_t child = base + (moves[index] & 0xFFFF);
                if (Pull)
                    hit = reachedBit(child);
                else
                    mark(child);
            }
            if (hit) {
                marked |= uint64_t{1} << bit;
                continue;
            }
            const int16_t* const orderSteps = steps + entryOrderHere * StepsPerOrder;
            for (; index < moveStart[slot + 1]; ++index) {
                const SlotMove move = moves[index];
                const uint64_t child =
                    (entryOrderHere + static_cast<uint64_t>(static_cast<int64_t>(orderSteps[move >> 16]))) *
                        slots +
                    (move & 0xFFFF);
                __builtin_prefetch(reached + child / 64, Pull ? 0 : 1);
                farChild[farCount++] = child;
            }
            if (Pull) {
                farEnd[bit] = farCount;
                pending |= uint64_t{1} << bit;
            }
        }
        if (!Pull) {
            for (int i = 0; i < farCount; ++i) mark(farChild[i]);
            continue;
        }
        for (int start = 0; pending; pending &= pending - 1) {
            const int bit = __builtin_ctzll(pending);
            for (int i = start; i < farEnd[bit]; ++i)
                if (reachedBit(farChild[i])) {
                    marked |= uint64_t{1} << bit;
                    break;
                }
            start = farEnd[bit];
        }
        if (!marked) continue;
        // Only this pass writes the word; the others read only the bits it leaves as they were.
        std::atomic_ref<uint64_t>(reached[word]).store(reachedWord | marked, std::memory_order_relaxed);
        if (nextBit) MarkWord(words, word, marked);
        found += static_cast<uint64_t>(__builtin_popcountll(marked));
    }
    return found;
}

void RunWorker(Build& build) {
    uint64_t found = 0;
    while (!build.Stopped.load(std::memory_order_relaxed)) {
        if (build.Stop && build.Stop->load(std::memory_order_relaxed)) {
            build.Stopped = true;
            break;
        }
        const uint64_t first = build.NextWord.fetch_add(ChunkWords, std::memory_order_relaxed);
        if (first >= build.WordCount) break;
        const uint64_t last = std::min(first + ChunkWords, build.WordCount);
        uint64_t chunkFound = 0;
        if (build.Depth < 0)
            std::fill(build.Words + first, build.Words + last, 0);
        else
            chunkFound = build.Pull ? RunLevel<true>(build, first, last)
                                    : RunLevel<false>(build, first, last);
        build.ReachedCount.fetch_add(chunkFound, std::memory_order_relaxed);
        found += chunkFound;
    }
    build.NewEntries.fetch_add(found, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> hold(build.Lock);
    --build.Working;
    build.WorkerDone.notify_one();
}

} // namespace

int BuildPatternTable(const Pattern& pattern, uint64_t* words, int threads, BuildProgress progress,
                      void* context, const std::atomic<bool>* stop, const ThreadStarter& start) {
    const int tileCount = pattern.TileCount;
    Build build;
    const ReachedBits reached(TableWords(tileCount));
    if (!reached.Words()) return 0;
    try {
        Prepare(build, pattern);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    build.Words = words;
    build.Reached = reached.Words();
    build.Stop = stop;

    // The goal: every tile home, the blank in the last cell, value 0.
    uint8_t home[MaxPatternTiles];
    uint32_t held = 0;
    for (int i = 0; i < tileCount; ++i) {
        home[i] = static_cast<uint8_t>(pattern.Tiles[i] - 1);
        held |= 1u << home[i];
    }
    const HeldSet goalSet = HeldSets()[held];
    const uint64_t goal =
        EntryIndex(goalSet, RegionOf(goalSet, 15), OrderIndex(home, tileCount, held), build.Slots);
    build.Reached[goal / 64] = uint64_t{1} << (goal % 64);
    build.ReachedCount = 1;

    // Entries of each parity, in all and reached; entries reached at each depth modulo 4.
    uint64_t entriesOf[2] = {0, 0}, reachedOf[2] = {1, 0}, reachedAt[4] = {1, 0, 0, 0};
    for (uint64_t slot = 0; slot < build.Slots; ++slot)
        entriesOf[OddEntries(build, slot) & 1] += Orders(tileCount);

    // The threads a level starts; fewer once the system refuses one, none when the
    // calling thread searches alone.
    threads = std::max(threads, 1);
    for (build.Depth = -1;; ++build.Depth) {
        const int next = (build.Depth + 1) & 1;
        build.Pull =
            build.Depth >= 0 && entriesOf[next] - reachedOf[next] < 2 * reachedAt[build.Depth % 4];
        build.NextWord = 0;
        build.NewEntries = 0;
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
            if (progress)
                progress(build.ReachedCount.load(std::memory_order_relaxed), build.Entries,
                         context);
        hold.unlock();
        for (std::thread& worker : workers) worker.join();
        if (build.Stopped) return -1;
        const uint64_t found = build.NewEntries.load();
        if (progress) progress(build.ReachedCount.load(), build.Entries, context);
        if (found == 0 && build.Depth >= 0) break;
        reachedOf[next] += found;
        reachedAt[(build.Depth + 1) % 4] += found;
    }
    return std::max(threads, 1);
}
