// SPDX-License-Identifier: MIT
// Runs the built slide15-solve on prepared inputs and checks its output lines,
// messages and exit status against the solver run in this process.
#include "core/board_text.h"
#include "core/history.h"
#include "core/processors.h"
#include "core/shuffle.h"
#include "draws.h"
#include "solver/solve.h"
#include "tests/support/board_text_cases.h"
#include "tests/support/tool_run.h"
#include "tests/tools/replay.h"
#include "tools/solve_batch.h"
#include "version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// This exact spelling, single spaces with the blank as 0 at the end, is also searched for in the
// help text, so changing the separators here breaks the help test even though the parser takes
// commas as well.
const std::string GoalLine = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0";

// Deals count boards from seed, the same every run, and writes each as a line of 16 numbers.
std::vector<std::string> DealtLines(int count, unsigned seed) {
    const auto history = std::make_unique<History>();
    // Declared after the history, so it is destroyed first: its destructor still calls into the
    // history to put the draw source back. Creating it also restarts this thread's generator, so a
    // second call with the same seed yields the same lines.
    const SeededDeals deals(*history, seed);
    std::vector<std::string> lines;
    for (int n = 0; n < count; ++n) {
        history->ShuffleTable(true);
        std::string line;
        for (int i = 0; i < 16; ++i) {
            if (i) line += ' ';
            // The column index comes first, then the row, so that the line is in reading order: i
            // = 6 reads Table(2, 1, 0), the third cell of the second row.
            line += std::to_string(history->Table(i % 4, i / 4, 0));
        }
        lines.push_back(line);
    }
    return lines;
}

