// SPDX-License-Identifier: MIT
// slide15-solve: solves 15-puzzle boards read one per line and prints the moves.
#include "optimal/tables.h"
#include "tools/shortest.h"
#include "tools/solve_batch.h"
#include "version.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* HelpText =
    "Usage: slide15-solve [OPTION]... [FILE]...\n"
    "Solve 15-puzzle boards, one per line, read from the FILEs in order or from\n"
    "standard input when there is none (a FILE of '-' also means standard input).\n"
    "\n"
    "A board is 16 numbers 0 to 15 in reading order, 0 for the blank, separated\n"
    "by spaces, tabs or commas; every field between commas must hold a number.\n"
    "Blank lines and lines starting with '#' are skipped. Lines may be at most\n"
    "1024 bytes long, not counting the line end. The goal is\n"
    "\n"
    "   1  2  3  4\n"
    "   5  6  7  8\n"
    "   9 10 11 12\n"
    "  13 14 15  0     written as: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0\n"
    "\n"
    "For each board one line is printed, in input order: the moves of the\n"
    "solution as the directions in which the blank moves, U, D, L and R, with no\n"
    "separators; an empty line when the board is already solved. A line that is\n"
    "not a solvable board gets a message on standard error naming the file, the\n"
    "line and what is wrong; the other lines are still solved. A file that cannot\n"
    "be opened or read is reported the same way and the other files are still\n"
    "read. When standard error is a terminal and the boards are not typed in, a\n"
    "batch running longer than 2 seconds shows a progress bar there.\n"
    "\n"
    "With --optimal each solution is a shortest one. It needs two tables, 144 MB\n"
    "in all, built the first time they are needed (under a minute on many cores,\n"
    "with 1.7 GB of memory meanwhile) and kept in $XDG_CACHE_HOME/slide15, or\n"
    "~/.cache/slide15 when XDG_CACHE_HOME is unset, or in the DIR of --tables.\n"
    "A missing, damaged or outdated table file is built again.\n"
    "\n"
    "Exit status: 0 when every board was solved (or the tables are ready), 1 when\n"
    "a line was rejected, a file could not be read, the output could not be\n"
    "written or the tables could be neither read nor built, 2 for a usage error.\n"
    "\n"
    "Options:\n"
    "      --optimal      print shortest solutions instead of the game's own\n"
    "      --tables=DIR   keep the tables of --optimal in DIR\n"
    "      --build-tables build the tables that are missing or damaged, then exit\n"
    "  -j, --jobs=N       solve N boards at once, 1 to 1024 (default: as many as\n"
    "                     the CPUs this process may run on)\n"
    "      --format=FORM  how each answer is written:\n"
    "                       letters  the blank's moves, U, D, L and R (default)\n"
    "                       length   the number of moves\n"
    "                       tiles    the numbers of the tiles moved, separated by\n"
    "                                spaces, to follow on a real puzzle\n"
    "      --echo         start each line with its board as 16 comma-separated\n"
    "                     numbers and a tab; a rejected line is printed as '!', a\n"
    "                     tab and its message\n"
    "      --line-buffered  write each answer as soon as it is found (always so\n"
    "                     when standard output is a terminal)\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "      --             treat every later argument as a file name\n"
    "\n"
    "Example:\n"
    "  $ echo 1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15 | slide15-solve --format=tiles\n"
    "  15\n";
static_assert(MaxLineLength == 1024, "the help text names the line bound");
static_assert(ProgressDelaySeconds == 2, "the help text names the progress bar's delay");

constexpr int MaxJobs = 1024;

// Ends the program after a usage error.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "slide15-solve: %s\nTry 'slide15-solve --help'.\n", message.c_str());
    return 2;
}

// Writes text to standard output, as --help and --version do.
int PrintAndExit(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0)
        ExitOnWriteError(stderr);
    return 0;
}

// True when argv[i] is the option longName, as "--name=V" or "--name V", or
// shortName, as "-xV" or "-x V"; value is then V, or null when there is none.
// i moves past a separate value.
bool IsValueOption(int argc, char** argv, int& i, const char* longName, const char* shortName,
                   const char*& value) {
    const char* arg = argv[i];
    const char* rest = nullptr;
    value = nullptr;
    const std::size_t longLength = std::strlen(longName);
    if (std::strncmp(arg, longName, longLength) == 0) {
        rest = arg + longLength;
        if (*rest == '=') value = rest + 1;
    } else if (shortName && std::strncmp(arg, shortName, 2) == 0) {
        rest = arg + 2;
        if (*rest != '\0') value = rest;
    }
    if (rest == nullptr || (value == nullptr && *rest != '\0')) return false;
    if (value == nullptr && i + 1 < argc) value = argv[++i];
    return true;
}

