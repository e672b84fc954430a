// SPDX-License-Identifier: MIT
#include "optimal/pattern_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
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

// The build keeps two bitmaps of its own, a bit per entry, laid out by slot and then
// by order (the transpose of the table's layout): the entries reached, and bit 1 of
// their values. Neighbouring entries differ in value by exactly one, and an entry's
// value has the parity of its tiles' distances from home, which depends only on the
// cells held: a row of a bitmap, the entries of one slot, is of one parity. So the
// entries of depth d + 1 are the unreached ones of parity d + 1 next to a reached one
// (any reached neighbour of such an entry has value d), and a level fills each row of
// that parity from the rows of its neighbours, which it only reads: no two threads
// write one word. A move that keeps the order joins two rows a word at a time. One
// that changes it leads each order to another, an entry at a time: either from each
// entry still open to its neighbour (a pull), or from each entry of the neighbour's
// row whose value is d modulo 4 (the parity and the stored bit; the older ones among
// them find nothing new) to its own (a push), whichever are fewer. A row next to none
// that gained entries at depth d gains none at d + 1 and is passed over, as are its
// moves to such rows. At the end the table is the transpose of the bitmap of values.

constexpr uint32_t OddCells = 0x5A5A; // the cells whose column and row add up to an odd number

// The parity of the values of a held set's entries: a tile's distance from home
// is odd when its cell and its home differ in colour, as on a chessboard.
int SetParity(uint32_t held, uint32_t home) {
    return (CountCells(held & OddCells) + CountCells(home & OddCells)) & 1;
}

// A move of a pattern tile into the blank's region as a slot sees it: the slot it
// leads to and, for a move along a column past held cells, the steps (an index into
// Build::Steps) that give the order after it and after the move back.
struct SlotMove {
    uint16_t Child;
    uint8_t Step;
    uint8_t BackStep;
};
// A rank below 8 keeps a step within StepsPerOrder, and the slots of up to 8 tiles
// (35,347 at most) fit Child.
static_assert(MaxPatternTiles <= 8);

constexpr int StepsPerOrder = 64;

int StepIndex(bool down, int rank, int passed) {
    return (down * 8 + rank) * 4 + passed;
}

