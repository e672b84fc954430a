// SPDX-License-Identifier: MIT
#include "optimal/search.h"

#include "core/moves.h"
#include "optimal/parallel.h"
#include "optimal/pattern.h"
#include "optimal/pattern_table.h"
#include "optimal/quick_tables.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

// Where a pattern's tiles stand on one board: what a move needs to find its entry.
// Both fit 16 bits (8! orders at most), so that a node fills no more than a cache line.
struct PatternView {
    uint16_t Held;  // the cells they hold
    uint16_t Order; // OrderIndex of their cells, in the pattern's order
};
static_assert(Orders(MaxPatternTiles) <= 65536);

// A node of the search: the board, and for it and for the board reflected in the
// main diagonal, each pattern's view and its table's value. The estimate is the
// largest of the sums of one partition's values on one board.
template <std::size_t Count> struct Node {
    uint8_t Board[16];           // the tile in each cell, 0 for the blank
    PatternView Views[2][Count]; // by board (the board, its reflection), then pattern
    int8_t Values[2][Count];
    uint16_t Recent; // the last moves to the board (MoveNumber), the latest in the low bits
};

// How often the search looks at its stop flag: a power of two of nodes, some
// tenths of a millisecond.
constexpr uint64_t StopCheckNodes = 4096;

// A move as one board sees it in one partition: the entry and the view after it. Each
// table has fewer than 2^32 entries (SolveWith checks).
struct ViewChange {
    uint32_t Entry;
    uint16_t Order;
    uint16_t Held;
};

// The blank's moves numbered in the order they are tried: up, down, left, right.
constexpr int MoveNumber(int from, int to) {
    return to - from == -4 ? 0 : to - from == 4 ? 1 : to - from == -1 ? 2 : 3;
}

template <std::size_t Partitions> struct Step {
    int8_t From;
    int8_t Number;                     // MoveNumber of the blank's move
    uint8_t Patterns[Partitions][2];   // the pattern of the moving tile, by partition and board
    ViewChange Changes[Partitions][2]; // by partition, then board
};

// A move of the blank from one cell to a neighbour, as both boards (the board and its
// reflection) see it: the tile moves from cell From into the blank's cell.
struct MoveShape {
    int8_t From;
    int8_t Number;      // MoveNumber of the blank's move
    int8_t Vertical;    // the board on which the tile moves along a column
    bool Down;          // there, the tile moves to a higher cell
    int8_t Passed[3];   // there, the cells between its ends, as cells of the board itself
    int8_t Left[2];     // by board: the cell the tile leaves, where the blank ends
    uint16_t Toggle[2]; // by board: the cells the tile leaves and enters
};

// The moves from each cell of the blank in the order they are tried, ended by a From of -1.
constexpr auto MoveShapes = [] {
    std::array<std::array<MoveShape, 5>, 16> shapes{};
    for (int blank = 0; blank < 16; ++blank) {
        int count = 0;
        for (const int8_t* next = CellNeighbours[blank].Cells; *next >= 0; ++next) {
            MoveShape& shape = shapes[blank][count++];
            const int ends[2][2] = {{*next, blank}, {ReflectCell(*next), ReflectCell(blank)}};
            shape.From = *next;
            shape.Number = static_cast<int8_t>(MoveNumber(blank, *next));
            shape.Vertical = *next - blank == 4 || blank - *next == 4 ? 0 : 1;
            const int from = ends[shape.Vertical][0], to = ends[shape.Vertical][1];
            shape.Down = to > from;
            for (int i = 0; i < 3; ++i) {
                const int cell = std::min(from, to) + 1 + i;
                shape.Passed[i] =
                    static_cast<int8_t>(shape.Vertical == 0 ? cell : ReflectCell(cell));
            }
            for (int board = 0; board < 2; ++board) {
                shape.Left[board] = static_cast<int8_t>(ends[board][0]);
                shape.Toggle[board] =
                    static_cast<uint16_t>(1u << ends[board][0] | 1u << ends[board][1]);
            }
        }
        shapes[blank][count].From = -1;
    }
    return shapes;
}();

// A window of the search's last moves: the cell the blank starts in, 4 bits, then
// WindowMoves moves, 2 bits each (MoveNumber).
constexpr int WindowMoves = 8;

