// SPDX-License-Identifier: MIT
// The board history: every position of the current game, the single move that appends
// to it, and the deal that writes its first board.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/board.h"
#include "core/shuffle.h"

// Highest turn the history can hold; boards 0 to MaxTurn exist.
inline constexpr int16_t MaxTurn = 30000;

// Every board of one game, indexed by turn. It is large (one board per turn up to MaxTurn,
// some 480 KB) and allocated once, when the history is made; a move copies one board and
// allocates nothing. Turn changes only through its operations: a move, a step back, a cut
// and a start.
class History {
public:
    // Every board zero-filled and Turn 0. Throws std::bad_alloc when there is no memory.
    History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // The index of the newest board; boards 0 to Turn are the current game.
    int16_t Turn() const { return CurrentTurn; }

    // Cell (x, y) of board t.
    uint8_t& Table(int x, int y, int t) { return Boards[t][MakePos(x, y)]; }
    uint8_t Table(int x, int y, int t) const { return Boards[t][MakePos(x, y)]; }
    // Cell (x, y) of board t, by cell record.
    uint8_t& Table(CellPos cell, int t) { return Boards[t][cell]; }
    uint8_t Table(CellPos cell, int t) const { return Boards[t][cell]; }

    // Board t whole.
    const Board& BoardAt(int t) const { return Boards[t]; }

    // Slides the tile in Cell into the neighbouring blank and appends the new board.
    // Refuses, changing nothing and returning false, when the history is full, when
    // Cell is off the board or holds the blank, or when no neighbour holds the blank.
    bool MakeTurn(CellPos Cell);

    // Lowers Turn by one; false, changing nothing, at turn 0. Board Turn + 1 stays
    // written, so that the move can be made again.
    bool StepBack();

    // Lowers Turn to t (0 to Turn): the boards above t leave the game but stay written.
    // A refused t changes nothing.
    void CutTo(int16_t t);

    // Starts the game at board t (0 to MaxTurn) with these cells: Turn becomes t and the
    // boards below it are left as they are.
    void StartAt(int16_t t, const Board& board);

    // Deals a random arrangement into board 0; with FixParity, exchanges two tiles when
    // needed so that the position is solvable. Leaves Turn alone.
    void ShuffleTable(bool FixParity) { Deal.Deal(Boards[0], FixParity); }

    // Makes ShuffleTable take its draws from source instead of the clock-seeded
    // generator; nullptr restores the generator.
    void SetDrawSource(DrawSource source) { Deal.SetDrawSource(source); }

    // The questions of core/board.h, asked of board t.
    CellPos FindTile(uint8_t value, int t) const { return ::FindTile(Boards[t], value); }
    CellPos FindBlank(int t) const { return ::FindBlank(Boards[t]); }
    bool IsSolved(int t) const { return ::IsSolved(Boards[t]); }
    // Writes board t whole.
    void SetBoard(int t, const Board& board) { Boards[t] = board; }

private:
    struct FreeBoards {
        void operator()(Board* boards) const { std::free(boards); }
    };
    // From calloc, whose fresh pages read as zero without being written: a game touches
    // only the pages of the boards it reaches, and a program starts without filling them.
    std::unique_ptr<Board[], FreeBoards> Boards;
    int16_t CurrentTurn = 0;
    Shuffle Deal;
};
