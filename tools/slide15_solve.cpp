// SPDX-License-Identifier: MIT
// slide15-solve: solves 15-puzzle boards read one per line and prints the moves.
#include "core/escape.h"
#include "core/processors.h"
#include "optimal/solver_tables.h"
#include "tools/line_reader.h"
#include "tools/shortest.h"
#include "tools/solve_batch.h"
#include "version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <malloc.h>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* HelpText =
    "Usage: slide15-solve [OPTION]... [FILE]...\n"
    "Solve 15-puzzle boards, one per line, read from the FILEs in order or from\n"
    "standard input when there is none (a FILE of '-' also means standard input).\n"
    "Options may stand before, between or after the FILEs; every argument after\n"
    "'--' is a FILE.\n"
    "\n"
    "A board is 16 numbers 0 to 15 in reading order, 0 for the blank, separated\n"
    "by spaces, tabs or commas; every field between commas must hold a number.\n"
    "Blank lines and lines whose first non-blank character is '#' are skipped.\n"
    "Lines may be at most 1024 bytes long, not counting the line end. The goal is\n"
    "\n"
    "   1  2  3  4\n"
    "   5  6  7  8\n"
    "   9 10 11 12\n"
    "  13 14 15  0     written as: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0\n"
    "\n"
    "For each board one line is printed, in input order: the moves of the\n"
    "solution as the directions in which the blank moves, U, D, L and R, with no\n"
    "separators; an empty line when the board is already solved. A line that is\n"
    "not a solvable board gets a message on standard error naming the file (or\n"
    "'standard input'), the line and what is wrong, as in 'boards.txt:3: ...'; the\n"
    "other lines are still solved. A file that cannot be opened or read is\n"
    "reported the same way and the other files are still read. When standard\n"
    "error is a terminal and the boards are not typed in, a batch running longer\n"
    "than 2 seconds shows a progress bar there.\n"
    "\n"
    "With --optimal each solution is a shortest one. It needs four tables, 392 MB\n"
    "in all, built the first time they are needed (in a few seconds on many cores,\n"
    "10 to 15 on two, with under 400 MB of memory meanwhile) and kept in\n"
    "$XDG_CACHE_HOME/slide15, or ~/.cache/slide15 when XDG_CACHE_HOME is unset, or\n"
    "in the DIR of --tables. A missing, damaged or outdated table file is built\n"
    "again. The named files are checked before the tables are read, and read in\n"
    "their turn.\n"
    "\n"
    "Exit status: 0 when every board was solved (or the tables are ready), 1 when\n"
    "a line was rejected, a file could not be read, the output could not be\n"
    "written, memory ran out (the message names the first line not answered) or\n"
    "the tables could be neither read nor built, 2 for a usage error. Output to a\n"
    "pipe that closes early, as into 'head', ends the program by SIGPIPE, as it\n"
    "does other filters.\n"
    "\n"
    "Options:\n"
    "      --optimal      print shortest solutions instead of the game's own\n"
    "      --tables=DIR   keep the tables of --optimal in DIR\n"
    "      --build-tables build the tables that are missing or damaged, then exit\n"
    "      --stats        with --optimal, after each answer write on standard error\n"
    "                     the nodes the search expanded and its time, and a total\n"
    "                     at the end (without --optimal there is nothing to count)\n"
    "  -j, --jobs=N       solve N boards at once, and build the tables on at most\n"
    "                     N threads, 1 to 1024 (default: as many as the CPUs\n"
    "                     this process may run on); with --optimal and fewer\n"
    "                     boards than N, the threads left over share their\n"
    "                     searches, so that a single board is searched on all N,\n"
    "                     with the same answer as on one\n"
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

// Reads the optimal solver's tables from folder (the cache folder when null) into
// tables, building those missing or damaged on up to `threads` threads. False after
// a message when that fails.
bool PrepareOptimalTables(const char* folder, int threads, SolverTables& tables) {
    std::string chosen = folder ? folder : "";
    std::string error;
    TableBuildDisplay display(stderr);
    const bool ready = (folder || DefaultTableFolder(chosen, error)) &&
                       tables.Prepare(chosen, threads, display.Report(), error);
    if (!ready) std::fprintf(stderr, "slide15-solve: %s\n", error.c_str());
    return ready;
}