// The boards the walks from one cell reach: eight moves from a cell reach 985 boards at
// most, so a small open table holds them. A board is a nibble a cell, 16 different
// numbers, so never 0, which marks a free place.
class ReachedBoards {
public:
    // True when board was not there before. Were the table ever full, a board would count
    // as new: the search would merely meet some repeated nodes again.
    bool Insert(uint64_t board) {
        std::size_t place = (board * 0x9E3779B97F4A7C15u) >> (64 - CapacityBits);
        for (std::size_t probes = 0; probes < Capacity; ++probes) {
            if (Boards[place] == board) return false;
            if (Boards[place] == 0) {
                Boards[place] = board;
                return true;
            }
            place = (place + 1) % Capacity;
        }
        return true;
    }

private:
    static constexpr int CapacityBits = 12;
    static constexpr std::size_t Capacity = std::size_t{1} << CapacityBits;
    std::array<uint64_t, Capacity> Boards{};
};
static_assert(WindowMoves == 8, "ReachedBoards holds the boards of walks of eight moves");

// The windows whose moves end in the same board as an earlier sequence of as many moves
// from the same cell, earlier in the order moves are tried. The search below such a
// window repeats the search below the earlier one, so it is not made again: every path
// through it has a twin as long that comes first, so the first solution never does.
class RepeatedWindows {
public:
    bool Holds(uint32_t window) const { return Bits[window / 64] >> (window % 64) & 1; }

    // Made once, in a millisecond or two.
    static const RepeatedWindows& All() {
        // Filled where it stays, not on the stack of the thread that first searches.
        static const RepeatedWindows windows;
        return windows;
    }

private:
    RepeatedWindows() : Bits{} {
        for (int start = 0; start < 16; ++start) {
            ReachedBoards reached;
            uint64_t board = 0; // a nibble a cell: the cell's number there at the start
            for (int cell = 0; cell < 16; ++cell)
                board |= static_cast<uint64_t>(cell) << (cell * 4);
            Mark(static_cast<uint32_t>(start), board, start, 0, reached);
        }
    }

    // Walks every sequence of moves from blank in the order they are tried, marking
    // the windows that reach a board reached before.
    void Mark(uint32_t window, uint64_t board, int blank, int moves, ReachedBoards& reached) {
        if (moves == WindowMoves) {
            if (!reached.Insert(board)) Bits[window / 64] |= uint64_t{1} << (window % 64);
            return;
        }
        for (const int8_t* next = CellNeighbours[blank].Cells; *next >= 0; ++next) {
            const uint64_t moved = board >> (*next * 4) & 15, still = board >> (blank * 4) & 15;
            const uint64_t swapped =
                board ^ (moved ^ still) << (*next * 4) ^ (moved ^ still) << (blank * 4);
            Mark(window << 2 | static_cast<uint32_t>(MoveNumber(blank, *next)), swapped, *next,
                 moves + 1, reached);
        }
    }

    uint64_t Bits[(16 << (2 * WindowMoves)) / 64];
};

// The moves from a node but the one back (the root has no move back, so up to
// 4), the table words of their entries asked for.
template <std::size_t Partitions> struct Moves {
    Step<Partitions> Steps[4];
    int Count;
};