// Words of the build's own, zeroed, in pages of their own: huge ones where the system
// has them, as a row's neighbours lie all over them.
class ScratchWords {
public:
    explicit ScratchWords(uint64_t words) : Bytes_(words * sizeof(uint64_t)) {
        if (Bytes_ == 0) return;
        void* memory =
            ::mmap(nullptr, Bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
#ifdef MADV_HUGEPAGE
        ::madvise(memory, Bytes_, MADV_HUGEPAGE);
#endif
        Words_ = static_cast<uint64_t*>(memory);
    }
    ScratchWords(const ScratchWords&) = delete;
    ScratchWords& operator=(const ScratchWords&) = delete;
    ~ScratchWords() {
        Release();
    }
    uint64_t* Words() const {
        return Words_;
    }
    void Release() {
        if (Words_) ::munmap(Words_, Bytes_);
        Words_ = nullptr;
    }

private:
    uint64_t Bytes_;
    uint64_t* Words_ = nullptr;
};

// Words of a row of the build's bitmaps at most: one per 64 orders.
constexpr uint64_t MostRowWords = (Orders(MaxPatternTiles) + 63) / 64;

// Bitmap words handed to a worker at a time, in whole rows; a worker looks at the stop
// flag between them. Small enough that a worker at the idle priority, which a busy
// processor lets run only a moment now and then, still sees the flag within a fraction
// of a second.
constexpr uint64_t ChunkWords = 1 << 12;

enum class Pass { Level, Transpose };

// The depth a row gained entries at when it has none yet.
constexpr uint8_t NeverGained = 0xFF;

struct Build {
    uint64_t Slots = 0;
    uint64_t Orders = 0;
    uint64_t RowWords = 0;         // words of a row: a slot's entries of every order
    uint64_t* Words = nullptr;     // the table, written by the transposition at the end (until
                                   // then it may hold the reached bits)
    uint64_t* Reached = nullptr;   // by slot and order, a bit per entry, set once it has its value
    uint64_t* Values = nullptr;    // laid out the same way, bit 1 of the values
    std::vector<uint8_t> SlotOdd;  // per slot, whether its entries' values are odd
    std::vector<uint8_t> GainedAt; // per slot, the last depth its row gained entries at
    std::vector<uint32_t> MoveStart; // per slot, its first move in Moves, and one past the last
    std::vector<uint32_t> FarStart;  // per slot, its first move that changes the order
    std::vector<SlotMove> Moves;     // a slot's moves that keep the order come first
    std::vector<int16_t> Steps;      // per step index and order, how a move changes the order
    bool CountsBits = false;         // the processor has an instruction that counts bits
    Pass Stage = Pass::Level;
    int Depth = 0;           // a level finds the entries of Depth + 1
    uint64_t Units = 0;      // of the pass: rows for a level, words of a row for the transposition
    uint64_t ChunkUnits = 0; // handed to a worker at a time
    const std::atomic<bool>* Stop = nullptr;
    std::atomic<bool> Stopped{false};
    std::atomic<uint64_t> NextUnit{0};
    std::atomic<uint64_t> ReachedCount{0};
    std::atomic<uint64_t> NewEntries{0};
    std::mutex Lock;
    std::condition_variable WorkerDone;
    int Working = 0;
};

void Prepare(Build& build, const Pattern& pattern) {
    const int tileCount = pattern.TileCount;
    const HeldSet* sets = HeldSets();
    build.Slots = TableSlots(tileCount);
    build.Orders = Orders(tileCount);
    build.RowWords = (build.Orders + 63) / 64;
    uint32_t home = 0;
    for (int i = 0; i < tileCount; ++i) home |= 1u << (pattern.Tiles[i] - 1);

    std::vector<uint16_t> slotHeld(build.Slots);
    for (uint32_t held = 0; held <= AllCells; ++held) {
        if (CountCells(held) != tileCount) continue;
        uint32_t regions[16];
        const int count = Regions(AllCells & ~held, regions);
        for (int region = 0; region < count; ++region)
            slotHeld[(sets[held].Bits >> 48) + static_cast<uint64_t>(region)] =
                static_cast<uint16_t>(held);
    }
    build.SlotOdd.resize(build.Slots);
    build.GainedAt.assign(build.Slots, NeverGained);
    for (uint64_t slot = 0; slot < build.Slots; ++slot)
        build.SlotOdd[slot] = static_cast<uint8_t>(SetParity(slotHeld[slot], home));

    build.MoveStart.reserve(build.Slots + 1);
    build.FarStart.reserve(build.Slots);
    std::vector<SlotMove> far;
    for (uint64_t slot = 0; slot < build.Slots; ++slot) {
        build.MoveStart.push_back(static_cast<uint32_t>(build.Moves.size()));
        far.clear();
        const uint32_t held = slotHeld[slot];
        const int region = static_cast<int>(slot - (sets[held].Bits >> 48));
        for (uint32_t rest = held; rest; rest &= rest - 1) {
            const int from = __builtin_ctz(rest);
            for (const int8_t* next = CellNeighbours[from].Cells; *next >= 0; ++next) {
                const int to = *next;
                if (held & (1u << to) || RegionOf(sets[held], to) != region) continue;
                const uint32_t childHeld = (held & ~(1u << from)) | (1u << to);
                const HeldSet child = sets[childHeld];
                const uint64_t childSlot =
                    (child.Bits >> 48) + static_cast<uint64_t>(RegionOf(child, from));
                const int low = std::min(from, to), high = std::max(from, to);
                const uint32_t between = ((1u << high) - 1) & ~((1u << (low + 1)) - 1);
                const int passed = CountCells(held & between);
                const SlotMove move{
                    static_cast<uint16_t>(childSlot),
                    static_cast<uint8_t>(
                        StepIndex(to > from, CountCells(held & ((1u << from) - 1)), passed)),
                    static_cast<uint8_t>(
                        StepIndex(from > to, CountCells(childHeld & ((1u << to) - 1)), passed))};
                (passed ? far : build.Moves).push_back(move);
            }
        }
        build.FarStart.push_back(static_cast<uint32_t>(build.Moves.size()));
        build.Moves.insert(build.Moves.end(), far.begin(), far.end());
    }
    build.MoveStart.push_back(static_cast<uint32_t>(build.Moves.size()));

    // A tile moving along a column passes the cells between; its rank among the
    // cells held moves past those it passes, whose ranks move back by one. The
    // order changes as OrderAfterMove says.
    build.Steps.assign(StepsPerOrder * build.Orders, 0);
    for (uint32_t order = 0; order < build.Orders; ++order) {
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
                    build
                        .Steps[static_cast<uint64_t>(StepIndex(down, rank, passed)) * build.Orders +
                               order] = static_cast<int16_t>(down ? change : -change);
                }
            }
    }
}

