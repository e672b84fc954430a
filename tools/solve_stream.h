// The command-line solver's work on one input: every line parsed, every board
// solved in the history, one line of letters or one message per line.
#pragma once

#include "tools/board_input.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Puts cells into board 0, solves it there and sets letters to the moves.
// Returns false when the solver refuses the board.
bool SolveCells(const uint8_t (&cells)[16], std::string& letters);

// Solves one board, setting letters to its moves; false when it cannot.
using BoardSolver = bool (*)(const uint8_t (&cells)[16], std::string& letters);

// Called for every board that was solved, with its cells and its letters.
using SolvedHook = void (*)(const uint8_t (&cells)[16], const std::string& letters);

// Counts of what SolveStream met.
struct StreamCounts {
    long Solved;
    long Rejected;
    bool ReadFailed;
};

// Reads boards from in, one per line, writes one line of letters per solved
// board to out and one message per rejected line to err, prefixed by name and
// the line number (by "line N" alone when name is null). Calls hook, when not
// null, after each solved board. The boards are solved by solver.
StreamCounts SolveStream(std::FILE* in, const char* name, std::FILE* out, std::FILE* err,
                         SolvedHook hook, BoardSolver solver = SolveCells);
