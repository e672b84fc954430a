// SPDX-License-Identifier: MIT
// The batch in process: how many boards it solves at once, its solvers, and how it
// goes on when the system refuses a thread.
#include "core/board_text.h"
#include "tests/tools/walked_lines.h"
#include "tools/solve_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What a batch wrote.
struct BatchRun {
    BatchCounts Counts;
    std::string Out;
    std::string Err;
};

std::string Closed(std::FILE* stream, char*& text, std::size_t& size) {
    std::fclose(stream);
    std::string copy(text, size);
    std::free(text);
    return copy;
}

// Runs the batch over the file in as its one input, and closes it.
BatchRun RunBatchOn(int in, const BatchOptions& options) {
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outSize = 0, errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    const BatchCounts counts = SolveBatch({BatchInput{in, nullptr}}, options, out, err);
    close(in);
    return {counts, Closed(out, outText, outSize), Closed(err, errText, errSize)};
}

// A file in memory that holds text, open for reading from its start.
int TextFile(const std::string& text) {
    const int in = memfd_create("boards", MFD_CLOEXEC);
    EXPECT_EQ(write(in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(in, 0, SEEK_SET);
    return in;
}

// Runs the batch over text as its one input.
BatchRun RunBatch(const std::string& text, const BatchOptions& options) {
    return RunBatchOn(TextFile(text), options);
}

// The answers of the game's solver for lines, one per line, as the batch writes them.
std::string Answers(const std::vector<std::string>& lines) {
    std::string answers;
    const std::unique_ptr<BoardSolver> solver = MakeGameSolver();
    for (const std::string& line : lines) {
        std::string letters;
        EXPECT_TRUE(solver->Solve(ParseBoardLine(line).Cells, letters)) << line;
        answers += letters + "\n";
    }
    return answers;
}

// Solvers that hold each solve until Together of them run at once: a batch that solves
// fewer at once never gets past the first. Records the most seen at once and, per
// solver, the threads it ran on.
struct Meeting {
    explicit Meeting(int together) : Together(together) {}

    int Together;
    std::mutex Lock;
    std::condition_variable Changed;
    int Running = 0;
    int Most = 0;
    bool Met = false;
    std::vector<std::set<std::thread::id>> SolverThreads;
    // The threads offered to the solvers, in turn.
    std::multiset<int> Offers;
};

class MeetingSolver final : public BoardSolver {
public:
    MeetingSolver(Meeting& meeting, std::size_t number) : Place(meeting), Number(number) {}

    void OfferThreads(int threads) override {
        const std::lock_guard lock(Place.Lock);
        Place.Offers.insert(threads);
    }

    bool Solve(const Board& cells, std::string& letters) override {
        {
            std::unique_lock lock(Place.Lock);
            Place.SolverThreads[Number].insert(std::this_thread::get_id());
            Place.Most = std::max(Place.Most, ++Place.Running);
            Place.Met = Place.Met || Place.Running == Place.Together;
            Place.Changed.notify_all();
            // The bound only keeps a faulty batch from hanging the test.
            Place.Changed.wait_for(lock, std::chrono::seconds(30), [this] { return Place.Met; });
        }
        const bool solved = Game->Solve(cells, letters);
        const std::lock_guard lock(Place.Lock);
        --Place.Running;
        return solved;
    }

private:
    const std::unique_ptr<BoardSolver> Game = MakeGameSolver();
    Meeting& Place;
    std::size_t Number;
};

// A batch of jobs whose workers' solvers meet at meeting.
BatchOptions MeetingOptions(Meeting& meeting, int jobs) {
    BatchOptions options;
    options.Jobs = jobs;
    options.MakeSolver = [&meeting] {
        const std::lock_guard lock(meeting.Lock);
        meeting.SolverThreads.emplace_back();
        return std::make_unique<MeetingSolver>(meeting, meeting.SolverThreads.size() - 1);
    };
    return options;
}

TEST(SolveBatch, SolvesAsManyBoardsAtOnceAsTheJobsAllow) {
    const struct {
        int Jobs;
        int Boards;
        int Together;
    } cases[] = {
        {5, 5, 5},    // one worker per board when there are no more boards than jobs
        {3, 40, 3},   // never more than the jobs
        {16, 2, 2},   // no more workers than boards
        {15, 17, 15}, // the positions that need most moves, on as many threads as a machine has
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Jobs << " jobs, " << c.Boards << " boards");
        Meeting meeting(c.Together);
        BatchOptions options = MeetingOptions(meeting, c.Jobs);
        const std::vector<std::string> lines = WalkedLines(c.Boards, 17);
        std::string text;
        for (const std::string& line : lines) text += line + "\n";

        const BatchRun run = RunBatch(text, options);
        EXPECT_TRUE(meeting.Met);
        EXPECT_EQ(meeting.Most, c.Together);
        EXPECT_EQ(run.Out, Answers(lines));
        EXPECT_EQ(run.Err, "");
        // One solver per worker, each on its own thread.
        EXPECT_EQ(static_cast<int>(meeting.SolverThreads.size()), c.Together);
        std::set<std::thread::id> threads;
        for (const std::set<std::thread::id>& used : meeting.SolverThreads) {
            EXPECT_LE(used.size(), 1u);
            threads.insert(used.begin(), used.end());
        }
        EXPECT_EQ(threads.size(), meeting.SolverThreads.size());
    }
}

// Fewer boards than jobs share the jobs out: each board's solver is offered its share.
TEST(SolveBatch, OffersTheJobsNoOtherBoardNeedsToTheSolvers) {
    const struct {
        int Jobs;
        int Boards;
        std::multiset<int> Offers;
    } cases[] = {
        {6, 1, {6}},
        {7, 3, {2, 2, 2}},
        {3, 3, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Jobs << " jobs, " << c.Boards << " boards");
        Meeting meeting(c.Boards);
        const std::vector<std::string> lines = WalkedLines(c.Boards, 3);
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        const BatchRun run = RunBatch(text, MeetingOptions(meeting, c.Jobs));
        EXPECT_EQ(run.Out, Answers(lines));
        EXPECT_EQ(meeting.Offers, c.Offers);
    }
}

// A board that comes while every worker is busy gets a worker of its own: the first
// board's solve waits for the second's.
TEST(SolveBatch, StartsAWorkerForABoardThatComesWhileTheOthersAreBusy) {
    Meeting meeting(2);
    const BatchOptions options = MeetingOptions(meeting, 4);
    const std::vector<std::string> lines = WalkedLines(2, 5);
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    BatchRun run;
    std::thread batch([&] { run = RunBatchOn(input[0], options); });
    const auto send = [&](const std::string& line) {
        EXPECT_EQ(write(input[1], (line + "\n").data(), line.size() + 1),
                  static_cast<ssize_t>(line.size() + 1));
    };
    send(lines[0]);
    {
        std::unique_lock lock(meeting.Lock);
        meeting.Changed.wait(lock, [&] { return meeting.Running == 1; });
    }
    send(lines[1]);
    close(input[1]);
    batch.join();
    EXPECT_TRUE(meeting.Met);
    EXPECT_EQ(run.Out, Answers(lines));
}

TEST(SolveBatch, GoesOnWithTheThreadsItHasWhenTheSystemRefusesOne) {
    const std::vector<std::string> lines = WalkedLines(300, 3);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i] + "\n";
        if (i == 100) text += "x\n";
    }
    const std::string rejected = "standard input:102: 'x' is not a number\n";
    const std::string refused = "slide15-solve: cannot start a thread (Resource temporarily "
                                "unavailable); solving on ";
    const struct {
        // Threads started before the refusal: the first is the reader.
        int Started;
        std::string Solving;
    } cases[] = {{0, "1 thread"}, {1, "1 thread"}, {2, "1 thread"}, {4, "3 threads"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Started);
        int started = 0;
        BatchOptions options;
        options.Jobs = 8;
        options.StartThread = [&](std::function<void()> work) {
            if (started == c.Started)
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            ++started;
            return std::thread(std::move(work));
        };
        const BatchRun run = RunBatch(text, options);
        EXPECT_EQ(run.Counts.Solved, static_cast<long>(lines.size()));
        EXPECT_EQ(run.Counts.Rejected, 1);
        EXPECT_FALSE(run.Counts.InputFailed);
        EXPECT_EQ(run.Out, Answers(lines));
        // One line says so, in its place among the messages: after the first lines read.
        EXPECT_EQ(run.Err, refused + c.Solving + "\n" + rejected);
    }

    // With nothing to solve, the notice alone.
    BatchOptions options;
    options.StartThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    const BatchRun run = RunBatch("", options);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, refused + "1 thread\n");
}