// The options' codes beyond the short ones.
enum LongOnly : int {
    Optimal = 256,
    Tables,
    BuildTables,
    Stats,
    Format,
    Echo,
    LineBuffered,
    Version
};

constexpr option LongOptions[] = {
    {"optimal", no_argument, nullptr, Optimal},
    {"tables", required_argument, nullptr, Tables},
    {"build-tables", no_argument, nullptr, BuildTables},
    {"stats", no_argument, nullptr, Stats},
    {"jobs", required_argument, nullptr, 'j'},
    {"format", required_argument, nullptr, Format},
    {"echo", no_argument, nullptr, Echo},
    {"line-buffered", no_argument, nullptr, LineBuffered},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, Version},
    {nullptr, 0, nullptr, 0},
};

// The unknown option getopt_long last met, quoted and escaped as the user wrote it.
std::string UnknownOption(char** argv) {
    // optopt is 0 for an unknown long option, the code of a long one given a value it
    // takes none of ('h' for "--help=x"), and otherwise the letter of an unknown short
    // option, which may stand inside a group ("-xj4"), so only the letter is shown.
    const bool isShort = optopt != 0 && optopt < LongOnly::Optimal && optopt != 'h';
    const std::string text =
        isShort ? std::string{'-', static_cast<char>(optopt)} : argv[optind - 1];
    return "'" + Escaped(text) + "'";
}

// Checks the named input now, so that a missing file, or a folder, is reported before
// anything slow starts, as the batch would report it. A regular file is closed again and
// opened in its turn, so that a thousand files need no more descriptors than one; a pipe
// or a device stays open, as what waits in it would be lost. False after its message
// when the input cannot be opened or read.
bool CheckEarly(BatchInput& input) {
    if (input.Fd >= 0) return true;
    const int fd = open(input.Name, O_RDONLY | O_CLOEXEC);
    const int openError = errno;
    struct stat status;
    const bool known = fd >= 0 && fstat(fd, &status) == 0;
    if (fd >= 0 && !(known && S_ISDIR(status.st_mode))) {
        if (known && S_ISREG(status.st_mode))
            close(fd);
        else
            input.Fd = fd;
        return true;
    }
    const std::string name = Escaped(input.Name);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot open: %s\n", name.c_str(), std::strerror(openError));
    } else {
        close(fd);
        std::fprintf(stderr, "%s: read error: %s\n", name.c_str(), std::strerror(EISDIR));
    }
    return false;
}

// Fills each of standard input, output and error that was closed with /dev/null opened
// the other way, so that no file opened later takes its number (a file named beside '-'
// would be read as standard input) and using it still fails as on a closed one.
void KeepStandardDescriptorsTaken() {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int filler = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        // The lowest free number is fd, as those below it are taken.
        if (filler >= 0 && filler != fd) close(filler);
    }
}

// Under an address-space limit (ulimit -v), keeps the memory allocator from taking it up:
// each further arena, which a thread takes to allocate without waiting for the others,
// reserves 64 MB of it at once. The arenas are kept to a quarter of the limit.
void FitArenasToAddressLimit() {
    constexpr rlim_t ArenaReservation = rlim_t{64} << 20;
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    const rlim_t arenas = std::max<rlim_t>(limit.rlim_cur / (4 * ArenaReservation), 1);
    mallopt(M_ARENA_MAX, static_cast<int>(std::min<rlim_t>(arenas, 1024)));
}