// Whether the row of a slot gained entries at the depth: those that lead on at the next.
bool Gained(const Build& build, uint64_t slot) {
    return build.GainedAt[slot] == build.Depth;
}

// The entries of a row whose value is the depth's modulo 4, in word w.
uint64_t DepthEntries(const uint64_t* reached, const uint64_t* values, uint64_t w,
                      uint64_t depthBit) {
    return reached[w] & ~(values[w] ^ depthBit);
}

// Fills the rows first to last of parity build.Depth + 1 with the entries of that
// depth; returns their count.
[[gnu::always_inline]] inline uint64_t FillRows(Build& build, uint64_t first, uint64_t last) {
    const uint64_t rowWords = build.RowWords;
    const int next = build.Depth + 1;
    const bool nextBit = next >> 1 & 1;
    const uint64_t depthBit = build.Depth >> 1 & 1 ? ~uint64_t{0} : 0;
    const uint64_t lastMask =
        build.Orders % 64 ? (uint64_t{1} << (build.Orders % 64)) - 1 : ~uint64_t{0};
    uint64_t fresh[MostRowWords], open[MostRowWords];
    uint64_t found = 0;
    for (uint64_t slot = first; slot < last; ++slot) {
        // Only a neighbour's entries of the depth can lead on.
        if (build.SlotOdd[slot] != (next & 1) ||
            std::none_of(build.Moves.begin() + build.MoveStart[slot],
                         build.Moves.begin() + build.MoveStart[slot + 1],
                         [&build](SlotMove move) { return Gained(build, move.Child); }))
            continue;
        uint64_t* const reached = build.Reached + slot * rowWords;
        for (uint64_t w = 0; w < rowWords; ++w) open[w] = ~reached[w];
        open[rowWords - 1] &= lastMask;
        if (std::all_of(open, open + rowWords, [](uint64_t word) { return word == 0; })) continue;
        std::fill(fresh, fresh + rowWords, 0);
        uint32_t index = build.MoveStart[slot];
        for (; index < build.FarStart[slot]; ++index) {
            if (!Gained(build, build.Moves[index].Child)) continue;
            const uint64_t* from = build.Reached + build.Moves[index].Child * rowWords;
            for (uint64_t w = 0; w < rowWords; ++w) fresh[w] |= from[w];
        }
        uint64_t left = 0;
        for (uint64_t w = 0; w < rowWords; ++w) {
            fresh[w] &= open[w];
            open[w] &= ~fresh[w];
            left += static_cast<uint64_t>(__builtin_popcountll(open[w]));
        }
        for (; index < build.MoveStart[slot + 1] && left; ++index) {
            const SlotMove move = build.Moves[index];
            if (!Gained(build, move.Child)) continue;
            const uint64_t* from = build.Reached + move.Child * rowWords;
            const uint64_t* fromValues = build.Values + move.Child * rowWords;
            uint64_t frontier = 0;
            for (uint64_t w = 0; w < rowWords; ++w)
                frontier += static_cast<uint64_t>(
                    __builtin_popcountll(DepthEntries(from, fromValues, w, depthBit)));
            if (frontier < left) {
                // A push: from each of the neighbour's entries of the depth modulo 4.
                const int16_t* back = build.Steps.data() + move.BackStep * build.Orders;
                for (uint64_t w = 0; w < rowWords; ++w)
                    for (uint64_t bits = DepthEntries(from, fromValues, w, depthBit); bits;
                         bits &= bits - 1) {
                        const uint64_t order =
                            w * 64 + static_cast<uint64_t>(__builtin_ctzll(bits));
                        const uint64_t to =
                            order + static_cast<uint64_t>(static_cast<int64_t>(back[order]));
                        fresh[to / 64] |= uint64_t{1} << (to % 64);
                    }
                left = 0;
                for (uint64_t w = 0; w < rowWords; ++w) {
                    fresh[w] &= ~reached[w];
                    open[w] &= ~fresh[w];
                    left += static_cast<uint64_t>(__builtin_popcountll(open[w]));
                }
            } else {
                // A pull: each entry still open looks at its neighbour.
                const int16_t* step = build.Steps.data() + move.Step * build.Orders;
                left = 0;
                for (uint64_t w = 0; w < rowWords; ++w) {
                    uint64_t hits = 0;
                    for (uint64_t bits = open[w]; bits; bits &= bits - 1) {
                        const int bit = __builtin_ctzll(bits);
                        const uint64_t order = w * 64 + static_cast<uint64_t>(bit);
                        const uint64_t to =
                            order + static_cast<uint64_t>(static_cast<int64_t>(step[order]));
                        hits |= (from[to / 64] >> (to % 64) & 1) << bit;
                    }
                    fresh[w] |= hits;
                    open[w] &= ~hits;
                    left += static_cast<uint64_t>(__builtin_popcountll(open[w]));
                }
            }
        }
        uint64_t* const values = build.Values + slot * rowWords;
        uint64_t gained = 0;
        for (uint64_t w = 0; w < rowWords; ++w) {
            reached[w] |= fresh[w];
            if (nextBit) values[w] |= fresh[w];
            gained += static_cast<uint64_t>(__builtin_popcountll(fresh[w]));
        }
        if (gained) build.GainedAt[slot] = static_cast<uint8_t>(next);
        found += gained;
    }
    return found;
}

