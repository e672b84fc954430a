// SPDX-License-Identifier: MIT
// The command-line solver's batch: the lines of its inputs read in order, the boards
// solved on worker threads, and one answer or message per line written in input order.
#pragma once

#include "core/board.h"
#include "core/threads.h"
#include "tools/answer.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// One way of solving boards, one at a time: each worker of a batch has one of its own.
class BoardSolver {
public:
    virtual ~BoardSolver() = default;
    // Sets letters to the blank's moves from cells (reading order) to the goal and
    // returns true, or returns false when it cannot.
    virtual bool Solve(const Board& cells, std::string& letters) = 0;
    // The threads the next solves may use, the calling one among them; a solver that
    // uses one alone ignores it.
    virtual void OfferThreads(int /*threads*/) {}
    // What the last Solve cost, as a line for the error stream; empty when this solver
    // does not tell.
    virtual std::string Cost() const { return {}; }
};

// Makes the solver of one worker; called on the batch's threads, once per worker.
using SolverFactory = std::function<std::unique_ptr<BoardSolver>()>;

class History;
class Solver;

// The game's own solver: each worker's has a history and a solver of its own.
std::unique_ptr<BoardSolver> MakeGameSolver();

// The game's own solver: puts cells into board 0 of the history and solves them there.
bool SolveCells(History& history, Solver& solver, const Board& cells, std::string& letters);

// Called on the writing thread for every solved board, with its cells and letters.
using SolvedHook = void (*)(const Board& cells, const std::string& letters);

// One input of a batch: an open file descriptor Fd, or the file called Name when
// Fd is -1. Messages show Name (escaped), or "standard input" when Name is null.
struct BatchInput {
    int Fd;
    const char* Name;
};

struct BatchOptions {
    SolverFactory MakeSolver = MakeGameSolver;
    // Threads solving at once at most: a board each, and when fewer boards wait than
    // threads, those left over share the boards' searches.
    int Jobs = 1;
    AnswerFormat Format = AnswerFormat::Letters;
    // Each answer line starts with its board and a tab; a rejected line is
    // answered by "!", a tab and its message.
    bool Echo = false;
    // Flush the output after every line, so that each answer shows when found.
    bool FlushEachLine = false;
    // Show a progress bar on the error stream once the batch has run a while.
    bool Progress = false;
    SolvedHook OnSolved = nullptr;
    ThreadStarter StartThread = StartSystemThread;
};

// What a batch met.
struct BatchCounts {
    long Solved;
    long Rejected;
    // A file could not be opened or read.
    bool InputFailed;
};

// Seconds a batch runs before its progress bar appears.
inline constexpr int ProgressDelaySeconds = 2;

// Reads the inputs in order and writes to out one line per board line: the answer
// in options.Format, and to err one message per rejected line, prefixed by the
// input's name and the line number (and so the solver's Cost of each solved board
// that has one), and one per input that cannot be opened or
// read. Workers start as boards wait, up to options.Jobs; when the system refuses a
// thread, or a worker runs out of memory, the batch goes on with those it has (the
// calling thread at the least), after a line on err. A write error on out ends the
// process at once with status 1, after a message on err; so does memory that runs out
// in reading or writing, or in the calling thread's own solving, after the answers of
// the lines before the first one left unanswered, and a message that names it. The
// threads still solving or reading are not waited for.
BatchCounts SolveBatch(const std::vector<BatchInput>& inputs, const BatchOptions& options,
                       std::FILE* out, std::FILE* err);

// Reports the write error in errno on err and ends the process with status 1.
[[noreturn]] void ExitOnWriteError(std::FILE* err);
