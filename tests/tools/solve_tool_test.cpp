// Runs the built slide15-solve on prepared inputs and checks its output lines,
// messages and exit status against the solver run in this process.
#include "core/history.h"
#include "core/shuffle.h"
#include "tests/tools/replay.h"
#include "tools/solve_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const std::string GoalLine = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0";

// Draws for ShuffleTable from a fixed seed, so the dealt boards are the same every run.
std::mt19937_64 Generator;
double SeededDraw() {
    return UnitDraw(Generator());
}

// Deals count boards and writes each as a line of 16 numbers.
std::vector<std::string> DealtLines(int count, unsigned seed) {
    Generator.seed(seed);
    SetDrawSource(SeededDraw);
    std::vector<std::string> lines;
    for (int n = 0; n < count; ++n) {
        ShuffleTable(true);
        std::string line;
        for (int i = 0; i < 16; ++i) {
            if (i) line += ' ';
            line += std::to_string(Table(i % 4, i / 4, 0));
        }
        lines.push_back(line);
    }
    SetDrawSource(nullptr);
    return lines;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct ToolRun {
    int Status;
    std::string Out;
    std::string Err;
};

// Runs the tool in a fresh folder holding files, with input on standard input.
ToolRun RunTool(const std::string& args, const std::string& input,
                const std::vector<std::pair<std::string, std::string>>& files = {}) {
    // A folder of its own for each test and process, as tests may run in parallel.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                      ("slide15_solve_" + test + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& [name, text] : files) WriteFile(dir / name, text);
    WriteFile(dir / "stdin.txt", input);

    const std::string command = "cd '" + dir.string() + "' && '" SLIDE15_SOLVE_PATH "' " + args +
                                " < stdin.txt > stdout.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    ToolRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "stdout.txt"),
                ReadFile(dir / "stderr.txt")};
    std::filesystem::remove_all(dir);
    return run;
}

// The letters this process's solver gives for a board line.
std::string InProcessLetters(const std::string& line) {
    const ParsedLine parsed = ParseBoardLine(line);
    EXPECT_EQ(parsed.Kind, LineKind::Board) << line;
    std::string letters;
    EXPECT_TRUE(SolveCells(parsed.Cells, letters)) << line;
    return letters;
}

struct ToolCase {
    const char* Name;
    std::string Args;
    std::string Input;
    std::vector<std::pair<std::string, std::string>> Files;
    std::vector<std::string> SolvedLines; // the boards answered on standard output, in order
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

    const ToolCase cases[] = {
        {"dealt boards on standard input", "", allDealt + GoalLine + "\n", {}, dealtAndGoal, 0, ""},
        {"rejected lines do not stop the others",
         "",
         mixed,
         {},
         {a, b, GoalLine, c},
         1,
         "line 2: expected 16 numbers, found 3\n"
         "line 5: line longer than 1024 bytes\n"
         "line 7: position is not solvable (two tiles would have to be exchanged)\n"
         "line 8: '\\x00\\xff' is not a number\n"},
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
        for (const std::string& line : tc.SolvedLines) expected += InProcessLetters(line) + "\n";
        EXPECT_EQ(run.Out, expected);
        std::istringstream out(run.Out);
        std::string letters;
        for (const std::string& line : tc.SolvedLines) {
            ASSERT_TRUE(std::getline(out, letters));
            EXPECT_TRUE(ReplayReachesGoal(ParseBoardLine(line).Cells, letters)) << line;
        }
    }
}

TEST(SlideSolveTool, PrintsAnEmptyLineForTheGoal) {
    const ToolRun run = RunTool("", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0\n");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "\n");
}

TEST(SlideSolveTool, HelpDescribesUsageAndExitStatus) {
    for (const char* option : {"--help", "-h"}) {
        const ToolRun run = RunTool(option, GoalLine);
        EXPECT_EQ(run.Status, 0);
        EXPECT_EQ(run.Out.rfind("Usage: slide15-solve [FILE]...", 0), 0u) << run.Out;
        EXPECT_NE(run.Out.find("Exit status: 0"), std::string::npos);
        EXPECT_EQ(run.Err, "");
    }
}

} // namespace