// The search with the tables of one set of patterns. The set is known at compile time, so
// that the code for each set is as fast as one written for its patterns alone.
template <const auto& Set> struct Search {
    static constexpr std::size_t Count = Set.Patterns.size();
    static constexpr std::size_t Partitions = Set.Slots.size();
    using Node = ::Node<Count>;
    using Moves = ::Moves<Partitions>;

    const uint64_t* Tables[Count]; // by pattern
    const HeldSet* Sets;
    const RepeatedWindows* Windows;
    int8_t RootBlank;
    uint64_t Slots[Count]; // TableSlots of each pattern's tile count
    int Bound;
    int NextBound;
    int Length;
    uint64_t Nodes;
    const std::atomic<bool>* Stop; // null when the search runs to its end
    bool Stopped;
    PieceQueue* Queue;                // the pieces shared with other threads, or null
    std::size_t Piece;                // the piece of Queue being searched
    int8_t Path[MaxOptimalMoves + 1]; // the blank's cell after each move

    // The slot of each tile of the board in each partition as each board sees it: on the
    // reflection, a tile stands for the tile of its reflected home.
    static constexpr auto BoardSlots = [] {
        std::array<std::array<std::array<TileSlot, 16>, 2>, Partitions> slots{};
        for (std::size_t partition = 0; partition < Partitions; ++partition)
            for (int tile = 1; tile < 16; ++tile) {
                slots[partition][0][tile] = Set.Slots[partition][tile];
                slots[partition][1][tile] = Set.Slots[partition][ReflectTile(tile)];
            }
        return slots;
    }();

    // What the order index of a pattern gains when a tile of it moves down a column past
    // another tile, by partition, board and the two tiles (0 when they are in different
    // patterns): the other's digit loses the moving tile when the other comes first, else
    // the moving tile's digit gains the other (OrderAfterMove).
    static constexpr auto PassDelta = [] {
        std::array<std::array<std::array<std::array<int16_t, 16>, 16>, 2>, Partitions> delta{};
        for (std::size_t partition = 0; partition < Partitions; ++partition)
            for (int board = 0; board < 2; ++board)
                for (int tile = 1; tile < 16; ++tile)
                    for (int other = 1; other < 16; ++other) {
                        const TileSlot moving = BoardSlots[partition][board][tile];
                        const TileSlot passed = BoardSlots[partition][board][other];
                        if (other == tile || moving.Pattern != passed.Pattern) continue;
                        const int tileCount = Set.Patterns[moving.Pattern].TileCount;
                        delta[partition][board][tile][other] = static_cast<int16_t>(
                            passed.Place < moving.Place
                                ? -static_cast<int>(OrderWeight(tileCount, passed.Place))
                                : static_cast<int>(OrderWeight(tileCount, moving.Place)));
                    }
        return delta;
    }();

    // The sum of one partition's values on one board.
    static int Sum(const Node& node, std::size_t partition, int board) {
        int sum = 0;
        for (std::size_t pattern = Set.First[partition]; pattern < Set.First[partition + 1];
             ++pattern)
            sum += node.Values[board][pattern];
        return sum;
    }

    static int Estimate(const Node& node) {
        int estimate = 0;
        for (std::size_t partition = 0; partition < Partitions; ++partition)
            for (int board = 0; board < 2; ++board)
                estimate = std::max(estimate, Sum(node, partition, board));
        return estimate;
    }

    // The change of a board's view in a partition when the tile of the board itself moves
    // as shape says, passing the tiles passed (those of the cells shape.Passed); asks for
    // the table word of the entry after it.
    __attribute__((always_inline)) inline ViewChange
    MoveTile(const Node& node, std::size_t partition, int board, int tile, const MoveShape& shape,
             const int (&passed)[3], uint8_t& pattern) const {
        const TileSlot slot = BoardSlots[partition][board][tile];
        const PatternView& view = node.Views[board][slot.Pattern];
        int order = view.Order;
        if (board == shape.Vertical) {
            const auto& delta = PassDelta[partition][board][tile];
            const int gain = delta[passed[0]] + delta[passed[1]] + delta[passed[2]];
            order += shape.Down ? gain : -gain;
        }
        const ViewChange change{0, static_cast<uint16_t>(order),
                                static_cast<uint16_t>(view.Held ^ shape.Toggle[board])};
        const HeldSet set = Sets[change.Held];
        pattern = slot.Pattern;
        const auto entry = static_cast<uint32_t>(
            EntryIndex(set, RegionOf(set, shape.Left[board]), change.Order, Slots[slot.Pattern]));
        __builtin_prefetch(Tables[slot.Pattern] + entry / EntriesPerWord);
        return {entry, change.Order, change.Held};
    }

    // window: the window of the moves to node, its last move's place left 0, or -1
    // when there have not been enough moves.
    void FindMoves(const Node& node, int blank, int previousBlank, int32_t window,
                   Moves& moves) const {
        moves.Count = 0;
        for (const MoveShape* shape = MoveShapes[blank].data(); shape->From >= 0; ++shape) {
            if (shape->From == previousBlank) continue;
            if (window >= 0 && Windows->Holds(static_cast<uint32_t>(window | shape->Number)))
                continue;
            Step<Partitions>& step = moves.Steps[moves.Count++];
            step.From = shape->From;
            step.Number = shape->Number;
            const int tile = node.Board[shape->From];
            const int passed[3] = {node.Board[shape->Passed[0]], node.Board[shape->Passed[1]],
                                   node.Board[shape->Passed[2]]};
            for (std::size_t partition = 0; partition < Partitions; ++partition)
                for (int board = 0; board < 2; ++board)
                    step.Changes[partition][board] =
                        MoveTile(node, partition, board, tile, *shape, passed,
                                 step.Patterns[partition][board]);
        }
    }

    // The search looks for solutions, or has been told to stop: by the caller, or because
    // a piece before its own holds one.
    bool Interrupted() const {
        return (Stop && Stop->load(std::memory_order_relaxed)) ||
               (Queue && Queue->Lowest() < Piece);
    }

    // The children of node, at depth, within the bound, each with its own moves, in the
    // order of moves; lowers NextBound by those beyond it. -1 when a child is the goal:
    // then Path and Length hold the solution.
    // First every child and its own moves, then the search below each: the table words
    // a child reads are asked for while its siblings are worked out, so their memory
    // latencies overlap.
    __attribute__((always_inline)) inline int Expand(int depth, int blank, const Node& node,
                                                     const Moves& moves, Node* children,
                                                     Moves* childMoves, int8_t* childBlanks) {
        // The window of the children's moves, but for the last two.
        constexpr int Before = WindowMoves - 2;
        const int32_t window = depth < Before
                                   ? -1
                                   : (depth == Before ? RootBlank : Path[depth - Before - 1])
                                             << 2 * Before |
                                         (node.Recent & ((1 << 2 * Before) - 1));
        int kept = 0;
        for (int i = 0; i < moves.Count; ++i) {
            const Step<Partitions>& step = moves.Steps[i];
            // One sum may already pass the bound; then the words of the others need
            // not arrive. Every estimate has the parity of the moves left, so the next
            // bound is the same either way. A child beyond the bound is never copied.
            int values[Partitions][2] = {};
            int total = 0;
            int goal = 1;
            for (std::size_t partition = 0; partition < Partitions && total <= Bound; ++partition)
                for (int board = 0; board < 2 && total <= Bound; ++board) {
                    const ViewChange& change = step.Changes[partition][board];
                    const int pattern = step.Patterns[partition][board];
                    const int before = node.Values[board][pattern];
                    values[partition][board] =
                        ValueAfterMove(before, StoredBit(Tables[pattern], change.Entry));
                    const int sum = Sum(node, partition, board) - before + values[partition][board];
                    if (partition == 0 && board == 0) goal = sum;
                    total = depth + 1 + sum;
                }
            if (total > Bound) {
                if (total < NextBound) NextBound = total;
                continue;
            }
            // Every tile is home when one partition's sum is 0.
            if (goal == 0) {
                Path[depth] = step.From;
                Length = depth + 1;
                return -1;
            }
            Node& child = children[kept];
            child = node;
            for (std::size_t partition = 0; partition < Partitions; ++partition)
                for (int board = 0; board < 2; ++board) {
                    const ViewChange& change = step.Changes[partition][board];
                    const int pattern = step.Patterns[partition][board];
                    child.Values[board][pattern] = static_cast<int8_t>(values[partition][board]);
                    PatternView& view = child.Views[board][pattern];
                    view.Held = change.Held;
                    view.Order = change.Order;
                }
            child.Board[blank] = child.Board[step.From];
            child.Board[step.From] = 0;
            child.Recent = static_cast<uint16_t>(node.Recent << 2 | step.Number);
            FindMoves(child, step.From, blank, window < 0 ? -1 : (window << 2 | step.Number) << 2,
                      childMoves[kept]);
            childBlanks[kept++] = step.From;
        }
        return kept;
    }

    // True when a solution is found below node, or when the search is interrupted (then
    // Stopped is set).
    bool Explore(int depth, int blank, const Node& node, const Moves& moves) {
        // Looking at the flags once in StopCheckNodes nodes costs nothing measurable.
        if ((++Nodes & (StopCheckNodes - 1)) == 0 && Interrupted()) {
            Stopped = true;
            return true;
        }
        Node children[4];
        Moves childMoves[4];
        int8_t childBlanks[4];
        const int kept = Expand(depth, blank, node, moves, children, childMoves, childBlanks);
        if (kept < 0) return true;
        for (int k = 0; k < kept; ++k) {
            Path[depth] = childBlanks[k];
            if (Explore(depth + 1, childBlanks[k], children[k], childMoves[k])) return true;
        }
        return false;
    }
};