// The folder of the running test, fresh, for this process alone.
std::filesystem::path FreshFolder() {
    // A folder of its own for each test and process, as tests may run in parallel.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                      ("slide15_solve_" + test + "_" + std::to_string(getpid()));
    // The path depends on the test's name and the process alone, so a second call within one test
    // empties the folder the first one returned. A test that still needs its folder must not call
    // RunTool, which calls this function too.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the tool in a fresh folder holding files, with input on standard input and
// standard output sent where output (shell text) says.
ToolRun RunTool(const std::string& args, const std::string& input,
                const std::vector<std::pair<std::string, std::string>>& files = {},
                const std::string& output = "> stdout.txt") {
    const std::filesystem::path dir = FreshFolder();
    // File names are taken relative to the folder in which the tool will run, so arguments can
    // name them without a path.
    for (const auto& [name, text] : files) WriteFile(dir / name, text);
    // ReadFile gives an empty string for a file that does not exist. When output sends the answers
    // elsewhere, as to /dev/full, no stdout.txt is made and Out is empty.
    const ToolRun run = RunToolIn(SLIDE15_SOLVE_PATH, dir, args, input, output);
    // The result holds its texts as strings, so the folder can go before the caller looks at them.
    std::filesystem::remove_all(dir);
    return run;
}

// The letters this process's solver gives for a board line.
std::string InProcessLetters(const std::string& line) {
    const ParsedLine parsed = ParseBoardLine(line);
    // EXPECT rather than ASSERT, since the fatal form returns without a value and cannot be used
    // in a function that returns a string.
    EXPECT_EQ(parsed.Kind, LineKind::Board) << line;
    // A fresh history and solver for each line keep the answer independent of the boards solved
    // before it. The letters come back without a line end; callers add it.
    const auto history = std::make_unique<History>();
    Solver solver;
    std::string letters;
    EXPECT_TRUE(SolveCells(*history, solver, parsed.Cells, letters)) << line;
    return letters;
}

// One run of the tool and what must come of it. The expected standard output is not stored: the
// test derives it from SolvedLines through InProcessLetters, so a case lists boards and never
// letters.
struct ToolCase {
    const char* Name;
    // Shell words, not a list of arguments: a name with a line feed, an escape character or a
    // backslash must be quoted here.
    std::string Args;
    std::string Input;
    std::vector<std::pair<std::string, std::string>> Files;
    std::vector<std::string> SolvedLines; // the boards answered on standard output, in order
    // In these cases 0 means that nothing was refused, 1 that a line or a file was refused while
    // the rest was still answered, and 2 that the command line itself was wrong.
    int Status;
    std::string Err;
};

TEST(SlideSolveTool, AnswersEachBoardAndReportsEachFault) {
    const std::vector<std::string> dealt = DealtLines(100, 2026);
    const std::string& a = dealt[0];
    const std::string& b = dealt[1];
    const std::string& c = dealt[2];

    std::string allDealt = "# dealt boards\n\n";
    for (const std::string& line : dealt) allDealt += line + "\n";

    const std::string overlong(2000, '7');
    const std::string mixed = a + "\n" + "1 2 3\n" + "\n" + "# comment\n" + overlong + "\n" + b +
                              "\r\n" + "1 2 3 4 5 6 7 8 9 10 11 12 13 15 14 0\n" +
                              std::string("\0\xff\n", 3) + GoalLine + "\n" + c;
    std::vector<std::string> dealtAndGoal = dealt;
    dealtAndGoal.push_back(GoalLine);

    // A board padded with blanks to exactly length bytes.
    const auto padded = [](const std::string& line, std::size_t length) {
        // The length must not be less than the line's own, as the unsigned difference would wrap
        // round to a huge count.
        return line + std::string(length - line.size(), ' ');
    };
    // Joined to the boards at run time. Written inside one literal with a board, the last escape
    // would swallow the board's leading digit, as a hexadecimal escape has no fixed length.
    const std::string mark = "\xef\xbb\xbf";

    // The bound cases sit right at the edge: 1024 bytes pass, 1025 do not, and a carriage return
    // at the line's end is not counted, even on a last line without a line feed. In the escaped
    // names the backslash itself becomes \x5c, so that a shown name cannot be mistaken for one
    // holding the escaped byte.
    const ToolCase cases[] = {
        {"dealt boards on standard input", "", allDealt + GoalLine + "\n", {}, dealtAndGoal, 0, ""},
        {"rejected lines do not stop the others",
         "",
         mixed,
         {},
         {a, b, GoalLine, c},
         1,
         "standard input:2: expected 16 numbers, found 3\n"
         "standard input:5: line longer than 1024 bytes\n"
         "standard input:7: position is not solvable (two tiles would have to be exchanged)\n"
         "standard input:8: '\\x00\\xff' is not a number\n"},
        {"files in order, a missing one reported",
         "a.txt missing.txt b.txt",
         "",
         {{"a.txt", a + "\n"}, {"b.txt", "x\n" + b + "\n"}},
         {a, b},
         1,
         "missing.txt: cannot open: No such file or directory\n"
         "b.txt:1: 'x' is not a number\n"},
        {"a dash reads standard input",
         "a.txt -",
         "x\n" + b,
         {{"a.txt", a}},
         {a, b},
         1,
         "standard input:1: 'x' is not a number\n"},
        {"a folder cannot be read",
         ". a.txt",
         "",
         {{"a.txt", a}},
         {a},
         1,
         ".: read error: Is a directory\n"},
        {"empty input", "", "", {}, {}, 0, ""},
        {"a byte-order mark may open each file",
         "a.txt b.txt",
         "",
         {{"a.txt", mark + a + "\n"}, {"b.txt", mark + "\r\n" + b}},
         {a, b},
         0,
         ""},
        {"a line end of CR LF does not count to the bound",
         "",
         padded(a, 1024) + "\r\n" + padded(b, 1025) + "\r\n" + padded(c, 1024) + "\r",
         {},
         {a, c},
         1,
         "standard input:2: line longer than 1024 bytes\n"},
        {"an empty field is refused",
         "",
         "1,,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0\n" + a + ",\n" + b,
         {},
         {b},
         1,
         "standard input:1: empty field between two commas\nstandard input:2: empty field after "
         "the last comma\n"},
        {"file names are shown escaped",
         "'bad\nname\x1b.txt' 'x\\y.txt'",
         "",
         {{"x\\y.txt", "x\n" + a}},
         {a},
         1,
         "bad\\x0aname\\x1b.txt: cannot open: No such file or directory\n"
         "x\\x5cy.txt:1: 'x' is not a number\n"},
        {"unknown option",
         "--bogus a.txt",
         "",
         {{"a.txt", a}},
         {},
         2,
         "slide15-solve: unknown option '--bogus'\nTry 'slide15-solve --help'.\n"},
    };
    for (const ToolCase& tc : cases) {
        SCOPED_TRACE(tc.Name);
        const ToolRun run = RunTool(tc.Args, tc.Input, tc.Files);
        EXPECT_EQ(run.Status, tc.Status);
        EXPECT_EQ(run.Err, tc.Err);

        // Each output line is this process's solution of its board and replays to the goal.
        std::string expected;
        // Each answer takes one line, so the goal, which needs no moves, adds an empty one.
        for (const std::string& line : tc.SolvedLines) expected += InProcessLetters(line) + "\n";
        EXPECT_EQ(run.Out, expected);
        // Comparing with the in-process solver alone would miss a mistake that both share. The
        // replay makes the moves on a separate board and looks only at where they end.
        std::istringstream out(run.Out);
        std::string letters;
        for (const std::string& line : tc.SolvedLines) {
            // Fatal, because a missing line would leave letters empty, and no moves at all is a
            // valid solution of the goal board.
            ASSERT_TRUE(std::getline(out, letters));
            EXPECT_TRUE(ReplayReachesGoal(ParseBoardLine(line).Cells, letters)) << line;
        }
    }
}

// Every line of the parser's table, read as the tool reads its input: the boards are
// solved, the skipped lines pass, and each refused line is reported with its message.
TEST(SlideSolveTool, ReadsEachBoardTextAsTheParserDoes) {
    std::string input, expectedErr;
    std::vector<std::string> solved;
    // The number of lines put into the input so far. It has to grow with every line, answered or
    // not, since the messages name lines by their place in the whole input.
    long number = 0;
    for (const board_text_cases::Accepted& c : board_text_cases::AcceptedLines) {
        input += c.Line + "\n";
        solved.push_back(c.Line);
        ++number;
    }
    for (const std::string& line : board_text_cases::SkippedLines) {
        input += line + "\n";
        ++number;
    }
    for (const board_text_cases::Refused& c : board_text_cases::RefusedLines) {
        // A carriage return before the line feed belongs to the line end when read from a file.
        if (c.Line.ends_with('\r')) continue;
        // The skip above comes before both the input and the count, so a line left out does not
        // shift the numbers of those after it.
        input += c.Line + "\n";
        // The increment comes first because the count still stands at the line before: after three
        // boards and two skipped lines, the first refused line is number 6.
        expectedErr += "standard input:" + std::to_string(++number) + ": " + c.Message + "\n";
    }
    for (const board_text_cases::Unsolvable& c : board_text_cases::UnsolvableLines) {
        input += c.Line + "\n";
        expectedErr += "standard input:" + std::to_string(++number) + ": " +
                       board_text_cases::UnsolvableMessage + "\n";
    }
    const ToolRun run = RunTool("", input);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, expectedErr);
    std::string expectedOut;
    for (const std::string& line : solved) expectedOut += InProcessLetters(line) + "\n";
    EXPECT_EQ(run.Out, expectedOut);
}