// The game's solver, made by a factory that runs out of memory for the first Failing
// solvers it makes, and whose solvers run out of memory the first HopelessTimes times
// they solve the board Hopeless.
struct ShortOfMemory {
    int Failing = 0;
    Board Hopeless{};
    int HopelessTimes = 0;
    std::mutex Lock;
    int Made = 0;
};

class HopelessSolver final : public BoardSolver {
public:
    explicit HopelessSolver(ShortOfMemory& memory) : Memory(memory) {}

    bool Solve(const Board& cells, std::string& letters) override {
        if (cells == Memory.Hopeless) {
            const std::lock_guard lock(Memory.Lock);
            if (Memory.HopelessTimes > 0) {
                --Memory.HopelessTimes;
                throw std::bad_alloc();
            }
        }
        return Game->Solve(cells, letters);
    }

private:
    const std::unique_ptr<BoardSolver> Game = MakeGameSolver();
    ShortOfMemory& Memory;
};

BatchOptions ShortOfMemoryOptions(ShortOfMemory& memory, int jobs) {
    BatchOptions options;
    options.Jobs = jobs;
    options.MakeSolver = [&memory]() -> std::unique_ptr<BoardSolver> {
        {
            const std::lock_guard lock(memory.Lock);
            if (memory.Made++ < memory.Failing) throw std::bad_alloc();
        }
        return std::make_unique<HopelessSolver>(memory);
    };
    return options;
}