// The board equals its own reflection in the main diagonal (its blank on the diagonal).
bool IsOwnReflection(const uint8_t (&board)[16]) {
    for (int cell = 0; cell < 16; ++cell)
        if (board[ReflectCell(cell)] != ReflectTile(board[cell])) return false;
    return true;
}

// On a board that equals its reflection, the tree below a move is the reflection of the
// tree below the mirrored move, and the estimate is the same on both sides: one holds a
// solution within a bound only when the other does. So a move whose mirror comes earlier
// in the order need not be tried: the first solution is the same.
template <std::size_t Partitions> void DropMirroredMoves(Moves<Partitions>& moves) {
    int kept = 0;
    for (int i = 0; i < moves.Count; ++i) {
        bool mirrored = false;
        for (int j = 0; j < kept; ++j)
            mirrored = mirrored || moves.Steps[j].From == ReflectCell(moves.Steps[i].From);
        if (!mirrored) moves.Steps[kept++] = moves.Steps[i];
    }
    moves.Count = kept;
}

// Threads search an iteration together when the one before took this many nodes at
// least: the next takes several times as many, a few milliseconds, much longer than
// starting the threads. With the fewer nodes of four tables, 20,000 left one hard board
// on 15 threads some 15 % slower: its iterations below that are a larger share.
constexpr uint64_t ParallelNodes = 4000;