TEST(SlideSolveTool, PrintsAnEmptyLineForTheGoal) {
    const ToolRun run = RunTool("", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0\n");
    EXPECT_EQ(run.Status, 0);
    // The line must be there although it is empty: without it, answers could no longer be matched
    // to boards by their position.
    EXPECT_EQ(run.Out, "\n");
}

TEST(SlideSolveTool, HelpDescribesEveryOptionTheGoalAndAnExample) {
    for (const char* option : {"--help", "-h"}) {
        const ToolRun run = RunTool(option, GoalLine);
        EXPECT_EQ(run.Status, 0);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the output begins with the usage line.
        EXPECT_EQ(run.Out.rfind("Usage: slide15-solve [OPTION]... [FILE]...", 0), 0u) << run.Out;
        const std::vector<std::string> texts = {"Exit status: 0", "--jobs=N",
                                                "--format=FORM",  "letters",
                                                "length",         "tiles",
                                                "--echo",         "--line-buffered",
                                                "--version",      "written as: " + GoalLine};
        for (const std::string& text : texts)
            EXPECT_NE(run.Out.find(text), std::string::npos) << text;
        EXPECT_EQ(run.Err, "");
    }
}

TEST(SlideSolveTool, HelpsExampleGivesTheOutputShown) {
    const std::string help = RunTool("--help", "").Out;
    // The test relies on the help's layout: the heading, the command on the next line after two
    // blanks and a dollar sign, then the output it gives, each line indented by two blanks.
    const std::size_t example = help.find("Example:\n  $ ");
    ASSERT_NE(example, std::string::npos);
    const std::size_t commandStart = example + std::strlen("Example:\n  $ ");
    const std::size_t commandEnd = help.find('\n', commandStart);
    const std::string command = help.substr(commandStart, commandEnd - commandStart);
    std::string shown;
    // Collects the indented lines below the command and stops at the first line without the indent
    // or at the end of the text.
    for (std::size_t at = commandEnd + 1; at < help.size() && help.compare(at, 2, "  ") == 0;) {
        const std::size_t end = help.find('\n', at);
        // Drops the indent and keeps the line feed: for "  RD" starting at 10 its line feed is at
        // 14, and 15 - 12 = 3 characters are taken, "RD" and the line feed.
        shown += help.substr(at + 2, end + 1 - (at + 2));
        at = end + 1;
    }

    // The example runs with the built tool in place of the installed one.
    const std::string pipe = command.substr(0, command.find("slide15-solve"));
    // 13 is the length of "slide15-solve". What stands before the name is kept as the front of the
    // pipeline and what follows it as the arguments, so only the program's name is replaced by the
    // built tool's path.
    const std::string args = command.substr(command.find("slide15-solve") + 13);
    const std::filesystem::path dir = FreshFolder();
    const std::string run =
        pipe + "'" SLIDE15_SOLVE_PATH "'" + args + " > '" + (dir / "out.txt").string() + "'";
    ASSERT_EQ(std::system(run.c_str()), 0) << run;
    EXPECT_EQ(ReadFile(dir / "out.txt"), shown);
    std::filesystem::remove_all(dir);
}

TEST(SlideSolveTool, ShowsItsVersion) {
    const ToolRun run = RunTool("--version", "");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "slide15-solve " + std::string(Slide15Version) + "\n");
}

