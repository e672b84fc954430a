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

constexpr uint64_t RegionBits = (uint64_t{1} << 48) - 1;

// The regions of the free cells of every set, and in the top bits their count, by mask of
// held cells. The free cells of a set are those of the set that also holds the highest
// of them, and that cell: it joins the regions of its neighbours above and to its left,
// or starts a region of its own, the last in the order of lowest cells. Each set follows
// from that larger set, worked out before it.
void FindRegions(std::array<HeldSet, AllCells + 1>& sets) {
    sets[AllCells].Bits = 0;
    for (uint32_t held = AllCells; held-- > 0;) {
        const uint32_t free = AllCells & ~held;
        const int cell = 31 - __builtin_clz(free);
        const uint64_t before = sets[held | 1u << cell].Bits;
        uint64_t bits = before & RegionBits;
        int count = static_cast<int>(before >> 48);
        const uint32_t rest = free & ~(1u << cell);
        const int left = cell % 4 > 0 && rest & 1u << (cell - 1)
                             ? static_cast<int>(bits >> ((cell - 1) * 3) & 7)
                             : -1;
        const int up = cell >= 4 && rest & 1u << (cell - 4)
                           ? static_cast<int>(bits >> ((cell - 4) * 3) & 7)
                           : -1;
        int region = std::max(left, up);
        if (region < 0) {
            region = count++;
        } else if (left >= 0 && up >= 0 && left != up) {
            // The two regions become the lower one; the numbers above the higher move down.
            region = std::min(left, up);
            const int merged = std::max(left, up);
            for (uint32_t cells = rest; cells; cells &= cells - 1) {
                const int at = __builtin_ctz(cells) * 3;
                const int number = static_cast<int>(bits >> at & 7);
                const int renumbered = number == merged  ? region
                                       : number > merged ? number - 1
                                                         : number;
                bits ^= static_cast<uint64_t>(number ^ renumbered) << at;
            }
            --count;
        }
        bits |= static_cast<uint64_t>(region) << (cell * 3);
        sets[held].Bits = bits | static_cast<uint64_t>(count) << 48;
    }
}

