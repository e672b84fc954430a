// SPDX-License-Identifier: MIT
// slide15-solve --optimal, --tables and --build-tables, run as a program on the
// tables the preparing test built.
#include "optimal/pattern.h"
#include "optimal/solver_tables.h"
#include "tests/optimal/boards.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The ready tables are shared by the tests here, so none of them writes to this folder: the test
// that damages a table works on copies in its scratch folder.
const fs::path Ready = fs::path(SLIDE15_TEST_TABLES) / "ready";

// Runs slide15-solve with arguments and input in a scratch folder of the test's own.
class OptimalTool : public ScratchFolderTest {
protected:
    // The arguments are one command-line string, not a list, so callers put single quotes around
    // folder paths themselves.
    ToolRun Solve(const std::string& arguments, const std::string& input) const {
        return RunToolIn(SLIDE15_SOLVE_PATH, Scratch, arguments, input);
    }
};

// Gives the board without a line end, which callers add. The conversion to int makes a cell print
// as a number even where its type is a character-sized integer.
std::string BoardLine(const Cells& cells) {
    std::ostringstream line;
    for (std::size_t i = 0; i < cells.size(); ++i) line << (i ? " " : "") << int{cells[i]};
    return line.str();
}

// Checks each output line against its position: a shortest solution that reaches the goal.
void ExpectShortestLines(const std::string& out, const std::vector<Position>& positions) {
    std::istringstream lines(out);
    std::string letters;
    std::size_t i = 0;
    // If the tool prints too few lines, the loop ends with i below the number of positions and the
    // count check after it fails. A solved board's answer is an empty line, which getline still
    // reads as a line.
    for (; std::getline(lines, letters) && i < positions.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(positions[i].Number));
        // Both checks are needed: the length shows that the answer is as short as the known
        // optimum, and playing the letters shows that it leads to the goal.
        EXPECT_EQ(static_cast<int>(letters.size()), positions[i].Length);
        // The letters are played on a copy because PlayLetters changes the board it is given.
        Cells played = positions[i].Board;
        EXPECT_TRUE(PlayLetters(played, letters) && played == GoalCells) << letters;
    }
    EXPECT_EQ(i, positions.size());
}

TEST_F(OptimalTool, PrintsShortestSolutionsOfKorfsHundred) {
    const std::vector<Position> positions = ReadPositions(SLIDE15_KORF100);
    std::string input;
    for (const Position& position : positions) input += BoardLine(position.Board) + "\n";
    const ToolRun run = Solve("--optimal --tables '" + Ready.string() + "'", input);
    EXPECT_EQ(run.Status, 0);
    // Building a table is announced on standard error, so an empty one also shows that the ready
    // tables were used as they are.
    EXPECT_EQ(run.Err, "");
    ExpectShortestLines(run.Out, positions);
}

// Several threads share the tables; the answers keep their order and take the format asked for.
TEST_F(OptimalTool, ThreadsAndFormatsWorkWithShortestSolutions) {
    const std::vector<Position> positions = ReadPositions(SLIDE15_KORF100);
    std::string input, lengths;
    for (const Position& position : positions) {
        input += BoardLine(position.Board) + "\n";
        lengths += std::to_string(position.Length) + "\n";
    }
    const ToolRun run =
        Solve("-j 4 --format=length --optimal --tables='" + Ready.string() + "'", input);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    // Comparing the whole text checks order and number of lines at once, so an answer overtaking
    // another on a different thread shows up unless their lengths are equal.
    EXPECT_EQ(run.Out, lengths);
}