// FillRows counts bits all the time: with the processor's own instruction where it has
// one (Build::CountsBits), and without where it has none.
[[gnu::target("popcnt")]] uint64_t FillRowsCountingBits(Build& build, uint64_t first,
                                                        uint64_t last) {
    return FillRows(build, first, last);
}

uint64_t FillRowsPlainly(Build& build, uint64_t first, uint64_t last) {
    return FillRows(build, first, last);
}

// Transposes a 64 by 64 matrix of bits: bit j of row i goes to bit i of row j.
void Transpose64(uint64_t (&rows)[64]) {
    uint64_t mask = 0x00000000FFFFFFFF;
    for (int width = 32; width; width >>= 1, mask ^= mask << width)
        for (int i = 0; i < 64; i = ((i | width) + 1) & ~width) {
            const uint64_t swap = ((rows[i] >> width) ^ rows[i | width]) & mask;
            rows[i] ^= swap << width;
            rows[i | width] ^= swap;
        }
}

// Writes the table's entries of the orders of words first to last of a row: those of
// 64 orders are a run of Slots words of the table, the transposition's own.
void RunTranspose(Build& build, uint64_t first, uint64_t last) {
    for (uint64_t word = first; word < last; ++word) {
        const uint64_t orders = std::min<uint64_t>(64, build.Orders - word * 64);
        uint64_t* const out = build.Words + word * build.Slots;
        const uint64_t outWords = (orders * build.Slots + 63) / 64;
        std::fill(out, out + outWords, 0);
        for (uint64_t firstSlot = 0; firstSlot < build.Slots; firstSlot += 64) {
            const uint64_t slots = std::min<uint64_t>(64, build.Slots - firstSlot);
            uint64_t block[64] = {};
            for (uint64_t i = 0; i < slots; ++i)
                block[i] = build.Values[(firstSlot + i) * build.RowWords + word];
            Transpose64(block);
            for (uint64_t order = 0; order < orders; ++order) {
                const uint64_t bit = order * build.Slots + firstSlot;
                out[bit / 64] |= block[order] << (bit % 64);
                if (bit % 64 && bit / 64 + 1 < outWords)
                    out[bit / 64 + 1] |= block[order] >> (64 - bit % 64);
            }
        }
    }
}