// The number of jobs in text, or 0 when it is not a whole number from 1 to MaxJobs.
int ParseJobs(const char* text) {
    int jobs = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        jobs = jobs * 10 + (*c - '0');
        if (jobs > MaxJobs) return 0;
    }
    return jobs;
}

// Reads the optimal solver's tables from folder (the cache folder when null),
// building those missing or damaged on up to `threads` threads. False after a
// message when that fails.
bool PrepareOptimalTables(const char* folder, int threads) {
    std::string chosen = folder ? folder : "";
    std::string error;
    TableBuildDisplay display(stderr);
    const bool ready = (folder || DefaultTableFolder(chosen, error)) &&
                       PrepareTables(chosen, threads, display.Report(), error);
    if (!ready) std::fprintf(stderr, "slide15-solve: %s\n", error.c_str());
    return ready;
}

} // namespace

int main(int argc, char** argv) {
    BatchOptions options;
    int jobs = 0;
    bool lineBuffered = false;
    bool optimal = false, buildTables = false;
    const char* tables = nullptr;

    // Options come first; "--" ends them.
    int firstFile = 1;
    for (; firstFile < argc; ++firstFile) {
        const char* option = argv[firstFile];
        if (option[0] != '-' || option[1] == '\0') break;
        if (std::strcmp(option, "--") == 0) {
            ++firstFile;
            break;
        }
        const std::string shown = "'" + Escaped(option) + "'";
        const char* value = nullptr;
        if (std::strcmp(option, "-h") == 0 || std::strcmp(option, "--help") == 0) {
            return PrintAndExit(HelpText);
        } else if (std::strcmp(option, "--version") == 0) {
            return PrintAndExit(std::string("slide15-solve ") + Slide15Version + "\n");
        } else if (std::strcmp(option, "--echo") == 0) {
            options.Echo = true;
        } else if (std::strcmp(option, "--line-buffered") == 0) {
            lineBuffered = true;
        } else if (std::strcmp(option, "--optimal") == 0) {
            optimal = true;
        } else if (std::strcmp(option, "--build-tables") == 0) {
            buildTables = true;
        } else if (IsValueOption(argc, argv, firstFile, "--tables", nullptr, value)) {
            if (!value || *value == '\0') return UsageError("option " + shown + " needs a folder");
            tables = value;
        } else if (IsValueOption(argc, argv, firstFile, "--format", nullptr, value)) {
            if (!value) return UsageError("option " + shown + " needs a value");
            if (std::strcmp(value, "letters") == 0)
                options.Format = AnswerFormat::Letters;
            else if (std::strcmp(value, "length") == 0)
                options.Format = AnswerFormat::Length;
            else if (std::strcmp(value, "tiles") == 0)
                options.Format = AnswerFormat::Tiles;
            else
                return UsageError("unknown format '" + Escaped(value) +
                                  "' (letters, length or tiles)");
        } else if (IsValueOption(argc, argv, firstFile, "--jobs", "-j", value)) {
            if (!value) return UsageError("option " + shown + " needs a value");
            jobs = ParseJobs(value);
            if (jobs == 0)
                return UsageError("number of jobs '" + Escaped(value) + "' is not 1 to " +
                                  std::to_string(MaxJobs));
        } else {
            return UsageError("unknown option " + shown);
        }
    }

    if (buildTables) {
        if (firstFile < argc) return UsageError("--build-tables reads no boards");
        return PrepareOptimalTables(tables, jobs > 0 ? jobs : AvailableCpus()) ? 0 : 1;
    }

    std::vector<BatchInput> inputs;
    bool readsStandardInput = firstFile == argc;
    if (firstFile == argc) inputs.push_back(BatchInput{STDIN_FILENO, nullptr});
    for (int i = firstFile; i < argc; ++i) {
        const bool dash = std::strcmp(argv[i], "-") == 0;
        readsStandardInput = readsStandardInput || dash;
        inputs.push_back(dash ? BatchInput{STDIN_FILENO, "standard input"}
                              : BatchInput{-1, argv[i]});
    }

    options.Jobs = jobs > 0 ? jobs : AvailableCpus();
    options.FlushEachLine = lineBuffered || isatty(STDOUT_FILENO) == 1;
    // Someone typing boards at a terminal needs no progress bar.
    options.Progress =
        isatty(STDERR_FILENO) == 1 && !(readsStandardInput && isatty(STDIN_FILENO) == 1);

    // The optimal solver's tables are read (or built) once, before the batch starts;
    // its threads then share them.
    if (optimal) {
        if (!PrepareOptimalTables(tables, options.Jobs)) return 1;
        options.MakeSolver = MakeShortestSolver;
    }
    const BatchCounts counts = SolveBatch(inputs, options, stdout, stderr);
    // A failed write to standard output is an error too.
    if (std::fflush(stdout) != 0) ExitOnWriteError(stderr);
    return counts.Rejected == 0 && !counts.InputFailed ? 0 : 1;
}
