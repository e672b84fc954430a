// slide15-solve: solves 15-puzzle boards read one per line and prints the moves.
#include "tools/solve_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* HelpText =
    "Usage: slide15-solve [FILE]...\n"
    "Solve 15-puzzle boards, one per line, read from the FILEs or from standard\n"
    "input when there is none (a FILE of '-' also means standard input).\n"
    "\n"
    "A board is 16 numbers 0 to 15 in reading order, 0 for the blank, separated\n"
    "by spaces, tabs or commas. Blank lines and lines starting with '#' are\n"
    "skipped. Lines may be at most 1024 bytes long.\n"
    "\n"
    "For each board one line is printed: the moves of the solution as the\n"
    "directions in which the blank moves, U, D, L and R, with no separators;\n"
    "an empty line when the board is already solved. A line that is not a\n"
    "solvable board gets a message on standard error naming the file, the line\n"
    "and what is wrong; the other lines are still solved. A file that cannot be\n"
    "opened or read is reported the same way and the other files are still read.\n"
    "\n"
    "Exit status: 0 when every board was solved, 1 when a line was rejected or a\n"
    "file could not be read, 2 for a usage error.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help and exit\n"
    "  --          treat every later argument as a file name\n";
static_assert(MaxLineLength == 1024, "the help text names the line bound");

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
    const StreamCounts counts = SolveStream(file, shownName, stdout, stderr, nullptr);
    if (!standardInput) std::fclose(file);
    return counts.Rejected == 0 && !counts.ReadFailed;
}

} // namespace

int main(int argc, char** argv) {
    // Options come first; "--" ends them.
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
        std::fprintf(stderr, "slide15-solve: unknown option '%s'\nTry 'slide15-solve --help'.\n",
                     option);
        return 2;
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