// Pieces an iteration is cut into per thread, so that the threads end close together:
// each piece is expected to hold about as many nodes, and a piece's search, the one that
// finds the solution included, is one thread's alone.
constexpr std::size_t PiecesPerThread = 64;

// Pieces at the start are smaller: none is expected to hold more than the nodes of the
// pieces before it over RampPieces per thread, so that when the solution lies early in
// the last iteration, the pieces before it still keep every thread busy.
constexpr std::size_t RampPieces = 8;
// The least nodes of the last iteration a piece is cut to: a piece's claim and start
// cost some nodes' time.
constexpr uint64_t MinPieceNodes = 16;
// Room for pieces per thread: past it the cut makes every node it meets a piece.
constexpr std::size_t RoomPerThread = 4 * PiecesPerThread;

// The deepest cut of the tree into pieces.
constexpr int MaxCutDepth = 24;

// A node where one thread's part of an iteration starts, and the moves that lead to it.
template <class Search> struct Piece {
    typename Search::Node Start;
    typename Search::Moves Next;
    int8_t Blank;
    int8_t Depth;
    int8_t Path[MaxCutDepth]; // the blank's cell after each move from the root
    // Nodes one thread expands after the search below the piece before, and before this one.
    uint64_t NodesBefore;
    uint64_t Nodes; // expanded by the search below it, set by the thread that searched it
};

// What the threads of one search keep from one iteration to the next: the crew, and the
// pieces of the last iteration with the nodes searched below each. An iteration's tree
// holds the one before it, its nodes spread much as they were. Made, the pieces of an
// iteration: the room for them is taken once, left as it is until a piece is written.
template <const auto& Set> struct SharedIterations {
    std::optional<Crew> Threads; // started at the first iteration shared
    std::unique_ptr<Piece<Search<Set>>[]> Pieces, Previous;
    std::size_t Made = 0, PreviousMade = 0;
};