// Made once and never destroyed: a search thread may still read it while exit()
// runs the exit handlers, as it does when the display connection breaks.
const Layout& TheLayout() {
    static const Layout* const layout = [] {
        auto* all = new Layout{};
        FindRegions(all->Sets);
        for (uint32_t held = 0; held <= AllCells; ++held) {
            const int tileCount = CountCells(held);
            const uint64_t count = all->Sets[held].Bits >> 48;
            all->Sets[held].Bits = (all->Sets[held].Bits & RegionBits) | all->Slots[tileCount]
                                                                             << 48;
            all->Slots[tileCount] += count;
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

// The value is known modulo 4: its parity is the Manhattan distance's, and the entry keeps
// bit 1. Of the moves of a pattern tile into the blank's region, one leads a step nearer to
// the goal, the only state of value 0: a walk tries them one by one, and takes the first
// that does. Each try reads a word that is seldom in the caches, so several walks take
// turns, each asking for the word of its next try before any reads one, and the
// latencies of their words overlap.

namespace {

// A placement on its way down to the goal, and the move it tries.
struct Walk {
    const Pattern* Of;
    const uint64_t* Words;
    uint64_t Slots;
    uint8_t Cells[MaxPatternTiles];
    int8_t PlaceAt[16]; // the place of the pattern's tile in each cell, or -1
    uint32_t Held;
    uint32_t Order; // OrderIndex of Cells
    int Region;
    int Residue; // the value modulo 4
    int Value;   // the steps taken; -1 once the walk has failed
    bool Walking;
    // The move tried: the tile at place Tile to its neighbour Next (an index in
    // CellNeighbours), and the state after it.
    int Tile;
    int Next;
    uint32_t TriedHeld;
    uint32_t TriedOrder;
    int TriedRegion;
    uint64_t TriedEntry;
};

bool AtGoal(const Walk& walk) {
    for (int i = 0; i < walk.Of->TileCount; ++i)
        if (walk.Cells[i] != walk.Of->Tiles[i] - 1) return false;
    return walk.Region == RegionOf(HeldSets()[walk.Held], 15);
}

void StartWalk(Walk& walk, const PatternQuery& query) {
    walk.Of = query.Of;
    walk.Words = query.Words;
    const int tileCount = query.Of->TileCount;
    walk.Slots = TableSlots(tileCount);
    std::fill(std::begin(walk.PlaceAt), std::end(walk.PlaceAt), -1);
    for (int i = 0; i < tileCount; ++i) {
        walk.Cells[i] = query.Cells[i];
        walk.PlaceAt[walk.Cells[i]] = static_cast<int8_t>(i);
    }
    walk.Held = HeldCells(walk.Cells, tileCount);
    walk.Order = OrderIndex(walk.Cells, tileCount, walk.Held);
    const HeldSet set = HeldSets()[walk.Held];
    walk.Region = RegionOf(set, query.Blank);
    walk.Residue = PatternParity(*query.Of, walk.Cells) +
                   2 * StoredBit(walk.Words, EntryIndex(set, walk.Region, walk.Order, walk.Slots));
    walk.Value = 0;
    walk.Walking = !AtGoal(walk);
    walk.Tile = 0;
    walk.Next = -1;
}

// Finds the next move into the blank's region and asks for the word of its entry; the
// walk fails when none is left: a table that does not fit the pattern may offer no step
// down.
void AskNextMove(Walk& walk) {
    const HeldSet* sets = HeldSets();
    for (; walk.Tile < walk.Of->TileCount; ++walk.Tile, walk.Next = -1) {
        const int cell = walk.Cells[walk.Tile];
        const int8_t* next = CellNeighbours[cell].Cells;
        while (next[++walk.Next] >= 0) {
            const int to = next[walk.Next];
            if (walk.Held & (1u << to) || RegionOf(sets[walk.Held], to) != walk.Region) continue;
            walk.TriedHeld = (walk.Held & ~(1u << cell)) | (1u << to);
            walk.TriedOrder = OrderAfterMove(walk.Order, walk.Of->TileCount, walk.Tile, cell, to,
                                             [&](int at) { return int{walk.PlaceAt[at]}; });
            const HeldSet set = sets[walk.TriedHeld];
            walk.TriedRegion = RegionOf(set, cell);
            walk.TriedEntry = EntryIndex(set, walk.TriedRegion, walk.TriedOrder, walk.Slots);
            __builtin_prefetch(walk.Words + walk.TriedEntry / EntriesPerWord);
            return;
        }
    }
    walk.Value = -1;
    walk.Walking = false;
}

// Takes the move tried when it leads a step nearer to the goal. A table that does not fit
// the pattern may lead on past the 80 moves that bring any board home: the walk fails.
void TryMove(Walk& walk) {
    // A move changes the Manhattan distance by one, and so the parity.
    const int residue = ((walk.Residue & 1) ^ 1) + 2 * StoredBit(walk.Words, walk.TriedEntry);
    if (residue != (walk.Residue + 3) % 4) return;
    const int from = walk.Cells[walk.Tile], to = CellNeighbours[from].Cells[walk.Next];
    walk.PlaceAt[from] = -1;
    walk.PlaceAt[to] = static_cast<int8_t>(walk.Tile);
    walk.Cells[walk.Tile] = static_cast<uint8_t>(to);
    walk.Held = walk.TriedHeld;
    walk.Order = walk.TriedOrder;
    walk.Region = walk.TriedRegion;
    walk.Residue = residue;
    walk.Tile = 0;
    walk.Next = -1;
    if (++walk.Value > 80) {
        walk.Value = -1;
        walk.Walking = false;
    } else {
        walk.Walking = !AtGoal(walk);
    }
}

// Walks at once: those of the solver's root, four patterns on two boards.
constexpr int WalksAtOnce = 8;

} // namespace

void PatternValues(const PatternQuery* queries, int count, int* values) {
    for (int first = 0; first < count; first += WalksAtOnce) {
        const int walkCount = std::min(count - first, WalksAtOnce);
        Walk walks[WalksAtOnce];
        for (int k = 0; k < walkCount; ++k) StartWalk(walks[k], queries[first + k]);
        for (bool walking = true; walking;) {
            walking = false;
            for (int k = 0; k < walkCount; ++k)
                if (walks[k].Walking) AskNextMove(walks[k]);
            for (int k = 0; k < walkCount; ++k)
                if (walks[k].Walking) {
                    TryMove(walks[k]);
                    walking = walking || walks[k].Walking;
                }
        }
        for (int k = 0; k < walkCount; ++k) values[first + k] = walks[k].Value;
    }
}

int PatternValue(const Pattern& pattern, const uint64_t* words, const uint8_t* cells, int blank) {
    const PatternQuery query{&pattern, words, cells, blank};
    int value = -1;
    PatternValues(&query, 1, &value);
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
    std::vector<SlotMove> Moves;     // a slot's moves along rows come first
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
    for (uint64_t slot = 0; slot < build.Slots; ++slot) {
        build.MoveStart.push_back(static_cast<uint32_t>(build.Moves.size()));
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
                    build.Moves.push_back(static_cast<SlotMove>(childSlot | step << 16));
                }
            }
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

// Calls visit(child) for each neighbour of entry until it returns true; returns whether one did.
template <class Visit> bool AnyNeighbour(const Build& build, uint64_t entry, const Visit& visit) {
    const uint64_t order = entry / build.Slots, slot = entry % build.Slots;
    const int16_t* steps = build.Steps.data() + order * StepsPerOrder;
    for (uint32_t index = build.MoveStart[slot]; index < build.MoveStart[slot + 1]; ++index) {
        const SlotMove move = build.Moves[index];
        const uint64_t childOrder =
            static_cast<uint64_t>(static_cast<int64_t>(order) + steps[move >> 16]);
        if (visit(childOrder * build.Slots + (move & 0xFFFF))) return true;
    }
    return false;
}

// Finds the entries of depth build.Depth + 1 among the words first to last; returns their count.
uint64_t RunLevel(Build& build, uint64_t first, uint64_t last) {
    const int next = build.Depth + 1;
    const uint64_t nextOdd = next & 1 ? ~uint64_t{0} : 0;
    const uint64_t nextBit = next >> 1 & 1 ? ~uint64_t{0} : 0;
    const uint64_t depthBit = build.Depth >> 1 & 1 ? ~uint64_t{0} : 0;
    const uint64_t lastBits = build.Entries % 64;
    uint64_t found = 0;
    for (uint64_t word = first; word < last; ++word) {
        const uint64_t reached = LoadWord(build.Reached, word);
        if (build.Pull ? reached == ~uint64_t{0} : reached == 0) continue;
        const uint64_t odd = OddEntries(build, word * 64 % build.Slots);
        if (build.Pull) {
            uint64_t candidates = ~reached & ~(odd ^ nextOdd);
            if (word == build.WordCount - 1 && lastBits)
                candidates &= (uint64_t{1} << lastBits) - 1;
            uint64_t marked = 0;
            for (; candidates; candidates &= candidates - 1) {
                const int bit = __builtin_ctzll(candidates);
                if (AnyNeighbour(build, word * 64 + static_cast<uint64_t>(bit),
                                 [&build](uint64_t child) {
                                     return LoadWord(build.Reached, child / 64) >> (child % 64) & 1;
                                 }))
                    marked |= uint64_t{1} << bit;
            }
            if (!marked) continue;
            MarkWord(build.Reached, word, marked);
            if (nextBit) MarkWord(build.Words, word, marked);
            found += static_cast<uint64_t>(__builtin_popcountll(marked));
        } else {
            const uint64_t stored = LoadWord(build.Words, word);
            uint64_t frontier = reached & (odd ^ nextOdd) & ~(stored ^ depthBit);
            for (; frontier; frontier &= frontier - 1) {
                const int bit = __builtin_ctzll(frontier);
                AnyNeighbour(build, word * 64 + static_cast<uint64_t>(bit), [&](uint64_t child) {
                    const uint64_t mask = uint64_t{1} << (child % 64);
                    if (LoadWord(build.Reached, child / 64) & mask ||
                        MarkWord(build.Reached, child / 64, mask) & mask)
                        return false;
                    if (nextBit) MarkWord(build.Words, child / 64, mask);
                    ++found;
                    return false;
                });
            }
        }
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
            chunkFound = RunLevel(build, first, last);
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