// Runs the tool on its arguments, returning the exit status.
int Run(int argc, char** argv) {
    BatchOptions options;
    int jobs = 0;
    bool lineBuffered = false;
    bool optimal = false, buildTables = false, stats = false;
    const char* tables = nullptr;

    // Options may stand anywhere before "--"; getopt_long moves the file names behind
    // them. Its own messages are off, so that ours name the option escaped.
    opterr = 0;
    for (int code; (code = getopt_long(argc, argv, ":hj:", LongOptions, nullptr)) != -1;) {
        switch (code) {
        case 'h':
            return PrintAndExit(HelpText);
        case Version:
            return PrintAndExit(std::string("slide15-solve ") + Slide15Version + "\n");
        case Echo:
            options.Echo = true;
            break;
        case LineBuffered:
            lineBuffered = true;
            break;
        case Optimal:
            optimal = true;
            break;
        case BuildTables:
            buildTables = true;
            break;
        case Stats:
            stats = true;
            break;
        case Tables:
            if (*optarg == '\0') {
                // As "--tables=" or as "--tables" and an empty argument.
                const char* given =
                    optarg == argv[optind - 1] ? argv[optind - 2] : argv[optind - 1];
                return UsageError("option '" + Escaped(given) + "' needs a folder");
            }
            tables = optarg;
            break;
        case Format:
            if (std::strcmp(optarg, "letters") == 0)
                options.Format = AnswerFormat::Letters;
            else if (std::strcmp(optarg, "length") == 0)
                options.Format = AnswerFormat::Length;
            else if (std::strcmp(optarg, "tiles") == 0)
                options.Format = AnswerFormat::Tiles;
            else
                return UsageError("unknown format '" + Escaped(optarg) +
                                  "' (letters, length or tiles)");
            break;
        case 'j':
            jobs = ParseJobs(optarg);
            if (jobs == 0)
                return UsageError("number of jobs '" + Escaped(optarg) + "' is not 1 to " +
                                  std::to_string(MaxJobs));
            break;
        case ':': // the value is missing at the end of the line
            return UsageError("option '" + Escaped(argv[optind - 1]) +
                              (optopt == Tables ? "' needs a folder" : "' needs a value"));
        default:
            return UsageError("unknown option " + UnknownOption(argv));
        }
    }
    const int firstFile = optind;

    if (buildTables) {
        if (firstFile < argc) return UsageError("--build-tables reads no boards");
        SolverTables held;
        return PrepareOptimalTables(tables, jobs > 0 ? jobs : UsableProcessors(), held) ? 0 : 1;
    }

    if (stats && !optimal)
        std::fprintf(stderr, "slide15-solve: --stats counts the search of --optimal only; "
                             "there is nothing to count here\n");

    std::vector<BatchInput> inputs;
    bool readsStandardInput = firstFile == argc;
    if (firstFile == argc) inputs.push_back(BatchInput{STDIN_FILENO, nullptr});
    for (int i = firstFile; i < argc; ++i) {
        const bool dash = std::strcmp(argv[i], "-") == 0;
        readsStandardInput = readsStandardInput || dash;
        inputs.push_back(dash ? BatchInput{STDIN_FILENO, nullptr} : BatchInput{-1, argv[i]});
    }

    // The tables take a while to read and much longer to build: the files are checked
    // first, and those that cannot be read are reported and dropped from the batch.
    bool inputFailed = false;
    if (optimal) {
        std::vector<BatchInput> readable;
        for (BatchInput input : inputs) {
            if (CheckEarly(input))
                readable.push_back(input);
            else
                inputFailed = true;
        }
        if (readable.empty()) return 1;
        inputs = readable;
    }

    options.Jobs = jobs > 0 ? jobs : UsableProcessors();
    options.FlushEachLine = lineBuffered || isatty(STDOUT_FILENO) == 1;
    // Someone typing boards at a terminal needs no progress bar.
    options.Progress =
        isatty(STDERR_FILENO) == 1 && !(readsStandardInput && isatty(STDIN_FILENO) == 1);

    // The optimal solver's tables are read (or built) once, before the batch starts;
    // its threads then share them.
    SearchTotals totals;
    SolverTables held;
    if (optimal) {
        if (!PrepareOptimalTables(tables, options.Jobs, held)) return 1;
        options.MakeSolver = [&held, &totals, stats] {
            return MakeShortestSolver(held, stats ? &totals : nullptr);
        };
    }
    const BatchCounts counts = SolveBatch(inputs, options, stdout, stderr);
    if (optimal && stats) std::fprintf(stderr, "slide15-solve: %s\n", TotalCost(totals).c_str());
    // A failed write to standard output is an error too.
    if (std::fflush(stdout) != 0) ExitOnWriteError(stderr);
    return counts.Rejected == 0 && !counts.InputFailed && !inputFailed ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    KeepStandardDescriptorsTaken();
    FitArenasToAddressLimit();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // The batch stops by itself at its first unanswered line: this comes before it.
        std::fprintf(stderr, "slide15-solve: out of memory; no line was answered\n");
        return 1;
    }
}