// A worker without memory for its solver, or in solving a board, ends as though it had been
// refused; its boards go to the others, or to the writing thread once none is left.
TEST(SolveBatch, AWorkerWithoutMemoryCostsThatWorkerOnly) {
    const std::vector<std::string> lines = WalkedLines(300, 8);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // A line for each worker lost that leaves fewer solving. How many there were to lose
    // depends on the timing: a worker lost before the next one started leaves no more to
    // start. The hopeless board fails once only, since with a single worker started the
    // writer may be the one to solve it next.
    const std::string lost =
        "slide15-solve: cannot start a thread (Cannot allocate memory); solving on ";
    const struct {
        int Jobs;
        int Failing;
        int HopelessTimes;
        std::size_t MostLost;
    } cases[] = {{3, 1, 0, 1}, {2, 2, 0, 2}, {3, 0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Jobs << " jobs, " << c.Failing << " failing, "
                                        << c.HopelessTimes << " hopeless");
        ShortOfMemory memory;
        memory.Failing = c.Failing;
        memory.Hopeless = ParseBoardLine(lines[150]).Cells;
        memory.HopelessTimes = c.HopelessTimes;
        const BatchRun run = RunBatch(text, ShortOfMemoryOptions(memory, c.Jobs));
        EXPECT_EQ(run.Counts.Solved, static_cast<long>(lines.size()));
        EXPECT_EQ(run.Out, Answers(lines));
        std::istringstream messages(run.Err);
        std::size_t count = 0;
        std::string previous;
        for (std::string message; std::getline(messages, message); ++count) {
            EXPECT_EQ(message.substr(0, lost.size()), lost);
            // A notice says something new: fewer threads solving than the one before.
            EXPECT_NE(message, previous);
            previous = message;
        }
        EXPECT_GE(count, 1u) << run.Err;
        EXPECT_LE(count, c.MostLost) << run.Err;
    }
}

// Memory that runs out in solving a board, for every worker and the writing thread too,
// ends the process: the answers before it are all written, whole, and the message names
// it; nothing after it is written.
TEST(SolveBatchDeathTest, MemoryRunningOutInSolvingStopsAtThatBoard) {
    const std::vector<std::string> lines = WalkedLines(100, 12);
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 5 ? "x\n" : "") + lines[i] + "\n";
    const std::vector<std::string> before(lines.begin(), lines.begin() + 39);
    const struct {
        int Jobs;
        int Failing;
        std::string Stop;
        std::string Out;
    } cases[] = {
        // The 40th board, after the rejected line.
        {1, 0, "standard input:41", Answers(before)},
        {4, 0, "standard input:41", Answers(before)},
        // The writing thread, with no worker left, has no memory for a solver of its own.
        {2, 3, "standard input:1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Jobs << " jobs, " << c.Failing << " failing");
        char outName[] = "/tmp/slide15-batch-out-XXXXXX";
        const int outFd = mkstemp(outName);
        ASSERT_GE(outFd, 0);
        EXPECT_EXIT(
            {
                ShortOfMemory memory;
                memory.Failing = c.Failing;
                memory.Hopeless = ParseBoardLine(lines[39]).Cells;
                memory.HopelessTimes = 1000;
                SolveBatch({BatchInput{TextFile(text), nullptr}},
                           ShortOfMemoryOptions(memory, c.Jobs), fdopen(outFd, "w"), stderr);
                std::exit(0);
            },
            testing::ExitedWithCode(1),
            "slide15-solve: out of memory: stopped at " + c.Stop + ", the first line not answered");
        close(outFd);
        std::ifstream written(outName);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), c.Out);
        std::remove(outName);
    }
}

} // namespace
