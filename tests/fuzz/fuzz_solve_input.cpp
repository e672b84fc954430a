// SPDX-License-Identifier: MIT
// libFuzzer target: the first byte chooses slide15-solve's options, the other bytes
// are its input, taken through the same batch code as the tool. Every solved board
// must replay to the goal, and the output and messages must agree with what the
// batch says it did, in the shape the options ask for.
#include "core/board_text.h"
#include "tests/tools/replay.h"
#include "tools/solve_batch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Boards the hook has seen solved during the current input.
long HookedBoards = 0;

void CheckSolved(const Board& cells, const std::string& letters) {
    ++HookedBoards;
    if (!ReplayReachesGoal(cells, letters)) std::abort();
}

bool AllOf(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// True when answer has the shape of format.
bool AnswerFits(std::string_view answer, AnswerFormat format) {
    switch (format) {
    case AnswerFormat::Letters:
        return AllOf(answer, "UDLR");
    case AnswerFormat::Length:
        return !answer.empty() && AllOf(answer, "0123456789");
    case AnswerFormat::Tiles:
        return AllOf(answer, "0123456789 ");
    }
    return false;
}

// True when an output line fits the options: an answer, or with Echo a board and an
// answer, or '!' and a message; counts the echoed messages.
bool OutputLineFits(std::string_view line, const BatchOptions& options, long& echoedMessages) {
    if (!options.Echo) return AnswerFits(line, options.Format);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    if (line.substr(0, tab) == "!") {
        ++echoedMessages;
        return true;
    }
    const ParsedLine board = ParseBoardLine(line.substr(0, tab));
    return board.Kind == LineKind::Board && AnswerFits(line.substr(tab + 1), options.Format);
}

// Closes a memory stream, which sets text and size, and returns its text.
std::string TextOf(std::FILE* stream, char*& text, std::size_t& size) {
    std::fclose(stream);
    std::string copy(text, size);
    std::free(text);
    return copy;
}

// The lines of text, aborting on a byte that is not printable ASCII nor a tab, or on
// text after the last line end.
std::vector<std::string_view> LinesOf(std::string_view text) {
    if (!text.empty() && text.back() != '\n') std::abort();
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        } else if (c != '\t' && (c < 0x20 || c >= 0x7f)) {
            std::abort();
        }
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    BatchOptions options;
    options.Format = static_cast<AnswerFormat>((data[0] & 3) % 3);
    options.Echo = (data[0] & 4) != 0;
    options.Jobs = (data[0] & 8) != 0 ? 3 : 1;
    options.OnSolved = CheckSolved;

    const int in = memfd_create("fuzz input", MFD_CLOEXEC);
    char* outText = nullptr;
    std::size_t outSize = 0;
    char* errText = nullptr;
    std::size_t errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    if (in < 0 || !out || !err) std::abort();
    const auto inputSize = static_cast<ssize_t>(size - 1);
    if (write(in, data + 1, size - 1) != inputSize || lseek(in, 0, SEEK_SET) != 0) std::abort();

    HookedBoards = 0;
    const BatchCounts counts = SolveBatch({BatchInput{in, nullptr}}, options, out, err);
    close(in);
    const std::string outLines = TextOf(out, outText, outSize);
    const std::string errLines = TextOf(err, errText, errSize);

    // One output line per board line, one message per rejected line, no read error.
    if (counts.InputFailed || counts.Solved != HookedBoards) std::abort();
    const std::vector<std::string_view> answers = LinesOf(outLines);
    const std::vector<std::string_view> messages = LinesOf(errLines);
    if (static_cast<long>(messages.size()) != counts.Rejected) std::abort();
    long echoedMessages = 0;
    for (const std::string_view line : answers)
        if (!OutputLineFits(line, options, echoedMessages)) std::abort();
    const long expectedEcho = options.Echo ? counts.Rejected : 0;
    if (echoedMessages != expectedEcho) std::abort();
    if (static_cast<long>(answers.size()) != counts.Solved + expectedEcho) std::abort();
    return 0;
}
