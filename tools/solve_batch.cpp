// SPDX-License-Identifier: MIT
// The batch: a reader thread puts the lines into a window in input order, workers claim
// its boards one at a time, and the calling thread writes the answers and messages in
// input order, with the progress bar.
#include "tools/solve_batch.h"

#include "core/board_text.h"
#include "core/escape.h"
#include "core/history.h"
#include "core/moves.h"
#include "solver/solve.h"
#include "tools/line_reader.h"
#include "tools/progress.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unistd.h>

bool SolveCells(History& history, Solver& solver, const BoardCells& cells, std::string& letters) {
    // Each board is solved as a game of its own, starting at board 0.
    history.StartAt(0, cells);
    letters.clear();
    if (!solver.Solve(history)) return false;
    return MovesToLetters(history, 0, history.Turn(), letters);
}

namespace {

// A worker's own history and solver; the history is large, so it lives on the heap.
class GameSolver final : public BoardSolver {
public:
    bool Solve(const BoardCells& cells, std::string& letters) override {
        return SolveCells(*Moves, Work, cells, letters);
    }

private:
    std::unique_ptr<History> Moves = std::make_unique<History>();
    Solver Work;
};

} // namespace

std::unique_ptr<BoardSolver> MakeGameSolver() {
    return std::make_unique<GameSolver>();
}

namespace {

// Lines read ahead of the output at most, so that a huge input needs bounded memory.
constexpr std::size_t MaxAhead = 65536;

// Lines the reader gathers before putting them into the window together; it puts in
// fewer when the next line would have to wait for input.
constexpr std::size_t MaxGroup = 64;

using Clock = std::chrono::steady_clock;

// How often the progress bar is redrawn.
constexpr auto ProgressInterval = std::chrono::milliseconds(200);

// Width of the bar itself, in characters.
constexpr int BarWidth = 30;

enum class ItemKind : uint8_t { Board, Rejected, InputFailed, Notice };

// One line of input on its way to the output, or a message about a whole input or the batch.
struct Item {
    explicit Item(ItemKind kind) : Kind(kind) {}

    ItemKind Kind;
    // Done when the item may be written; a board is done once it is solved.
    bool Done = false;
    bool Solved = false;
    BoardCells Cells{};
    // The escaped name of the input, or null; and the line's number in it.
    const std::string* Name = nullptr;
    long Line = 0;
    // The letters of a solved board; otherwise the message, which for a whole input or
    // the batch is the whole line.
    std::string Text;
    // A solved board's answer in the chosen format.
    std::string Answer;
    // What solving it cost, from the solver's Cost.
    std::string Cost;
};

class Batch {
public:
    Batch(const std::vector<BatchInput>& inputs, const BatchOptions& options, std::FILE* out,
          std::FILE* err);
    BatchCounts Run();

private:
    void Read();
    void Publish(std::vector<Item>& group);
    void StartWorkers();
    bool StartThread(std::function<void()> work, std::thread& thread);
    Item* Claim();
    void Work();
    void SolveItem(BoardSolver& solver, Item& item);
    void WriteFinished(std::unique_lock<std::mutex>& lock);
    void WriteItem(const Item& item);
    void DrawBar();
    [[noreturn]] void StopOnWriteError();

    const std::vector<BatchInput>& Inputs;
    const BatchOptions& Options;
    std::FILE* Out;
    std::FILE* Err;
    // The escaped names of the inputs.
    std::vector<std::string> Names;

    std::mutex Lock;
    // A board waits to be claimed, or reading has ended: for the workers.
    std::condition_variable WorkWaiting;
    // The front of Window is done, Window has room again, or reading has ended: for the
    // writer and the reader.
    std::condition_variable Changed;
    // Items read and not yet written, in input order; deque keeps references to its
    // items valid while others are added or removed at the ends.
    std::deque<Item> Window;
    // The input order number of Window's front, and of the first item no worker has
    // looked at yet.
    long First = 0;
    long NextClaim = 0;
    // Boards of Window not yet claimed, and workers solving boards they claimed.
    long Waiting = 0;
    long Busy = 0;
    bool ReadingDone = false;
    // The system refused a thread: no more are started.
    bool Refused = false;
    // Without a reader thread the calling thread reads, solves and writes in turn.
    bool Alone = false;
    // Started by the reader as boards wait; joined once the reader has ended.
    std::vector<std::thread> Workers;
    // The calling thread's solver, when no worker could start.
    std::unique_ptr<BoardSolver> OwnSolver;
    // Board lines, rejected ones included, read and written so far.
    long LinesRead = 0;
    long LinesWritten = 0;

