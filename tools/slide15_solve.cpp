// slide15-solve: solves 15-puzzle boards read one per line and prints the moves.
#include "optimal/search.h"
#include "optimal/tables.h"
#include "tools/solve_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* HelpText =
    "Usage: slide15-solve [--optimal] [--tables DIR] [FILE]...\n"
    "  or:  slide15-solve --build-tables [--tables DIR]\n"
    "Solve 15-puzzle boards, one per line, read from the FILEs or from standard\n"
    "input when there is none (a FILE of '-' also means standard input).\n"
    "\n"
    "A board is 16 numbers 0 to 15 in reading order, 0 for the blank, separated\n"
    "by spaces, tabs or commas. Blank lines and lines starting with '#' are\n"
    "skipped. Lines may be at most 1024 bytes long.\n"
    "\n"
    "For each board one line is printed: the moves of the solution as the\n"
    "directions in which the blank moves, U, D, L and R, with no separators;\n"
    "an empty line when the board is already solved. By default the solutions\n"
    "are the game's own; with --optimal each is a shortest one.\n"
    "\n"
    "The shortest solutions use two tables of 144 MB in all, built the first\n"
    "time they are needed (about half a minute on many cores, using 1.7 GB of\n"
    "memory meanwhile) and kept in $XDG_CACHE_HOME/slide15, or in\n"
    "~/.cache/slide15 when XDG_CACHE_HOME is unset, or in the DIR of --tables.\n"
    "A missing, damaged or outdated table file is built again.\n"
    "\n"
    "A line that is not a solvable board gets a message on standard error naming\n"
    "the file, the line and what is wrong; the other lines are still solved. A\n"
    "file that cannot be opened or read is reported the same way and the other\n"
    "files are still read.\n"
    "\n"
    "Exit status: 0 when every board was solved (or the tables were built), 1 when\n"
    "a line was rejected, a file could not be read or the tables could be neither\n"
    "read nor built, 2 for a usage error.\n"
    "\n"
    "Options:\n"
    "  --optimal       print shortest solutions\n"
    "  --tables DIR    keep the tables of --optimal in DIR\n"
    "  --build-tables  build the tables that are missing or damaged, then exit\n"
    "  -h, --help      show this help and exit\n"
    "  --              treat every later argument as a file name\n";
static_assert(MaxLineLength == 1024, "the help text names the line bound");

// The solver of every board, the game's own unless --optimal asks for shortest solutions.
BoardSolver Solver = SolveCells;

bool SolveShortest(const uint8_t (&cells)[16], std::string& letters) {
    return SolveOptimal(cells, letters);
}

// The CPUs this process may run on.
int UsableCpus() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return CPU_COUNT(&cpus) > 0 ? CPU_COUNT(&cpus) : 1;
}

// Reads the optimal solver's tables from folder (the cache folder when null),
// building those missing or damaged. False after a message when that fails.
bool PrepareOptimalTables(const char* folder) {
    std::string chosen = folder ? folder : "";
    std::string error;
    const bool ready = (folder || DefaultTableFolder(chosen, error)) &&
                       PrepareTables(chosen, UsableCpus(),
                                     {stderr, isatty(STDERR_FILENO) != 0, "slide15-solve"}, error);
    if (!ready) std::fprintf(stderr, "slide15-solve: %s\n", error.c_str());
    return ready;
}

// Solves the boards of one named file, or of standard input for "-"; messages
// name standard input only when it is one of several inputs named.
bool SolveFile(const char* name, bool named) {
    const bool standardInput = std::strcmp(name, "-") == 0;
    std::FILE* file = standardInput ? stdin : std::fopen(name, "rb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot open: %s\n", name, std::strerror(errno));
        return false;
    }
    const char* shownName = !standardInput ? name : named ? "standard input" : nullptr;
    const StreamCounts counts = SolveStream(file, shownName, stdout, stderr, nullptr, Solver);
    if (!standardInput) std::fclose(file);
    return counts.Rejected == 0 && !counts.ReadFailed;
}

} // namespace

int main(int argc, char** argv) {
    // Options come first; "--" ends them.
    bool optimal = false, buildTables = false;
    const char* tables = nullptr;
    int firstFile = 1;
    while (firstFile < argc && argv[firstFile][0] == '-' && argv[firstFile][1] != '\0') {
        const char* option = argv[firstFile];
        if (std::strcmp(option, "--") == 0) {
            ++firstFile;
            break;
        }
        if (std::strcmp(option, "-h") == 0 || std::strcmp(option, "--help") == 0) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (std::strcmp(option, "--optimal") == 0) {
            optimal = true;
            ++firstFile;
            continue;
        }
        if (std::strcmp(option, "--build-tables") == 0) {
            buildTables = true;
            ++firstFile;
            continue;
        }
        if (std::strcmp(option, "--tables") == 0) {
            if (firstFile + 1 == argc || argv[firstFile + 1][0] == '\0') {
                std::fprintf(stderr, "slide15-solve: option '--tables' needs a folder\n"
                                     "Try 'slide15-solve --help'.\n");
                return 2;
            }
            tables = argv[firstFile + 1];
            firstFile += 2;
            continue;
        }
        std::fprintf(stderr, "slide15-solve: unknown option '%s'\nTry 'slide15-solve --help'.\n",
                     option);
        return 2;
    }

    if (buildTables) {
        if (firstFile < argc) {
            std::fprintf(stderr, "slide15-solve: --build-tables reads no boards\n"
                                 "Try 'slide15-solve --help'.\n");
            return 2;
        }
        return PrepareOptimalTables(tables) ? 0 : 1;
    }
    if (optimal) {
        if (!PrepareOptimalTables(tables)) return 1;
        Solver = SolveShortest;
    }

    bool allSolved = true;
    if (firstFile == argc) {
        allSolved = SolveFile("-", false);
    } else {
        for (int i = firstFile; i < argc; ++i) allSolved = SolveFile(argv[i], true) && allSolved;
    }
    // A failed write to standard output is an error too.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "slide15-solve: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return allSolved ? 0 : 1;
}