// Cuts an iteration's tree into pieces in the order one thread reaches them, handing each
// to the queue as soon as it is made. A node becomes a piece once its tree is expected to
// hold Target nodes at most: those of the last iteration's pieces below it, or where one
// piece held it and more, an even share of that piece's. A node that the last
// iteration's bound left out becomes a piece at once.
template <const auto& Set> struct PieceCutter {
    using Node = typename Search<Set>::Node;
    using Moves = typename Search<Set>::Moves;

    Search<Set>& S;
    PieceQueue& Queue;
    const Piece<Search<Set>>* Previous;
    const std::size_t PreviousMade;
    Piece<Search<Set>>* Pieces;
    const std::size_t Room; // pieces that may be cut finer than the node they are at
    const uint64_t Target;
    const uint64_t Ramp;    // a piece is expected to hold at most the nodes before it over Ramp
    uint64_t Before = 0;    // the nodes expected in the pieces so far
    std::size_t Made = 0;   // pieces so far
    std::size_t Passed = 0; // the pieces of Previous before the node being cut
    uint64_t Expanded = 0;  // nodes the cut expanded since the last piece

    // False when the cut ends early: a piece holds a solution, the search is stopped
    // (S.Stopped), or a child of the node is the goal, which then is the last piece, its
    // search finding the goal at once. S.Path holds the moves to node.
    bool Cut(int depth, int blank, const Node& node, const Moves& moves, uint64_t share) {
        std::size_t end = Passed;
        uint64_t below = 0;
        while (end < PreviousMade && Previous[end].Depth >= depth &&
               std::equal(S.Path, S.Path + depth, Previous[end].Path))
            below += Previous[end++].Nodes;
        const bool known = end > Passed;
        const uint64_t expected = known ? below : share;
        if (expected <= std::clamp(Before / Ramp, MinPieceNodes, Target) || Made >= Room ||
            depth == MaxCutDepth || depth + 1 >= S.Bound) {
            Before += expected;
            Passed = end;
            return Make(depth, blank, node, moves);
        }
        Node children[4];
        Moves childMoves[4];
        int8_t childBlanks[4];
        const int kept = S.Expand(depth, blank, node, moves, children, childMoves, childBlanks);
        if (kept < 0) {
            Make(depth, blank, node, moves);
            return false;
        }
        ++Expanded;
        // Where the last iteration had the node in one piece, or had none of it, its
        // children share its nodes evenly; where it had pieces below, a child without any
        // is new to this bound, and small.
        const bool shared = !known || Previous[Passed].Depth == depth;
        for (int k = 0; k < kept; ++k) {
            S.Path[depth] = childBlanks[k];
            if (!Cut(depth + 1, childBlanks[k], children[k], childMoves[k],
                     shared ? expected / static_cast<uint64_t>(kept) : 0))
                return false;
        }
        Passed = end;
        return true;
    }

    bool Make(int depth, int blank, const Node& node, const Moves& moves) {
        Piece<Search<Set>>& piece = Pieces[Made];
        piece.Start = node;
        piece.Next = moves;
        piece.Blank = static_cast<int8_t>(blank);
        piece.Depth = static_cast<int8_t>(depth);
        std::copy(S.Path, S.Path + depth, piece.Path);
        piece.NodesBefore = Expanded;
        Expanded = 0;
        Queue.Make(++Made);
        if (S.Stop && S.Stop->load(std::memory_order_relaxed)) S.Stopped = true;
        return !S.Stopped && Queue.Lowest() == PieceQueue::None;
    }
};

// Searches the pieces worker claims from queue, setting the nodes of each; returns the
// piece it found a solution in (worker.Path, worker.Length), or None when none or when
// stopped (worker.Stopped).
template <const auto& Set>
std::size_t SearchPieces(Search<Set>& worker, PieceQueue& queue, Piece<Search<Set>>* pieces) {
    for (std::size_t i; (i = queue.Claim()) != PieceQueue::None;) {
        Piece<Search<Set>>& piece = pieces[i];
        worker.Piece = i;
        std::copy(piece.Path, piece.Path + piece.Depth, worker.Path);
        const uint64_t before = worker.Nodes;
        const bool ended = worker.Explore(piece.Depth, piece.Blank, piece.Start, piece.Next);
        piece.Nodes = worker.Nodes - before;
        if (!ended) continue;
        if (!worker.Stopped) {
            queue.Solved(i);
            return i;
        }
        if (worker.Stop && worker.Stop->load()) break;
        // A piece before this one holds a solution: this one's does not count.
        worker.Stopped = false;
    }
    return PieceQueue::None;
}