    // Used by the writer alone.
    BatchCounts Counts{0, 0, false};
    std::string OutLine;
    bool BarEnabled;
    // Standard output shares the terminal, so answers wipe the bar too.
    bool OutShares;
    Clock::time_point Start = Clock::now();
    Clock::time_point LastDrawn = Start;
    ProgressLine Bar;
};

Batch::Batch(const std::vector<BatchInput>& inputs, const BatchOptions& options, std::FILE* out,
             std::FILE* err)
    : Inputs(inputs), Options(options), Out(out), Err(err), BarEnabled(options.Progress),
      OutShares(options.Progress && isatty(fileno(out)) == 1), Bar(err) {
    for (const BatchInput& input : inputs) Names.push_back(input.Name ? Escaped(input.Name) : "");
}

// Starts a thread for work; false, after a notice in the window, when the system refuses it.
bool Batch::StartThread(std::function<void()> work, std::thread& thread) {
    try {
        thread = Options.StartThread(std::move(work));
        return true;
    } catch (const std::system_error& refusal) {
        Refused = true;
        const std::size_t solving = std::max<std::size_t>(Workers.size(), 1);
        Item notice{ItemKind::Notice};
        notice.Done = true;
        notice.Text = std::string("slide15-solve: cannot start a thread (") +
                      std::strerror(refusal.code().value()) + "); solving on " +
                      std::to_string(solving) + (solving == 1 ? " thread" : " threads");
        Window.push_back(std::move(notice));
        return false;
    }
}

// Starts workers until there is one free for each waiting board, up to the jobs. Called
// with the lock held.
void Batch::StartWorkers() {
    while (!Refused && static_cast<long>(Workers.size()) < Options.Jobs &&
           static_cast<long>(Workers.size()) - Busy < Waiting) {
        std::thread worker;
        if (!StartThread([this] { Work(); }, worker)) return;
        Workers.push_back(std::move(worker));
    }
}

// The next board no one has claimed, now claimed, or null. Called with the lock held.
Item* Batch::Claim() {
    for (NextClaim = std::max(NextClaim, First);
         NextClaim < First + static_cast<long>(Window.size());) {
        Item& item = Window[static_cast<std::size_t>(NextClaim - First)];
        ++NextClaim;
        if (item.Kind == ItemKind::Board) {
            --Waiting;
            return &item;
        }
    }
    return nullptr;
}

void Batch::SolveItem(BoardSolver& solver, Item& item) {
    std::string letters;
    item.Solved = solver.Solve(item.Cells, letters) &&
                  AppendAnswer(Options.Format, item.Cells, letters, item.Answer);
    item.Text = item.Solved ? std::move(letters) : "the solver could not solve this board";
    if (item.Solved) item.Cost = solver.Cost();
}

// Boards a worker claims at once at most: claiming several when many wait spares the
// writer a wake-up per board when boards are quick to solve.
constexpr long MaxClaimed = 64;

void Batch::Work() {
    const std::unique_ptr<BoardSolver> solver = Options.MakeSolver();
    Item* claimed[MaxClaimed];
    std::unique_lock lock(Lock);
    while (true) {
        WorkWaiting.wait(lock, [this] { return Waiting > 0 || ReadingDone; });
        // A share small enough that the other workers get some too, and one board at a
        // time once few wait, so that hard boards spread over all workers.
        const long share = std::clamp<long>(Waiting / (2L * Options.Jobs), 1, MaxClaimed);
        long count = 0;
        for (Item* item; count < share && (item = Claim()) != nullptr;) claimed[count++] = item;
        if (count == 0) return;
        // The items are this worker's alone until they are marked done.
        ++Busy;
        // The jobs no other board waits for help with these.
        solver->OfferThreads(static_cast<int>(std::max<long>(1, Options.Jobs / (Busy + Waiting))));
        lock.unlock();
        for (long i = 0; i < count; ++i) SolveItem(*solver, *claimed[i]);
        lock.lock();
        --Busy;
        for (long i = 0; i < count; ++i) claimed[i]->Done = true;
        if (claimed[0] == &Window.front()) Changed.notify_all();
    }
}

// Moves a group of items to the window, waiting for room, and starts the workers the
// waiting boards need; alone, solves and writes them.
void Batch::Publish(std::vector<Item>& group) {
    if (group.empty()) return;
    std::unique_lock lock(Lock);
    Changed.wait(lock, [&] { return Window.size() + group.size() <= MaxAhead; });
    for (Item& item : group) {
        if (item.Kind == ItemKind::Board)
            ++Waiting;
        else
            item.Done = true;
        if (item.Kind == ItemKind::Board || item.Kind == ItemKind::Rejected) ++LinesRead;
        Window.push_back(std::move(item));
    }
    group.clear();
    StartWorkers();
    WorkWaiting.notify_all();
    Changed.notify_all();
    if (Alone) WriteFinished(lock);
}

Item InputFailure(std::string text) {
    Item item{ItemKind::InputFailed};
    item.Text = std::move(text);
    return item;
}

void Batch::Read() {
    char buffer[MaxLineLength + 1];
    std::vector<Item> group;
    for (std::size_t i = 0; i < Inputs.size(); ++i) {
        // Opening may wait, for a named pipe for instance: what was read goes first.
        Publish(group);
        const BatchInput& input = Inputs[i];
        const std::string* name = input.Name ? &Names[i] : nullptr;
        LineReader reader;
        reader.Fd = input.Fd >= 0 ? input.Fd : open(input.Name, O_RDONLY | O_CLOEXEC);
        if (reader.Fd < 0) {
            group.push_back(InputFailure(Names[i] + ": cannot open: " + std::strerror(errno)));
            continue;
        }
        while (true) {
            std::size_t length = 0;
            const ReadStatus status = ReadBoundedLine(reader, buffer, length);
            if (status == ReadStatus::End) break;
            if (status == ReadStatus::Failed) {
                group.push_back(InputFailure((name ? *name : "standard input") +
                                             ": read error: " + std::strerror(reader.Error)));
                break;
            }
            Item item{ItemKind::Rejected};
            item.Name = name;
            item.Line = reader.LineNumber;
            if (status == ReadStatus::TooLong) {
                item.Text = "line longer than " + std::to_string(MaxLineLength) + " bytes";
            } else {
                ParsedLine parsed = ParseBoardLine(std::string_view(buffer, length));
                if (parsed.Kind == LineKind::Skip) continue;
                if (parsed.Kind == LineKind::Board) {
                    item.Kind = ItemKind::Board;
                    item.Cells = parsed.Cells;
                }
                item.Text = std::move(parsed.Message);
            }
            group.push_back(std::move(item));
            if (group.size() == MaxGroup || !HasBufferedBytes(reader)) Publish(group);
        }
        if (input.Fd < 0) close(reader.Fd);
    }
    Publish(group);
    const std::lock_guard lock(Lock);
    ReadingDone = true;
    WorkWaiting.notify_all();
    Changed.notify_all();
}

// Writes the items at the front of the window as they are done, and solves the waiting
// boards itself when no worker runs, until the window is empty and, unless alone,
// reading has ended. Called with the lock held.
void Batch::WriteFinished(std::unique_lock<std::mutex>& lock) {
    std::vector<Item> ready;
    while (true) {
        while (!Window.empty() && Window.front().Done) {
            ready.push_back(std::move(Window.front()));
            Window.pop_front();
            ++First;
        }
        if (!ready.empty()) {
            Changed.notify_all();
            lock.unlock();
            for (const Item& item : ready) WriteItem(item);
            lock.lock();
            for (const Item& item : ready)
                if (item.Kind == ItemKind::Board || item.Kind == ItemKind::Rejected) ++LinesWritten;
            ready.clear();
        } else if (Window.empty() && (ReadingDone || Alone)) {
            return;
        } else if (Workers.empty() && Refused && Waiting > 0) {
            Item* item = Claim();
            lock.unlock();
            if (!OwnSolver) OwnSolver = Options.MakeSolver();
            SolveItem(*OwnSolver, *item);
            lock.lock();
            item->Done = true;
        } else if (BarEnabled) {
            Changed.wait_for(lock, ProgressInterval);
        } else {
            Changed.wait(lock);
        }
        DrawBar();
    }
}

void Batch::DrawBar() {
    const Clock::time_point now = Clock::now();
    if (!BarEnabled || now - Start < std::chrono::seconds(ProgressDelaySeconds) ||
        now - LastDrawn < ProgressInterval)
        return;
    LastDrawn = now;
    const double seconds = std::chrono::duration<double>(now - Start).count();
    char text[160];
    if (ReadingDone) {
        // With the whole input read, the bar shows the share done.
        const std::string cells = BarCells(static_cast<uint64_t>(LinesWritten),
                                           static_cast<uint64_t>(LinesRead), BarWidth, '#', '-');
        std::snprintf(text, sizeof text, "[%s] boards: %ld done of %ld, %.1f/s", cells.c_str(),
                      LinesWritten, LinesRead, static_cast<double>(LinesWritten) / seconds);
    } else {
        std::snprintf(text, sizeof text, "boards: %ld done of %ld read so far, %.1f/s",
                      LinesWritten, LinesRead, static_cast<double>(LinesWritten) / seconds);
    }
    Bar.Show(text);
}

void Batch::StopOnWriteError() {
    const int error = errno;
    Bar.Wipe();
    errno = error;
    ExitOnWriteError(Err);
}

// Every message names the line, and the input when it has a name.
std::string Place(const Item& item) {
    return item.Name ? *item.Name + ":" + std::to_string(item.Line) + ": "
                     : "line " + std::to_string(item.Line) + ": ";
}

// Writes one finished item: its answer line or its message, and with Echo, the
// line that pairs it with its input.
void Batch::WriteItem(const Item& item) {
    if (item.Kind == ItemKind::InputFailed || item.Kind == ItemKind::Notice) {
        Bar.Wipe();
        std::fprintf(Err, "%s\n", item.Text.c_str());
        if (item.Kind == ItemKind::InputFailed) Counts.InputFailed = true;
        return;
    }
    OutLine.clear();
    if (item.Solved) {
        if (Options.Echo) {
            AppendCells(item.Cells, OutLine);
            OutLine += '\t';
        }
        OutLine += item.Answer;
        OutLine += '\n';
        if (OutShares) Bar.Wipe();
        if (std::fputs(OutLine.c_str(), Out) == EOF) StopOnWriteError();
        if (!item.Cost.empty()) {
            Bar.Wipe();
            std::fprintf(Err, "%s%s\n", Place(item).c_str(), item.Cost.c_str());
        }
        ++Counts.Solved;
        if (Options.OnSolved) Options.OnSolved(item.Cells, item.Text);
    } else {
        std::string message = Place(item) + item.Text;
        Bar.Wipe();
        std::fprintf(Err, "%s\n", message.c_str());
        if (Options.Echo && std::fprintf(Out, "!\t%s\n", message.c_str()) < 0) StopOnWriteError();
        ++Counts.Rejected;
    }
    if (std::ferror(Out) || (Options.FlushEachLine && std::fflush(Out) != 0)) StopOnWriteError();
}

BatchCounts Batch::Run() {
    std::thread reader;
    {
        const std::lock_guard lock(Lock);
        Alone = !StartThread([this] { Read(); }, reader);
    }
    if (Alone) Read();
    // Alone, what is left is the notice of a refused reader when the input holds no line.
    std::unique_lock lock(Lock);
    WriteFinished(lock);
    lock.unlock();
    Bar.Wipe();
    if (reader.joinable()) reader.join();
    for (std::thread& worker : Workers) worker.join();
    return Counts;
}

} // namespace

void ExitOnWriteError(std::FILE* err) {
    std::fprintf(err, "slide15-solve: write error: %s\n", std::strerror(errno));
    std::fflush(err);
    // Threads still reading or solving are not waited for.
    std::_Exit(1);
}

BatchCounts SolveBatch(const std::vector<BatchInput>& inputs, const BatchOptions& options,
                       std::FILE* out, std::FILE* err) {
    return Batch(inputs, options, out, err).Run();
}