void RunWorker(Build& build) {
    uint64_t found = 0;
    while (!build.Stopped.load(std::memory_order_relaxed)) {
        if (build.Stop && build.Stop->load(std::memory_order_relaxed)) {
            build.Stopped = true;
            break;
        }
        const uint64_t first =
            build.NextUnit.fetch_add(build.ChunkUnits, std::memory_order_relaxed);
        if (first >= build.Units) break;
        const uint64_t last = std::min(first + build.ChunkUnits, build.Units);
        if (build.Stage == Pass::Transpose) {
            RunTranspose(build, first, last);
            continue;
        }
        const uint64_t chunkFound = build.CountsBits ? FillRowsCountingBits(build, first, last)
                                                     : FillRowsPlainly(build, first, last);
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
    try {
        Prepare(build, pattern);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // The reached bits are not read once the table is written: where they fit the table's
    // own words, those keep them until then, and the build needs one bitmap of its own.
    const uint64_t bitmapWords = BuildBitmapWords(tileCount);
    const bool reachedInTable = bitmapWords <= TableWords(tileCount);
    ScratchWords reached(reachedInTable ? 0 : bitmapWords), values(bitmapWords);
    if ((!reachedInTable && !reached.Words()) || !values.Words()) return 0;
    if (reachedInTable) std::fill(words, words + bitmapWords, 0);
    build.Words = words;
    build.Reached = reachedInTable ? words : reached.Words();
    build.Values = values.Words();
    build.Stop = stop;
    build.CountsBits = __builtin_cpu_supports("popcnt");
    const uint64_t entries = TableEntries(tileCount);

    // The goal: every tile home, the blank in the last cell, value 0.
    uint8_t home[MaxPatternTiles];
    uint32_t held = 0;
    for (int i = 0; i < tileCount; ++i) {
        home[i] = static_cast<uint8_t>(pattern.Tiles[i] - 1);
        held |= 1u << home[i];
    }
    const HeldSet goalSet = HeldSets()[held];
    const uint64_t goalSlot = (goalSet.Bits >> 48) + static_cast<uint64_t>(RegionOf(goalSet, 15));
    const uint64_t goalOrder = OrderIndex(home, tileCount, held);
    build.Reached[goalSlot * build.RowWords + goalOrder / 64] = uint64_t{1} << (goalOrder % 64);
    build.GainedAt[goalSlot] = 0;
    build.ReachedCount = 1;

    // The threads a pass starts; fewer once the system refuses one, none when the
    // calling thread works alone. Returns false when stopped.
    threads = std::max(threads, 1);
    const auto runPass = [&](Pass stage, uint64_t units, uint64_t chunkUnits) {
        build.Stage = stage;
        build.Units = units;
        build.ChunkUnits = chunkUnits;
        build.NextUnit = 0;
        build.NewEntries = 0;
        build.Working = threads;
        std::vector<std::thread> workers;
        // Room for every thread first, so that keeping a started one cannot fail.
        bool room = true;
        try {
            workers.reserve(static_cast<std::size_t>(threads));
        } catch (const std::bad_alloc&) {
            room = false;
        }
        for (int t = 0; t < threads; ++t) {
            std::thread worker;
            if (!room || TryStartThread(
                             start, [&build] { RunWorker(build); }, worker) != 0) {
                const std::lock_guard<std::mutex> hold(build.Lock);
                build.Working -= threads - t;
                threads = t;
                break;
            }
            workers.push_back(std::move(worker));
        }
        if (workers.empty()) {
            build.Working = 1;
            RunWorker(build);
        }
        // Report while the pass runs, a tenth of a second apart; one can take seconds.
        std::unique_lock<std::mutex> hold(build.Lock);
        while (!build.WorkerDone.wait_for(hold, std::chrono::milliseconds(100),
                                          [&build] { return build.Working == 0; }))
            if (progress)
                progress(build.ReachedCount.load(std::memory_order_relaxed), entries, context);
        hold.unlock();
        for (std::thread& worker : workers) worker.join();
        if (progress) progress(build.ReachedCount.load(), entries, context);
        return !build.Stopped;
    };
    const uint64_t chunkRows = std::max<uint64_t>(1, ChunkWords / build.RowWords);
    for (build.Depth = 0;; ++build.Depth) {
        if (!runPass(Pass::Level, build.Slots, chunkRows)) return -1;
        if (build.NewEntries.load() == 0) break;
    }
    // The bitmap of values alone is left to read; the table's pages are written only now.
    reached.Release();
    if (!runPass(Pass::Transpose, build.RowWords, 1)) return -1;
    return std::max(threads, 1);
}