TEST(SlideSolveTool, RefusesBadUsageWithStatusTwo) {
    // The job counts 0 and 1025 are the nearest values outside the accepted range. An empty value,
    // as in --jobs=, is a bad number, while -j with nothing after it is a missing value and has a
    // message of its own.
    const struct {
        std::string Args;
        std::string Message;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--x\x1b", "unknown option '--x\\x1b'"},
        {"--format=words", "unknown format 'words' (letters, length or tiles)"},
        {"--format", "option '--format' needs a value"},
        {"-j", "option '-j' needs a value"},
        {"-j 0", "number of jobs '0' is not 1 to 1024"},
        {"--jobs=1025", "number of jobs '1025' is not 1 to 1024"},
        {"-j2x", "number of jobs '2x' is not 1 to 1024"},
        {"--jobs=", "number of jobs '' is not 1 to 1024"},
        {"--echox", "unknown option '--echox'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.Args, GoalLine);
        EXPECT_EQ(run.Status, 2) << c.Args;
        // A solvable board waits on standard input in each case, so empty output shows that the
        // arguments are judged before any board is answered.
        EXPECT_EQ(run.Out, "") << c.Args;
        EXPECT_EQ(run.Err, "slide15-solve: " + c.Message + "\nTry 'slide15-solve --help'.\n")
            << c.Args;
    }
}

// A small input of every kind of line: comment, solvable, rejected, solved, blank.
const std::string SmallInput = "# two moves\n"
                               "1 2 3 4 5 6 7 8 9 10 0 11 13 14 15 12\n"
                               "1 2 3\n"
                               "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0\n"
                               "\n"
                               "1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15\n";

// The letters name the blank's moves, the tiles format the tiles that slide. In the first board
// the blank is third in the third row: R exchanges it with 11, D with 12, and the goal is reached,
// hence "RD", "11 12" and the length 2. The last board needs one move, R, which slides 15. The
// comment and the blank line yield no output in any format.
TEST(SlideSolveTool, OptionsShapeEachAnswer) {
    const std::string rejected = "standard input:3: expected 16 numbers, found 3";
    // With --echo a rejected line takes a place in the standard output too, marked by an
    // exclamation mark and a tab, while its message still goes to standard error.
    const std::string echoRejected = "!\t" + rejected + "\n";
    // The echo writes a board with commas whatever the input used; this one was given with blanks.
    const std::string first = "1,2,3,4,5,6,7,8,9,10,0,11,13,14,15,12\t";
    const std::string goal = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0\t";
    const std::string last = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,0,15\t";
    const struct {
        std::string Args;
        std::string Out;
    } cases[] = {
        {"", "RD\n\nR\n"},
        {"--format=letters -j 3", "RD\n\nR\n"},
        {"--format=length", "2\n0\n1\n"},
        {"--format tiles --line-buffered", "11 12\n\n15\n"},
        {"--echo", first + "RD\n" + echoRejected + goal + "\n" + last + "R\n"},
        {"--echo --format=length -j2", first + "2\n" + echoRejected + goal + "0\n" + last + "1\n"},
        {"--jobs=4 --format=tiles --echo",
         first + "11 12\n" + echoRejected + goal + "\n" + last + "15\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.Args, SmallInput);
        EXPECT_EQ(run.Status, 1) << c.Args;
        EXPECT_EQ(run.Out, c.Out) << c.Args;
        EXPECT_EQ(run.Err, rejected + "\n") << c.Args;
    }
}

// --stats counts the optimal search alone: without it the tool says so, once, and answers
// as ever.
TEST(SlideSolveTool, StatsWithoutOptimalSayTheyCountNothing) {
    const ToolRun run = RunTool("--stats -j 2", SmallInput);
    // The status comes from the rejected third line, as it does in the runs without --stats.
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "RD\n\nR\n");
    EXPECT_EQ(run.Err, "slide15-solve: --stats counts the search of --optimal only; there is "
                       "nothing to count here\nstandard input:3: expected 16 numbers, found 3\n");
}

TEST(SlideSolveTool, EveryFormatDescribesTheSameSolution) {
    const std::vector<std::string> dealt = DealtLines(50, 7);
    std::string input;
    for (const std::string& line : dealt) input += line + "\n";
    const ToolRun letters = RunTool("", input);
    const ToolRun lengths = RunTool("--format=length", input);
    const ToolRun tiles = RunTool("--format=tiles --echo", input);
    std::istringstream letterLines(letters.Out), lengthLines(lengths.Out), tileLines(tiles.Out);
    for (const std::string& line : dealt) {
        std::string moves, length, echoed;
        // The three outputs are read in step, one line of each per board. A run that lost a line
        // fails here, before answers of different boards are compared.
        ASSERT_TRUE(std::getline(letterLines, moves) && std::getline(lengthLines, length) &&
                    std::getline(tileLines, echoed));
        EXPECT_EQ(length, std::to_string(moves.size())) << line;
        // The echoed board is the input's, and its tiles moved in turn reach the goal.
        const Board cells = ParseBoardLine(line).Cells;
        const std::size_t tab = echoed.find('\t');
        ASSERT_NE(tab, std::string::npos);
        // Compared as parsed cells, since the echoed text has commas where the dealt line has
        // blanks.
        EXPECT_EQ(ParseBoardLine(echoed.substr(0, tab)).Cells, cells) << line;
        EXPECT_TRUE(TilesReachGoal(cells, echoed.substr(tab + 1))) << line;
    }
}

TEST(SlideSolveTool, ParallelJobsKeepTheInputOrder) {
    // Many boards with a rejected line now and then, so messages interleave too.
    const std::vector<std::string> dealt = DealtLines(3000, 99);
    std::string input;
    for (std::size_t i = 0; i < dealt.size(); ++i) {
        input += dealt[i] + "\n";
        if (i % 250 == 0) input += "x " + std::to_string(i) + "\n";
    }
    // The run with a single job is the reference. It is checked against the in-process solver
    // once, and the other runs need only match it byte for byte.
    const ToolRun one = RunTool("-j 1", input);
    ASSERT_EQ(one.Status, 1);
    std::string expected;
    for (const std::string& line : dealt) expected += InProcessLetters(line) + "\n";
    EXPECT_EQ(one.Out, expected);
    // The empty entry runs with the tool's default number of jobs.
    for (const char* jobs : {"-j 2", "-j 7", "-j 16", ""}) {
        const ToolRun run = RunTool(jobs, input);
        EXPECT_EQ(run.Status, 1) << jobs;
        EXPECT_EQ(run.Out, one.Out) << jobs;
        EXPECT_EQ(run.Err, one.Err) << jobs;
    }
}

TEST(SlideSolveTool, DefaultJobsAreTheCpusOfTheAffinity) {
    cpu_set_t all;
    // A process number of 0 means the calling thread, here and in the call that sets the affinity
    // below.
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // The first one and the first two CPUs this test may run on, each on a thread of its
    // own so that the test's own affinity stays as it is.
    for (int wanted = 1; wanted <= std::min(2, CPU_COUNT(&all)); ++wanted) {
        // Stays 0 when the affinity cannot be set, and as wanted is at least 1 the check below
        // then fails. The thread is joined before the value is read, so the two never touch it at
        // the same time.
        int seen = 0;
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            // The allowed CPUs need not be numbered from 0 or without gaps: with 2 and 5 allowed,
            // the first pass takes 2 and the second takes both.
            for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < wanted; ++cpu)
                if (CPU_ISSET(cpu, &all)) {
                    CPU_SET(cpu, &some);
                    ++taken;
                }
            if (sched_setaffinity(0, sizeof some, &some) == 0) seen = UsableProcessors();
        }).join();
        EXPECT_EQ(seen, wanted);
    }
}

