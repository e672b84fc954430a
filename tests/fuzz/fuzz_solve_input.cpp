// libFuzzer target: the bytes are slide15-solve's input, taken through the same
// stream code as the tool. Every solved board must replay to the goal, and the
// output and messages must agree with what the stream says it did.
#include "tests/tools/replay.h"
#include "tools/solve_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Boards the hook has seen solved during the current input.
long HookedBoards = 0;

void CheckSolved(const BoardCells& cells, const std::string& letters) {
    ++HookedBoards;
    if (!ReplayReachesGoal(cells, letters)) std::abort();
}

// Closes a memory stream and returns how many lines it got, aborting on a byte
// that is neither printable nor a line end, or on text after the last line end.
long CountLines(std::FILE* stream, char*& text, std::size_t& size, bool lettersOnly) {
    std::fclose(stream);
    long lines = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++lines;
            continue;
        }
        const bool allowed =
            lettersOnly ? (c == 'U' || c == 'D' || c == 'L' || c == 'R') : (c >= 0x20 && c < 0x7f);
        if (!allowed) std::abort();
    }
    if (size > 0 && text[size - 1] != '\n') std::abort();
    std::free(text);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // An empty memory file cannot be opened; an empty input has nothing to check.
    if (size == 0) return 0;
    std::FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    char* outText = nullptr;
    std::size_t outSize = 0;
    char* errText = nullptr;
    std::size_t errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    if (!in || !out || !err) std::abort();

    HookedBoards = 0;
    const StreamCounts counts = SolveStream(in, nullptr, out, err, CheckSolved);
    std::fclose(in);

    // One line of letters per solved board, one message per rejected line, no read error.
    if (counts.ReadFailed || counts.Solved != HookedBoards) std::abort();
    if (CountLines(out, outText, outSize, true) != counts.Solved) std::abort();
    if (CountLines(err, errText, errSize, false) != counts.Rejected) std::abort();
    return 0;
}
