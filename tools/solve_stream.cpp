/*
 * Turns a stream of board lines into lines of move letters, one line at a time on the calling
 * thread. Each line is read, parsed and handed to the solver callback; the result goes to one
 * stream and any complaint to the other, so a bad line does not stop the run. The default solver
 * works on state outside its arguments, the board at index 0 and Turn, so each call resets both
 * first.
 */
#include "tools/solve_stream.h"

#include "core/history.h"
#include "solver/solve.h"

#include <cerrno>
#include <cstring>
#include <string_view>

bool SolveCells(const uint8_t (&cells)[16], std::string& letters) {
    // Each board is solved as a game of its own, starting at board 0.
    SetBoard(0, cells);
    // Solve takes no arguments: it starts from this state, and the Turn it leaves bounds the moves
    // turned into letters below.
    Turn = 0;
    letters.clear();
    if (!Solve()) return false;
    return MovesToLetters(0, Turn, letters);
}

StreamCounts SolveStream(std::FILE* in, const char* name, std::FILE* out, std::FILE* err,
                         SolvedHook hook, BoardSolver solver) {
    StreamCounts counts{0, 0, false};
    char buffer[MaxLineLength + 1];
    std::string letters;
    long lineNumber = 0;
    while (true) {
        std::size_t length = 0;
        const ReadStatus status = ReadBoundedLine(in, buffer, length);
        if (status == ReadStatus::End) break;
        if (status == ReadStatus::Failed) {
            std::fprintf(err, "%s: read error: %s\n", name ? name : "standard input",
                         std::strerror(errno));
            counts.ReadFailed = true;
            break;
        }
        ++lineNumber;

        // Every message names the line, and the file when there is one.
        std::string message;
        ParsedLine parsed{LineKind::Skip, {}, {}};
        if (status == ReadStatus::TooLong) {
            message = "line longer than " + std::to_string(MaxLineLength) + " bytes";
        } else {
            parsed = ParseBoardLine(std::string_view(buffer, length));
            if (parsed.Kind == LineKind::Skip) continue;
            if (parsed.Kind == LineKind::Error) message = parsed.Message;
        }
        // An empty message means nothing has gone wrong yet, so the solver runs only on lines that
        // parsed as boards.
        if (message.empty() && !solver(parsed.Cells, letters))
            message = "the solver could not solve this board";

        if (!message.empty()) {
            if (name)
                std::fprintf(err, "%s:%ld: %s\n", name, lineNumber, message.c_str());
            else
                std::fprintf(err, "line %ld: %s\n", lineNumber, message.c_str());
            ++counts.Rejected;
            continue;
        }
        std::fprintf(out, "%s\n", letters.c_str());
        ++counts.Solved;
        if (hook) hook(parsed.Cells, letters);
    }
    return counts;
}