TEST(SlideSolveTool, AWriteErrorStopsAtOnce) {
    // Were the solving to go on, the last line's message would follow.
    const std::vector<std::string> dealt = DealtLines(3000, 5);
    std::string input;
    for (const std::string& line : dealt) input += line + "\n";
    input += "x\n";
    const std::string full = "slide15-solve: write error: No space left on device\n";
    const struct {
        std::string Args;
        std::string Input;
    } cases[] = {{"--help", ""}, {"--version", ""}, {"", input}, {"--line-buffered -j 4", input}};
    for (const auto& c : cases) {
        // Every write to /dev/full fails for lack of space, which gives a write error without
        // filling a disk.
        const ToolRun run = RunTool(c.Args, c.Input, {}, "> /dev/full");
        EXPECT_EQ(run.Status, 1) << c.Args;
        EXPECT_EQ(run.Err, full) << c.Args;
    }

    // A closed pipe, with SIGPIPE ignored so that the write itself fails.
    const std::filesystem::path dir = FreshFolder();
    WriteFile(dir / "stdin.txt", input);
    // An ignored signal stays ignored in the programs a shell starts, so the tool inherits the
    // trap. The command's own status is that of true at the end of the pipeline, so the tool's
    // status has to be saved in a file.
    const std::string command = "cd '" + dir.string() +
                                "' && (trap '' PIPE; '" SLIDE15_SOLVE_PATH
                                "' < stdin.txt 2> stderr.txt; echo $? > status.txt) | true";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "status.txt"), "1\n");
    EXPECT_EQ(ReadFile(dir / "stderr.txt"), "slide15-solve: write error: Broken pipe\n");

    // As other filters, the tool is ended by SIGPIPE itself when it is not ignored.
    const std::string filter = "cd '" + dir.string() +
                               "' && ('" SLIDE15_SOLVE_PATH
                               "' < stdin.txt 2> stderr.txt; echo $? > status.txt) | head -1 "
                               "> /dev/null";
    ASSERT_EQ(std::system(filter.c_str()), 0);
    // A shell reports a program ended by a signal as 128 plus the signal's number, 141 for
    // SIGPIPE, which is 13. The tool has no chance to write a message then, so its standard error
    // stays empty.
    EXPECT_EQ(ReadFile(dir / "status.txt"), std::to_string(128 + SIGPIPE) + "\n");
    EXPECT_EQ(ReadFile(dir / "stderr.txt"), "");
    std::filesystem::remove_all(dir);
}