// One iteration at s.Bound on up to `threads` threads, each taking the next piece of the
// tree in turn while the first thread cuts it; true when a solution is found (s.Path,
// s.Length) or the search is stopped (s.Stopped). The solution is the one a single thread
// finds, the first in the order of moves, and the nodes added to s.Nodes those it expands.
template <const auto& Set>
bool ExploreOnThreads(Search<Set>& s, int blank, const typename Search<Set>::Node& root,
                      const typename Search<Set>::Moves& moves, int threads,
                      const ThreadStarter& start, SharedIterations<Set>& shared) {
    std::vector<Search<Set>> workers;
    std::vector<std::size_t> solvedPiece;
    std::size_t crew = 1, room = 0;
    try {
        if (!shared.Threads) shared.Threads.emplace(threads, start);
        crew = static_cast<std::size_t>(shared.Threads->Threads());
        room = RoomPerThread * crew;
        if (!shared.Previous) {
            // Every node the cut meets past its room becomes a piece: one for each move
            // left at each depth.
            const std::size_t pieces = room + 4 * (MaxCutDepth + 1);
            shared.Pieces.reset(new Piece<Search<Set>>[pieces]);
            shared.Previous.reset(new Piece<Search<Set>>[pieces]);
        }
        workers.assign(crew, s);
        solvedPiece.assign(crew, PieceQueue::None);
    } catch (const std::bad_alloc&) {
        return s.Explore(0, blank, root, moves);
    }
    uint64_t last = 0;
    for (std::size_t i = 0; i < shared.PreviousMade; ++i) last += shared.Previous[i].Nodes;
    const uint64_t wanted = PiecesPerThread * crew;
    // With no pieces before, the tree is cut evenly by its branches.
    if (last == 0) last = wanted * MinPieceNodes;
    PieceQueue queue;
    uint64_t nodesAfter = 0;
    // The round's work is made before it runs: memory lacking for it leaves the iteration
    // to the calling thread, as memory lacking for the pieces does.
    std::function<bool(int thread)> round;
    try {
        round = [&](int thread) {
            // Each thread's own copy on its own stack, so that the counters of two
            // threads never share a cache line.
            Search<Set> worker = s;
            worker.Queue = &queue;
            if (thread == 0) {
                PieceCutter<Set> cutter{worker,
                                        queue,
                                        shared.Previous.get(),
                                        shared.PreviousMade,
                                        shared.Pieces.get(),
                                        room,
                                        std::max<uint64_t>(MinPieceNodes, last / wanted),
                                        RampPieces * crew};
                cutter.Cut(0, blank, root, moves, last);
                queue.End();
                shared.Made = cutter.Made;
                nodesAfter = cutter.Expanded;
            }
            if (!worker.Stopped)
                solvedPiece[static_cast<std::size_t>(thread)] =
                    SearchPieces(worker, queue, shared.Pieces.get());
            workers[static_cast<std::size_t>(thread)] = worker;
            // After a solution or a stop the search asks for no more rounds.
            return !worker.Stopped && queue.Lowest() == PieceQueue::None;
        };
    } catch (const std::bad_alloc&) {
        return s.Explore(0, blank, root, moves);
    }
    shared.Threads->Run(round);

    const std::size_t solved = queue.Lowest();
    const std::size_t counted =
        std::min(solved == PieceQueue::None ? solved : solved + 1, shared.Made);
    for (std::size_t i = 0; i < counted; ++i)
        s.Nodes += shared.Pieces[i].NodesBefore + shared.Pieces[i].Nodes;
    if (solved == PieceQueue::None) s.Nodes += nodesAfter;
    for (std::size_t thread = 0; thread < workers.size(); ++thread) {
        const Search<Set>& worker = workers[thread];
        if (worker.NextBound < s.NextBound) s.NextBound = worker.NextBound;
        if (worker.Stopped) s.Stopped = true;
        if (solvedPiece[thread] == solved && solved != PieceQueue::None) {
            std::copy(worker.Path, worker.Path + worker.Length, s.Path);
            s.Length = worker.Length;
        }
    }
    shared.Previous.swap(shared.Pieces);
    std::swap(shared.PreviousMade, shared.Made);
    return s.Stopped || solved != PieceQueue::None;
}