// --stats writes each board's nodes and time on standard error, in input order on
// several threads too, and their total at the end; the answers stay as they were.
TEST_F(OptimalTool, StatsTellEachBoardsNodesAndTimeAndTheirTotal) {
    const std::vector<Position> all = ReadPositions(SLIDE15_KORF100);
    const std::vector<Position> positions(all.begin(), all.begin() + 5);
    std::string input;
    for (const Position& position : positions) input += BoardLine(position.Board) + "\n";
    // The closing "-" names standard input as the source, and messages still call it "standard
    // input".
    const ToolRun run = Solve("--optimal --stats -j 3 --tables '" + Ready.string() + "' -", input);
    EXPECT_EQ(run.Status, 0);
    ExpectShortestLines(run.Out, positions);
    std::istringstream lines(run.Err);
    std::string line;
    unsigned long long sum = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        ASSERT_TRUE(std::getline(lines, line));
        // Lines count from 1, so the first board's line begins "standard input:1: ".
        const std::string place = "standard input:" + std::to_string(i + 1) + ": ";
        // The starting values fail the checks below if the numbers are not read: 0 is not above 0,
        // and -1 is below 0.
        unsigned long long nodes = 0;
        double seconds = -1;
        char end = 0;
        // This holds the lines to input order, even when a later board is finished first by
        // another thread.
        EXPECT_EQ(line.substr(0, place.size()), place);
        // Anything after the "s" would fill end and make the count 3, so 2 means that just the two
        // numbers were read.
        EXPECT_EQ(std::sscanf(line.c_str() + place.size(), "%llu nodes in %lf s%c", &nodes,
                              &seconds, &end),
                  2)
            << line;
        EXPECT_GT(nodes, 0u);
        EXPECT_GE(seconds, 0);
        sum += nodes;
    }
    ASSERT_TRUE(std::getline(lines, line));
    // Only the part before " in " is compared, because the time differs from run to run. The node
    // total must equal the sum of the lines above.
    EXPECT_EQ(line.substr(0, line.find(" in ")),
              "slide15-solve: " + std::to_string(sum) + " nodes");
    EXPECT_EQ(line.substr(line.rfind(" for ")), " for 5 boards");
    EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST_F(OptimalTool, RejectedLinesStillGetTheirMessageAmongShortestSolutions) {
    const Position solved{0, 0, GoalCells};
    const Position oneMove{0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15}};
    // The input has four lines: a comment, the one-move board, a board with 14 and 15 swapped,
    // which no moves can solve, and the solved board. The comment counts as a line, so the
    // rejected board is number 3.
    const ToolRun run =
        Solve("--optimal --tables '" + Ready.string() + "'",
              "# a comment\n" + BoardLine(oneMove.Board) +
                  "\n1 2 3 4 5 6 7 8 9 10 11 12 13 15 14 0\n" + BoardLine(solved.Board) + "\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("standard input:3: "), std::string::npos) << run.Err;
    // The rejected board leaves no line in the output, so the second answer is the solved board's
    // empty one.
    ExpectShortestLines(run.Out, {oneMove, solved});
}

TEST_F(OptimalTool, BuildTablesReadsGoodTablesWithoutBuilding) {
    const ToolRun run = Solve("--build-tables --tables '" + Ready.string() + "'", "");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "");
}

// A damaged table is said to be so and built again (the small one, for speed);
// the answers stay shortest.
TEST_F(OptimalTool, RebuildsADamagedTableAndSolvesOn) {
    const fs::path tables = Scratch / "tables";
    fs::create_directory(tables);
    for (const Pattern& pattern : SolverPatterns)
        fs::copy_file(Ready / TableFileName(pattern), tables / TableFileName(pattern));
    const fs::path high = tables / TableFileName(HighTiles);
    {
        // Opening for both reading and writing keeps the file's contents, where writing alone
        // would empty it. The block closes the file, so the changed byte is on disk before the
        // tool runs.
        std::fstream file(high, std::ios::binary | std::ios::in | std::ios::out);
        // One byte is replaced and the size stays the same, so the checksum has to find the
        // damage. This relies on the byte there not being 0x7f already.
        file.seekp(1000);
        file.put('\x7f');
    }
    const std::vector<Position> positions = {ReadPositions(SLIDE15_KORF100)[0]};
    const ToolRun run =
        Solve("--optimal --tables '" + tables.string() + "'", BoardLine(positions[0].Board) + "\n");
    EXPECT_EQ(run.Status, 0);
    // The whole text is compared, so a rebuild of the undamaged table would fail here too.
    EXPECT_EQ(run.Err,
              "slide15-solve: " + high.string() +
                  " is not usable (the checksum does not match: the data is damaged);"
                  " building it again\nslide15-solve: building the table of tiles 9-15 in " +
                  tables.string() + "\n");
    ExpectShortestLines(run.Out, positions);
    // The rebuilt file must match the ready one byte for byte, so a table file may not hold
    // anything that varies between builds.
    EXPECT_EQ(ReadFile(high), ReadFile(Ready / TableFileName(HighTiles)));
}