// The tool running with its standard input a pipe that the test writes and closes.
struct LiveTool {
    pid_t Pid;
    // The writing end of the pipe. It belongs to the test until Finish closes it, and the tool
    // sees the end of its input only then.
    int Input;
};

// Starts the tool with args, its standard output and error on out and err.
LiveTool StartTool(std::vector<std::string> args, int out, int err) {
    int input[2];
    // Close-on-exec matters here: a tool that inherited the writing end of its own input would
    // never see that input end, and Finish would wait for ever.
    if (pipe2(input, O_CLOEXEC) != 0) return {-1, -1};
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies that dup2 makes do not carry the close-on-exec flag, so these three streams
        // stay open in the tool while the descriptors they came from are closed.
        dup2(input[0], STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(SLIDE15_SOLVE_PATH)};
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit leaves without running the test program's exit
        // handlers or flushing its copied buffers a second time; Finish then returns 127.
        _exit(127);
    }
    close(input[0]);
    return {pid, input[1]};
}

void Send(const LiveTool& tool, const std::string& text) {
    // A failure here ends Send alone and not the test that called it, as a fatal assertion returns
    // from its own function.
    ASSERT_EQ(write(tool.Input, text.data(), text.size()), ssize_t(text.size()));
}

// Ends the tool's input and returns its exit status.
int Finish(const LiveTool& tool) {
    // Must come before the wait: the tool reads until its input ends, so waiting first would never
    // return.
    close(tool.Input);
    int status = 0;
    waitpid(tool.Pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads fd into text until it holds needle, the file ends or the seconds pass;
// true when needle came.
bool ReadUntil(int fd, std::string& text, const std::string& needle, int seconds) {
    // Fixed once, so that the limit holds for the whole call however many small pieces arrive.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The text is kept between calls and searched as a whole. A needle split over two reads is
    // still found, but one that an earlier call already read counts at once, so a caller waiting
    // for a second answer must ask for something longer or different.
    while (text.find(needle) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        // The time left is tested before poll is called, because a negative timeout would make
        // poll wait without limit. With 20 seconds allowed and 3.5 gone, poll gets 16500
        // milliseconds.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A pseudo-terminal's reading side reports EIO once the other side is closed.
        if (got <= 0) return false;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

const std::string TwoMoves = "1 2 3 4 5 6 7 8 9 10 0 11 13 14 15 12\n";

TEST(SlideSolveTool, OnATerminalAnswersAtOnceAndShowsProgress) {
    int terminal = -1, side = -1;
    ASSERT_EQ(openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    fcntl(side, F_SETFD, FD_CLOEXEC);
    const LiveTool tool = StartTool({}, side, side);
    // The tool now holds the last copies of this side, so its end shows as the end of the
    // terminal's output. With a copy kept open here, the final read would sit out its full 20
    // seconds.
    close(side);

    // The answer shows while the input is still open; then, the batch running on,
    // the progress bar.
    std::string shown;
    Send(tool, TwoMoves);
    // The terminal turns each line feed written to it into a carriage return and a line feed,
    // hence the different ending from the pipe test's.
    EXPECT_TRUE(ReadUntil(terminal, shown, "RD\r\n", 20)) << shown;
    EXPECT_TRUE(ReadUntil(terminal, shown, "boards: 1 done of 1 read so far", 20)) << shown;
    Send(tool, TwoMoves);
    EXPECT_TRUE(ReadUntil(terminal, shown, "boards: 2 done of 2 read so far", 20)) << shown;

    // At the end the bar is wiped: nothing is left after the last carriage return.
    EXPECT_EQ(Finish(tool), 0);
    // The needle is not expected to come: the call is there to gather everything the tool still
    // wrote until its side of the terminal closed, so its result is not looked at.
    ReadUntil(terminal, shown, "never shown", 20);
    const std::size_t lastBar = shown.rfind("boards: ");
    ASSERT_NE(lastBar, std::string::npos);
    const std::string end = shown.substr(lastBar);
    const std::size_t lastReturn = end.rfind('\r');
    ASSERT_NE(lastReturn, std::string::npos) << end;
    EXPECT_EQ(lastReturn, end.size() - 1) << end;
    // After the last bar the text has to be a carriage return, blanks over the bar, and a second
    // carriage return as its final character. The first character after the first return that is
    // not a blank must therefore be that last return.
    EXPECT_EQ(end.find_first_not_of(' ', end.find('\r') + 1), lastReturn) << end;
    close(terminal);
}

TEST(SlideSolveTool, OffATerminalShowsNoProgressAndFlushesOnRequest) {
    const std::filesystem::path dir = FreshFolder();
    const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    int out[2];
    ASSERT_GE(err, 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const LiveTool tool = StartTool({"--line-buffered"}, out[1], err);
    // With the test's own writing end closed, reading out[0] ends when the tool does, instead of
    // running into the time limit.
    close(out[1]);
    close(err);

    std::string answers;
    Send(tool, TwoMoves);
    // The input is still open at this point, so a tool that kept its answers back until the end
    // would fail here.
    EXPECT_TRUE(ReadUntil(out[0], answers, "RD\n", 20)) << answers;
    // Past the progress bar's delay, standard error still holds nothing.
    std::this_thread::sleep_for(std::chrono::seconds(ProgressDelaySeconds + 1));
    Send(tool, TwoMoves);
    // Both answers are asked for, since the first is already in the text and "RD" alone would be
    // found without reading.
    EXPECT_TRUE(ReadUntil(out[0], answers, "RD\nRD\n", 20)) << answers;
    EXPECT_EQ(Finish(tool), 0);
    EXPECT_EQ(ReadFile(dir / "stderr.txt"), "");
    close(out[0]);
    std::filesystem::remove_all(dir);
}

// ---- Where options may stand, and inputs checked before the tables ----

TEST(SlideSolveToolArguments, OptionsStandAnywhereBeforeTheDoubleDash) {
    const std::vector<std::string> dealt = DealtLines(2, 11);
    const std::string& a = dealt[0];
    const std::string& b = dealt[1];
    const std::string lengthA = std::to_string(InProcessLetters(a).size()) + "\n";
    const std::string lengthB = std::to_string(InProcessLetters(b).size()) + "\n";
    const std::string usage = "\nTry 'slide15-solve --help'.\n";
    // The second file is named like an option, and its board is also the one on standard input.
    // The second length thus comes from standard input where a dash is given, and from that file
    // where its name follows the double dash.
    const std::vector<std::pair<std::string, std::string>> files = {{"a.txt", a + "\n"},
                                                                    {"--format=length", b + "\n"}};
    // The faulty options stand after a readable file, and yet nothing is answered: the whole
    // command line is judged first. After the double dash even --echo is a file name, so it is
    // reported as a file that cannot be opened, with status 1 instead of 2.
    const struct {
        std::string Args;
        int Status;
        std::string Out;
        std::string Err;
    } cases[] = {
        {"a.txt --format=length", 0, lengthA, ""},
        {"a.txt - --format length -j 2", 0, lengthA + lengthB, ""},
        {"--format=length -- --format=length", 0, lengthB, ""},
        {"-- a.txt --echo", 1, InProcessLetters(a) + "\n",
         "--echo: cannot open: No such file or directory\n"},
        {"a.txt --bogus", 2, "", "slide15-solve: unknown option '--bogus'" + usage},
        {"a.txt -xj4", 2, "", "slide15-solve: unknown option '-x'" + usage},
        {"a.txt --format", 2, "", "slide15-solve: option '--format' needs a value" + usage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args);
        const ToolRun run = RunTool(c.Args, b + "\n", files);
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_EQ(run.Out, c.Out);
        EXPECT_EQ(run.Err, c.Err);
    }
}

TEST(SlideSolveToolArguments, OptimalReportsUnreadableFilesBeforePreparingTables) {
    char name[] = "/tmp/slide15-no-tables-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable array, and the
    // path may be taken from it only after the call.
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::filesystem::path tables = name;
    // Were the tables prepared, they would be built into the empty folder first.
    const ToolRun run = RunTool("--optimal --tables='" + tables.string() + "' missing.txt .", "");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(
        run.Err,
        "missing.txt: cannot open: No such file or directory\n.: read error: Is a directory\n");
    // The messages alone would be the same if the tables had been built first; the folder left
    // empty is what shows the order.
    EXPECT_TRUE(std::filesystem::is_empty(tables));
    std::filesystem::remove_all(tables);
}

} // namespace