// Iterative deepening from cells with the tables of Set's patterns (null when not held).
template <const auto& Set>
bool SolveWith(const uint64_t* const (&tables)[Search<Set>::Count], const Board& cells,
               std::string& letters, uint64_t* nodes, const std::atomic<bool>* stop, int threads,
               const ThreadStarter& start) {
    constexpr std::size_t Count = Search<Set>::Count;
    letters.clear();
    Search<Set> s{};
    s.Stop = stop;
    for (std::size_t pattern = 0; pattern < Count; ++pattern) {
        if (!tables[pattern]) return false;
        s.Tables[pattern] = tables[pattern];
        s.Slots[pattern] = TableSlots(Set.Patterns[pattern].TileCount);
        if (TableEntries(Set.Patterns[pattern].TileCount) > UINT32_MAX) return false;
    }
    s.Sets = HeldSets();
    s.Windows = &RepeatedWindows::All();
    typename Search<Set>::Node root{};
    // The cell of each pattern tile, by board (the board, its reflection) and pattern.
    uint8_t placed[2][Count][MaxPatternTiles] = {};
    int blank = 0;
    for (int cell = 0; cell < 16; ++cell) {
        const uint8_t tile = cells[cell];
        root.Board[cell] = tile;
        if (tile == 0) {
            blank = cell;
            continue;
        }
        for (const auto& slots : Set.Slots) {
            const TileSlot slot = slots[tile], reflected = slots[ReflectTile(tile)];
            placed[0][slot.Pattern][slot.Place] = static_cast<uint8_t>(cell);
            placed[1][reflected.Pattern][reflected.Place] = ReflectCell(cell);
        }
    }
    PatternQuery queries[2][Count];
    for (int board = 0; board < 2; ++board)
        for (std::size_t pattern = 0; pattern < Count; ++pattern) {
            PatternView& view = root.Views[board][pattern];
            const int tileCount = Set.Patterns[pattern].TileCount;
            const uint8_t* cellsOf = placed[board][pattern];
            uint32_t held = 0;
            for (int i = 0; i < tileCount; ++i) held |= 1u << cellsOf[i];
            view.Held = static_cast<uint16_t>(held);
            view.Order = static_cast<uint16_t>(OrderIndex(cellsOf, tileCount, held));
            queries[board][pattern] = {&Set.Patterns[pattern], s.Tables[pattern], cellsOf,
                                       board == 0 ? blank : ReflectCell(blank)};
        }
    int values[2][Count];
    PatternValues(queries[0], static_cast<int>(2 * Count), values[0]);
    for (int board = 0; board < 2; ++board)
        for (std::size_t pattern = 0; pattern < Count; ++pattern) {
            if (values[board][pattern] < 0) return false;
            root.Values[board][pattern] = static_cast<int8_t>(values[board][pattern]);
        }

    typename Search<Set>::Moves moves;
    s.RootBlank = static_cast<int8_t>(blank);
    s.FindMoves(root, blank, -1, -1, moves);
    if (IsOwnReflection(root.Board)) DropMirroredMoves(moves);
    bool found = Search<Set>::Estimate(root) == 0;
    uint64_t lastNodes = 0;
    SharedIterations<Set> shared;
    for (s.Bound = Search<Set>::Estimate(root); !found && s.Bound <= MaxOptimalMoves;
         s.Bound = s.NextBound) {
        s.NextBound = MaxOptimalMoves + 1;
        const uint64_t before = s.Nodes;
        found = threads > 1 && lastNodes >= ParallelNodes
                    ? ExploreOnThreads(s, blank, root, moves, threads, start, shared)
                    : s.Explore(0, blank, root, moves);
        lastNodes = s.Nodes - before;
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

bool SolveOptimal(const SolverTables& tables, const Board& cells, std::string& letters,
                  uint64_t* nodes, const std::atomic<bool>* stop, int threads,
                  const ThreadStarter& start) {
    const uint64_t* const words[] = {tables.Table(0), tables.Table(1), tables.Table(2),
                                     tables.Table(3)};
    return SolveWith<SolverPatternSet>(words, cells, letters, nodes, stop, threads, start);
}

bool SolveOptimal(const QuickTables& tables, const Board& cells, std::string& letters,
                  uint64_t* nodes, const std::atomic<bool>* stop, int threads,
                  const ThreadStarter& start) {
    const uint64_t* const words[] = {tables.Table(0), tables.Table(1), tables.Table(2)};
    return SolveWith<QuickPatterns>(words, cells, letters, nodes, stop, threads, start);
}
