// SPDX-License-Identifier: MIT
// The built slide15-solve under small limits, as a shell sets them: open files, stack
// and address space, and a closed standard input; --optimal reads the tables the
// optimal solver's tests built.
#include "core/board_text.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tool_run.h"
#include "tests/tools/replay.h"
#include "tests/tools/walked_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string Tool = "'" SLIDE15_SOLVE_PATH "'";
const std::string Tables = "--tables '" + (fs::path(SLIDE15_TEST_TABLES) / "ready").string() + "'";

// One of the positions that need 80 moves, the deepest search there is.
const std::string EightyMoves = "0 12 9 13 15 11 10 14 7 8 5 6 4 3 2 1";

// Runs the tool in a scratch folder of the test's own.
class SolveLimits : public ScratchFolderTest {
protected:
    // Runs script with bash in the scratch folder, with input on standard input; "tool"
    // in it is the built tool's path. A run ended by a signal has the shell's status for
    // it, 128 and the signal's number.
    ToolRun Run(const std::string& script, const std::string& input = "") const {
        WriteFile(Scratch / "stdin.txt", input);
        const fs::path file = Scratch / "script.sh";
        WriteFile(file, "tool=" + Tool + "\ncd '" + Scratch.string() + "' || exit 99\n{\n" +
                            script + "\n} < stdin.txt > stdout.txt 2> stderr.txt\n");
        const int raw = std::system(("bash '" + file.string() + "'").c_str());
        return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(Scratch / "stdout.txt"),
                       ReadFile(Scratch / "stderr.txt")};
    }
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Each output line solves its board, in order, and there is one per board.
void ExpectSolutions(const std::string& out, const std::vector<std::string>& boards) {
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), boards.size()) << out;
    for (std::size_t i = 0; i < boards.size(); ++i)
        EXPECT_TRUE(ReplayReachesGoal(ParseBoardLine(boards[i]).Cells, lines[i])) << boards[i];
}

// Regular files are checked before the tables and opened in turn, so that --optimal reads
// more of them than it may hold open; a pipe stays open until read.
TEST_F(SolveLimits, OptimalReadsMoreFilesThanItMayHoldOpen) {
    const std::vector<std::string> boards = WalkedLines(100, 4, 30);
    std::string files;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const std::string name = "f" + std::to_string(i);
        WriteFile(Scratch / name, boards[i] + "\n");
        files += " " + name;
    }
    const ToolRun run =
        Run("ulimit -n 32\n$tool --optimal " + Tables + files + " <(echo '" + boards[0] + "')");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    std::vector<std::string> expected = boards;
    expected.push_back(boards[0]);
    ExpectSolutions(run.Out, expected);
}

// The threads take a stack of their own, the input buffer is on the heap: each mode answers
// under a stack limit of 64 KB as without it.
TEST_F(SolveLimits, EveryModeWorksOnASmallStack) {
    const std::vector<std::string> boards = WalkedLines(200, 9, 300);
    std::string many;
    for (const std::string& board : boards) many += board + "\n";
    const struct {
        std::string Args;
        std::string Input;
    } cases[] = {
        {"", many},
        {"-j 1 --echo --format=tiles", many},
        {"--optimal --stats -j 2 " + Tables, EightyMoves + "\n" + boards[0] + "\n"},
        {"--optimal -j 1 " + Tables, EightyMoves + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        const ToolRun free = Run("$tool " + c.Args, c.Input);
        ASSERT_EQ(free.Status, 0) << free.Err;
        const ToolRun limited = Run("ulimit -s 64\n$tool " + c.Args, c.Input);
        EXPECT_EQ(limited.Status, 0);
        EXPECT_EQ(limited.Out, free.Out);
        EXPECT_EQ(Lines(limited.Err).size(), Lines(free.Err).size()) << limited.Err;
    }
}

// Under an address-space limit the tool solves on the threads it can have, or stops with
// a message that names the first line it left unanswered; the output ends after the
// answers of every line before that one. Where memory runs out varies from run to run.
TEST_F(SolveLimits, RunningOutOfMemoryEndsAfterAWholeLine) {
    const std::vector<std::string> boards = WalkedLines(5000, 21, 300);
    std::string input;
    for (const std::string& board : boards) input += board + "\n";
    const ToolRun free = Run("$tool", input);
    ASSERT_EQ(free.Status, 0);
    const std::vector<std::string> answers = Lines(free.Out);
    const std::string notice = "slide15-solve: cannot start a thread (";
    for (const char* kilobytes : {"16000", "20000", "30000"})
        for (const char* jobs : {"1", "8"}) {
            SCOPED_TRACE(testing::Message() << kilobytes << " KB, " << jobs << " jobs");
            const ToolRun run =
                Run(std::string("ulimit -v ") + kilobytes + "\n$tool -j " + jobs, input);
            ASSERT_TRUE(run.Status == 0 || run.Status == 1) << run.Status << "\n" << run.Err;
            ASSERT_TRUE(run.Out.empty() || run.Out.back() == '\n');
            std::vector<std::string> messages = Lines(run.Err);
            std::size_t answered = answers.size();
            if (run.Status == 1) {
                ASSERT_FALSE(messages.empty());
                long first = 0;
                char end[64] = "";
                ASSERT_EQ(std::sscanf(messages.back().c_str(),
                                      "slide15-solve: out of memory: stopped at standard "
                                      "input:%ld, the first line not %63s",
                                      &first, end),
                          2)
                    << messages.back();
                EXPECT_STREQ(end, "answered");
                answered = static_cast<std::size_t>(first - 1);
                messages.pop_back();
            }
            const std::vector<std::string> out = Lines(run.Out);
            EXPECT_EQ(out, std::vector<std::string>(answers.begin(),
                                                    answers.begin() + static_cast<long>(answered)));
            for (const std::string& message : messages)
                EXPECT_EQ(message.substr(0, notice.size()), notice);
        }
}

// A closed standard input is reported as such, also after a named file has been checked
// early, which must not take its place.
TEST_F(SolveLimits, AClosedStandardInputIsReportedInEveryMode) {
    const std::string board = WalkedLines(1, 2, 40)[0];
    WriteFile(Scratch / "one.txt", board + "\n");
    for (const std::string& mode : {std::string(), "--optimal " + Tables}) {
        SCOPED_TRACE(mode);
        const ToolRun run = Run("$tool " + mode + " one.txt - <&-");
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "standard input: read error: Bad file descriptor\n");
        ExpectSolutions(run.Out, {board});
    }
}

} // namespace
