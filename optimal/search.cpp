// SPDX-License-Identifier: MIT
#include "optimal/search.h"

#include "core/moves.h"
#include "optimal/pattern.h"
#include "optimal/pattern_table.h"
#include "optimal/quick_tables.h"

#include <atomic>

namespace {

// Where a pattern's tiles stand on one board.
struct PatternView {
    uint8_t Cells[MaxPatternTiles]; // the cell of each tile, in the pattern's order
    uint32_t Held;                  // the cells they hold
    uint32_t Order;                 // OrderIndex(Cells, tile count, Held)
};

// The sum of one board's pattern values.
template <std::size_t Count> int Sum(const int (&values)[Count]) {
    int sum = 0;
    for (std::size_t pattern = 0; pattern < Count; ++pattern) sum += values[pattern];
    return sum;
}

// A node of the search: the board, and for it and for the board reflected in
// the main diagonal, each pattern's view and its table's value. The estimate
// is the larger of the two boards' sums.
template <std::size_t Count> struct Node {
    uint8_t Board[16];           // the tile in each cell, 0 for the blank
    PatternView Views[2][Count]; // by board (the board, its reflection), then pattern
    int Values[2][Count];
    int Estimate() const {
        const int direct = Sum(Values[0]);
        const int reflected = Sum(Values[1]);
        return direct > reflected ? direct : reflected;
    }
};

// How often the search looks at its stop flag: a power of two of nodes, some
// tenths of a millisecond.
constexpr uint64_t StopCheckNodes = 4096;

// A move as one board sees it: the tile of pattern Pattern at Place goes to cell To.
struct ViewChange {
    uint8_t Pattern;
    uint8_t Place;
    uint8_t To;
    uint32_t Held;
    uint32_t Order;
    uint64_t Entry;
};

struct Step {
    int8_t From;
    ViewChange Changes[2]; // by board
};

// The moves from a node but the one back (the root has no move back, so up to
// 4), the table words of their entries asked for.
struct Moves {
    Step Steps[4];
    int Count;
};

// The search with the tables of one set of patterns. The set is known at compile time, so
// that the code for each set is as fast as one written for its patterns alone.
template <const auto& Set> struct Search {
    static constexpr std::size_t Count = Set.Patterns.size();
    using Node = ::Node<Count>;

    const uint64_t* Tables[Count]; // by pattern
    const HeldSet* Sets;
    uint64_t Slots[Count]; // TableSlots of each pattern's tile count
    int Bound;
    int NextBound;
    int Length;
    uint64_t Nodes;
    const std::atomic<bool>* Stop; // null when the search runs to its end
    bool Stopped;
    int8_t Path[MaxOptimalMoves + 1]; // the blank's cell after each move

    // The tile in a cell of one board: the board itself or its reflection.
    static int TileOn(const Node& node, int board, int cell) {
        return board == 0 ? node.Board[cell] : ReflectTile(node.Board[ReflectCell(cell)]);
    }

    // The change of a board's view when tile slides from cell from into the blank
    // in cell to; asks for the table word of the entry after it.
    __attribute__((always_inline)) inline ViewChange MoveTile(const Node& node, int board, int tile,
                                                              int from, int to) const {
        const TileSlot slot = Set.Slots[static_cast<std::size_t>(tile)];
        const PatternView& view = node.Views[board][slot.Pattern];
        const int tileCount = Set.Patterns[slot.Pattern].TileCount;
        // The cells a move passes lie between its ends, so none of them holds the blank.
        const uint32_t order =
            OrderAfterMove(view.Order, tileCount, slot.Place, from, to, [&](int cell) {
                const TileSlot other =
                    Set.Slots[static_cast<std::size_t>(TileOn(node, board, cell))];
                return other.Pattern == slot.Pattern ? other.Place : -1;
            });
        ViewChange change{slot.Pattern,
                          slot.Place,
                          static_cast<uint8_t>(to),
                          (view.Held & ~(1u << from)) | (1u << to),
                          order,
                          0};
        const HeldSet set = Sets[change.Held];
        change.Entry = EntryIndex(set, RegionOf(set, from), change.Order, Slots[slot.Pattern]);
        __builtin_prefetch(Tables[slot.Pattern] + change.Entry / EntriesPerWord);
        return change;
    }

    void FindMoves(const Node& node, int blank, int previousBlank, Moves& moves) const {
        moves.Count = 0;
        for (const int8_t* next = CellNeighbours[blank].Cells; *next >= 0; ++next) {
            if (*next == previousBlank) continue;
            Step& step = moves.Steps[moves.Count++];
            step.From = *next;
            const int tile = node.Board[*next];
            step.Changes[0] = MoveTile(node, 0, tile, *next, blank);
            step.Changes[1] =
                MoveTile(node, 1, ReflectTile(tile), ReflectCell(*next), ReflectCell(blank));
        }
    }

    // True when a solution is found below node, or when the search is stopped (then
    // Stopped is set).
    bool Explore(int depth, int blank, const Node& node, const Moves& moves) {
        // Looking at the stop flag once in StopCheckNodes nodes costs nothing measurable.
        if ((++Nodes & (StopCheckNodes - 1)) == 0 && Stop &&
            Stop->load(std::memory_order_relaxed)) {
            Stopped = true;
            return true;
        }
        // First every child within the bound and its own moves, then the search
        // below each: the table words a child reads are asked for while its
        // siblings are worked out, so their memory latencies overlap.
        Node children[4];
        Moves childMoves[4];
        int8_t childBlanks[4];
        int kept = 0;
        for (int i = 0; i < moves.Count; ++i) {
            const Step& step = moves.Steps[i];
            Node& child = children[kept];
            child = node;
            // The board alone may already pass the bound; then the reflection's word
            // need not arrive. Every estimate has the parity of the moves left, so
            // the next bound is the same either way.
            int total = 0;
            for (int board = 0; board < 2; ++board) {
                const ViewChange& change = step.Changes[board];
                int& value = child.Values[board][change.Pattern];
                value = ValueAfterMove(value, StoredBit(Tables[change.Pattern], change.Entry));
                total = depth + 1 + Sum(child.Values[board]);
                if (total > Bound) break;
            }
            if (total > Bound) {
                if (total < NextBound) NextBound = total;
                continue;
            }
            const int estimate = child.Estimate();
            if (estimate == 0) {
                Path[depth] = step.From;
                Length = depth + 1;
                return true;
            }
            child.Board[blank] = child.Board[step.From];
            child.Board[step.From] = 0;
            for (int board = 0; board < 2; ++board) {
                const ViewChange& change = step.Changes[board];
                PatternView& view = child.Views[board][change.Pattern];
                view.Cells[change.Place] = change.To;
                view.Held = change.Held;
                view.Order = change.Order;
            }
            FindMoves(child, step.From, blank, childMoves[kept]);
            childBlanks[kept++] = step.From;
        }
        for (int k = 0; k < kept; ++k) {
            Path[depth] = childBlanks[k];
            if (Explore(depth + 1, childBlanks[k], children[k], childMoves[k])) return true;
        }
        return false;
    }
};

// Iterative deepening from cells with the tables of Set's patterns (null when not held).
template <const auto& Set>
bool SolveWith(const uint64_t* const (&tables)[Search<Set>::Count],
               const std::array<uint8_t, 16>& cells, std::string& letters, uint64_t* nodes,
               const std::atomic<bool>* stop) {
    constexpr std::size_t Count = Search<Set>::Count;
    letters.clear();
    Search<Set> s{};
    s.Stop = stop;
    for (std::size_t pattern = 0; pattern < Count; ++pattern) {
        if (!tables[pattern]) return false;
        s.Tables[pattern] = tables[pattern];
        s.Slots[pattern] = TableSlots(Set.Patterns[pattern].TileCount);
    }
    s.Sets = HeldSets();
    typename Search<Set>::Node root{};
    int blank = 0;
    for (int cell = 0; cell < 16; ++cell) {
        const uint8_t tile = cells[static_cast<std::size_t>(cell)];
        root.Board[cell] = tile;
        if (tile == 0) {
            blank = cell;
            continue;
        }
        const uint8_t reflected = ReflectTile(tile);
        const TileSlot slot = Set.Slots[tile], reflectedSlot = Set.Slots[reflected];
        root.Views[0][slot.Pattern].Cells[slot.Place] = static_cast<uint8_t>(cell);
        root.Views[1][reflectedSlot.Pattern].Cells[reflectedSlot.Place] = ReflectCell(cell);
    }
    for (int board = 0; board < 2; ++board)
        for (std::size_t pattern = 0; pattern < Count; ++pattern) {
            PatternView& view = root.Views[board][pattern];
            const int tileCount = Set.Patterns[pattern].TileCount;
            for (int i = 0; i < tileCount; ++i) view.Held |= 1u << view.Cells[i];
            view.Order = OrderIndex(view.Cells, tileCount, view.Held);
            root.Values[board][pattern] =
                PatternValue(Set.Patterns[pattern], s.Tables[pattern], view.Cells,
                             board == 0 ? blank : ReflectCell(blank));
            if (root.Values[board][pattern] < 0) return false;
        }

    Moves moves;
    s.FindMoves(root, blank, -1, moves);
    bool found = root.Estimate() == 0;
    for (s.Bound = root.Estimate(); !found && s.Bound <= MaxOptimalMoves; s.Bound = s.NextBound) {
        s.NextBound = MaxOptimalMoves + 1;
        found = s.Explore(0, blank, root, moves);
    }
    if (nodes) *nodes += s.Nodes;
    if (!found || s.Stopped) return false;

    for (int i = 0; i < s.Length; ++i) {
        letters += LetterOf(CellOfIndex(blank), CellOfIndex(s.Path[i]));
        blank = s.Path[i];
    }
    return true;
}

} // namespace

bool SolveOptimal(const SolverTables& tables, const std::array<uint8_t, 16>& cells,
                  std::string& letters, uint64_t* nodes, const std::atomic<bool>* stop) {
    const uint64_t* const words[] = {tables.LowTiles(), tables.HighTiles()};
    return SolveWith<SolverPatternSet>(words, cells, letters, nodes, stop);
}

bool SolveOptimal(const QuickTables& tables, const std::array<uint8_t, 16>& cells,
                  std::string& letters, uint64_t* nodes, const std::atomic<bool>* stop) {
    const uint64_t* const words[] = {tables.Table(0), tables.Table(1), tables.Table(2)};
    return SolveWith<QuickPatterns>(words, cells, letters, nodes, stop);
}