TEST_F(OptimalTool, TableFolderProblemsAreClearErrors) {
    std::ofstream(Scratch / "plain") << "not a folder";
    // A pipe planted at a table's name, and a folder every user may write.
    const fs::path piped = Scratch / "piped", open = Scratch / "open";
    fs::create_directory(piped);
    // Opening a pipe for reading normally waits for a writer, so a tool that simply opened this
    // name would hang.
    ASSERT_EQ(::mkfifo((piped / TableFileName(LowTiles)).c_str(), 0600), 0);
    fs::create_directory(open);
    // The mode is set in a separate step because the umask cuts the one a new folder gets, and the
    // expected message names 0777.
    fs::permissions(open, fs::perms::all);
    // A folder of one's own reached through a link in a folder every user may write, and
    // through a link in one's own folder.
    const fs::path shared = Scratch / "shared", own = Scratch / "own";
    fs::create_directory(shared);
    fs::create_directory(own);
    fs::permissions(shared, fs::perms::all);
    // The link's target is a folder with ordinary permissions, so the complaint has to come from
    // checking the folder that holds the link.
    fs::create_directory_symlink(own, shared / "t");
    fs::create_directory_symlink(Ready, Scratch / "ready");
    // A socket at the name of the second table, the first missing; a folder at the lock's.
    const fs::path socketed = Scratch / "socketed", locked = Scratch / "locked";
    fs::create_directory(socketed);
    const std::string socketName = (socketed / TableFileName(HighTiles)).string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketName.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket's name in the folder, and the name stays after the descriptor is
    // closed.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    fs::create_directories(locked / ".lock");
    // Err is the text standard error must begin with. Status 1 goes with unusable folders and
    // files, 2 with wrong arguments.
    const struct {
        std::string Arguments;
        int Status;
        std::string Err;
    } cases[] = {
        {"--optimal --tables '" + (Scratch / "plain").string() + "'", 1,
         "slide15-solve: " + (Scratch / "plain").string() + " is not a folder\n"},
        {"--build-tables --tables '" + (Scratch / "plain" / "x").string() + "'", 1,
         "slide15-solve: cannot use the folder " + (Scratch / "plain" / "x").string() + ": " +
             (Scratch / "plain").string() + " is not a folder\n"},
        {"--optimal --tables '" + piped.string() + "'", 1,
         "slide15-solve: " + (piped / TableFileName(LowTiles)).string() +
             " is a named pipe, not a table file; move it away, and the table is built in its"
             " place\n"},
        {"--build-tables --tables '" + open.string() + "'", 1,
         "slide15-solve: the folder " + open.string() +
             " may be written by other users (mode 0777), so its tables cannot be trusted; keep"
             " them in a folder of your own that only you may write (chmod go-w)\n"},
        {"--build-tables --tables '" + (shared / "t").string() + "'", 1,
         "slide15-solve: the folder " + shared.string() +
             " may be written by other users (mode 0777) without the sticky bit, so another user"
             " could swap the folders below it; keep the tables in a folder whose path only you"
             " and root may change\n"},
        {"--build-tables --tables '" + (Scratch / "ready").string() + "'", 0, ""},
        {"--optimal --tables '" + socketed.string() + "'", 1,
         "slide15-solve: " + socketName +
             " is a socket, not a table file; move it away, and the table is built in its"
             " place\n"},
        {"--build-tables --tables '" + locked.string() + "'", 1,
         "slide15-solve: " + (locked / ".lock").string() +
             " is a folder, not a lock file; remove it, and the tables can be built\n"},
        {"--optimal --tables", 2, "slide15-solve: option '--tables' needs a folder\n"},
        {"--build-tables --tables '" + Ready.string() + "' boards.txt", 2,
         "slide15-solve: --build-tables reads no boards\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments);
        // Every case gets the same solvable board, so the empty output expected below shows that
        // no answer is printed before a problem is reported.
        const ToolRun run = Solve(c.Arguments, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15\n");
        EXPECT_EQ(run.Status, c.Status);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err);
        // An empty Err matches the beginning of any text, so a successful case needs its own check
        // for silence.
        if (c.Status == 0) {
            EXPECT_EQ(run.Err, "");
        }
    }
    // Nothing was built or written through the link.
    EXPECT_TRUE(fs::is_empty(own));
    // The socket is still the only entry: the missing first table was not built before the second
    // one's name was found to be taken.
    EXPECT_EQ(std::distance(fs::directory_iterator(socketed), {}), 1);
}

} // namespace
