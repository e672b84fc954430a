// SPDX-License-Identifier: MIT
// The batch: a reader thread puts the lines into a window in input order, workers claim
// its boards one at a time, and the calling thread writes the answers and messages in
// input order, with the progress bar. Memory that runs out in a worker costs that worker
// only, its boards going back to the others; in reading or writing, or in the writer's
// own solving once no worker is left, it stops the batch at the first line unanswered.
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
#include <new>
#include <string_view>
#include <unistd.h>

bool SolveCells(History& history, Solver& solver, const Board& cells, std::string& letters) {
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
    bool Solve(const Board& cells, std::string& letters) override {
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

// Unanswered: a board whose solving ran out of memory with no worker left to try it.
enum class ItemKind : uint8_t { Board, Rejected, InputFailed, Notice, Unanswered };

// A line of an input by the input's escaped name and its number; 0 for the input itself.
struct LinePlace {
    const std::string* Name = nullptr;
    long Line = 0;
};

// One line of input on its way to the output, or a message about a whole input or the batch.
struct Item {
    explicit Item(ItemKind kind) : Kind(kind) {}

    ItemKind Kind;
    // Done when the item may be written; a board is done once it is solved.
    bool Done = false;
    // A board a worker holds, to solve it or give it back.
    bool Claimed = false;
    bool Solved = false;
    Board Cells{};
    // Where the line, or the input of a message about a whole input, stands.
    LinePlace Place;
    // The letters of a solved board; otherwise the message, which for a whole input or
    // the batch is the whole line.
    std::string Text;
    // A solved board's answer in the chosen format.
    std::string Answer;
    // What solving it cost, from the solver's Cost.
    std::string Cost;
    // Its place in input order, counting every item of the window.
    long Order = 0;
};

class Batch {
public:
    Batch(const std::vector<BatchInput>& inputs, const BatchOptions& options, std::FILE* out,
          std::FILE* err);
    BatchCounts Run();

private:
    void Read();
    void ReadInputs(std::vector<Item>& group, LinePlace& at);
    void Publish(std::vector<Item>& group);
    void StartWorkers();
    bool StartThread(std::function<void()> work, std::thread& thread);
    void NoteRefusal(int error);
    Item* Claim();
    void Work();
    void GiveBack(Item* const* items, long count);
    bool SolveItem(BoardSolver& solver, Item& item);
    void SolveOnWriter(std::unique_lock<std::mutex>& lock);
    void WriteFinished(std::unique_lock<std::mutex>& lock);
    void WriteItem(const Item& item);
    void DrawBar();
    [[noreturn]] void StopOnWriteError();
    [[noreturn]] void StopOutOfMemory(LinePlace first);

    const std::vector<BatchInput>& Inputs;
    const BatchOptions& Options;
    std::FILE* Out;
    std::FILE* Err;
    // The escaped names of the inputs.
    std::vector<std::string> Names;

    std::mutex Lock;
    // A board waits to be claimed, or reading has ended: for the workers.
    std::condition_variable WorkWaiting;
    // The front of Window is done, Window has room again, reading has ended or a worker
    // has: for the writer and the reader.
    std::condition_variable Changed;
    // Items read and not yet written, in input order; deque keeps references to its
    // items valid while others are added or removed at the ends.
    std::deque<Item> Window;
    // The input order number of Window's front, and of the first item no worker has
    // looked at yet (moved back to a board given back).
    long First = 0;
    long NextClaim = 0;
    // Boards of Window not yet claimed, and workers solving boards they claimed.
    long Waiting = 0;
    long Busy = 0;
    bool ReadingDone = false;
    // Memory ran out while reading: the lines from ReadStop on were not put in the window.
    bool ReadStopped = false;
    LinePlace ReadStop;
    // The system refused a thread, or a worker ran out of memory: no more are started.
    bool Refused = false;
    // The threads the last notice of a refusal said were solving, or 0 before one.
    long NotedSolving = 0;
    // Without a reader thread the calling thread reads, solves and writes in turn.
    bool Alone = false;
    // Started by the reader as boards wait; joined once the reader has ended. Room for
    // every job is kept from the start, so that adding a started thread cannot fail.
    std::vector<std::thread> Workers;
    // Workers still running: a worker ends when reading has ended and no board is left to
    // claim, or for want of memory.
    long LiveWorkers = 0;
    // The calling thread's solver, when no worker is left.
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
    for (const BatchInput& input : inputs)
        Names.push_back(input.Name ? Escaped(input.Name) : "standard input");
    Workers.reserve(static_cast<std::size_t>(std::max(options.Jobs, 1)));
}

// Starts a thread for work; false, after a notice in the window, when the system refuses
// it or memory for it runs out. Called with the lock held.
bool Batch::StartThread(std::function<void()> work, std::thread& thread) {
    const int error = TryStartThread(Options.StartThread, std::move(work), thread);
    if (error != 0) NoteRefusal(error);
    return error == 0;
}

// Starts no more threads, and says so in the window, after the lines read so far. Called
// with the lock held.
void Batch::NoteRefusal(int error) {
    Refused = true;
    const long solving = std::max(LiveWorkers, 1L);
    // Another worker lost leaves as many solving as the notice before said: nothing new.
    if (solving == NotedSolving) return;
    NotedSolving = solving;
    try {
        Item notice{ItemKind::Notice};
        notice.Done = true;
        notice.Text = std::string("slide15-solve: cannot start a thread (") + std::strerror(error) +
                      "); solving on " + std::to_string(solving) +
                      (solving == 1 ? " thread" : " threads");
        Window.push_back(std::move(notice));
    } catch (const std::bad_alloc&) {
        // Too little memory for the line itself: the batch goes on as it would have said.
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
        ++LiveWorkers;
    }
}

// The next board no one has claimed, now claimed, or null. Called with the lock held.
Item* Batch::Claim() {
    for (NextClaim = std::max(NextClaim, First);
         NextClaim < First + static_cast<long>(Window.size());) {
        Item& item = Window[static_cast<std::size_t>(NextClaim - First)];
        ++NextClaim;
        if (item.Kind == ItemKind::Board && !item.Claimed) {
            item.Claimed = true;
            --Waiting;
            return &item;
        }
    }
    return nullptr;
}

// Puts claimed boards back for others to claim. Called with the lock held.
void Batch::GiveBack(Item* const* items, long count) {
    for (long i = 0; i < count; ++i) {
        items[i]->Claimed = false;
        ++Waiting;
        NextClaim = std::min(NextClaim, items[i]->Order);
    }
}

// Solves a claimed board; false, leaving it as it was, when memory for it runs out.
bool Batch::SolveItem(BoardSolver& solver, Item& item) {
    try {
        std::string letters, answer;
        const bool solved = solver.Solve(item.Cells, letters) &&
                            AppendAnswer(Options.Format, item.Cells, letters, answer);
        std::string text = solved ? std::move(letters) : "the solver could not solve this board";
        std::string cost = solved ? solver.Cost() : std::string();
        item.Solved = solved;
        item.Text = std::move(text);
        item.Answer = std::move(answer);
        item.Cost = std::move(cost);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Boards a worker claims at once at most: claiming several when many wait spares the
// writer a wake-up per board when boards are quick to solve.
constexpr long MaxClaimed = 64;

void Batch::Work() {
    std::unique_ptr<BoardSolver> solver;
    std::unique_lock lock(Lock, std::defer_lock);
    try {
        solver = Options.MakeSolver();
    } catch (const std::bad_alloc&) {
        // As though this thread had been refused: the others, or the writer, go on.
        lock.lock();
        --LiveWorkers;
        NoteRefusal(ENOMEM);
        Changed.notify_all();
        return;
    }
    Item* claimed[MaxClaimed];
    lock.lock();
    while (true) {
        WorkWaiting.wait(lock, [this] { return Waiting > 0 || ReadingDone; });
        // A share small enough that the other workers get some too, and one board at a
        // time once few wait, so that hard boards spread over all workers.
        const long share = std::clamp<long>(Waiting / (2L * Options.Jobs), 1, MaxClaimed);
        long count = 0;
        for (Item* item; count < share && (item = Claim()) != nullptr;) claimed[count++] = item;
        if (count == 0) {
            --LiveWorkers;
            Changed.notify_all();
            return;
        }
        // The items are this worker's alone until they are marked done or given back.
        ++Busy;
        // The jobs no other board waits for help with these.
        solver->OfferThreads(static_cast<int>(std::max<long>(1, Options.Jobs / (Busy + Waiting))));
        lock.unlock();
        long solved = 0;
        while (solved < count && SolveItem(*solver, *claimed[solved])) ++solved;
        lock.lock();
        --Busy;
        for (long i = 0; i < solved; ++i) claimed[i]->Done = true;
        if (solved < count) {
            // Out of memory: as though this thread had been refused, the others go on
            // with the boards it had left.
            GiveBack(claimed + solved, count - solved);
            --LiveWorkers;
            NoteRefusal(ENOMEM);
            WorkWaiting.notify_all();
            Changed.notify_all();
            return;
        }
        if (claimed[0] == &Window.front()) Changed.notify_all();
    }
}

// Moves a group of items to the window, waiting for room, and starts the workers the
// waiting boards need; alone, solves and writes them.
void Batch::Publish(std::vector<Item>& group) {
    if (group.empty()) return;
    std::unique_lock lock(Lock);
    Changed.wait(lock, [&] { return Window.size() + group.size() <= MaxAhead; });
    std::size_t moved = 0;
    try {
        for (; moved < group.size(); ++moved) {
            // Should the window find no room, the item stays in the group, unmoved.
            group[moved].Order = First + static_cast<long>(Window.size());
            Window.push_back(std::move(group[moved]));
            Item& item = Window.back();
            if (item.Kind == ItemKind::Board)
                ++Waiting;
            else
                item.Done = true;
            if (item.Kind == ItemKind::Board || item.Kind == ItemKind::Rejected) ++LinesRead;
        }
    } catch (const std::bad_alloc&) {
        group.erase(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(moved));
        throw;
    }
    group.clear();
    StartWorkers();
    WorkWaiting.notify_all();
    Changed.notify_all();
    if (Alone) WriteFinished(lock);
}

Item InputFailure(LinePlace place, const char* what, int error) {
    Item item{ItemKind::InputFailed};
    item.Place = place;
    item.Text = *place.Name + what + std::strerror(error);
    return item;
}

// Closes a file descriptor when it goes out of scope.
struct ClosedAtEnd {
    int Fd;
    ~ClosedAtEnd() {
        if (Fd >= 0) close(Fd);
    }
};

void Batch::Read() {
    std::vector<Item> group;
    // The first line not yet in the group, nor in the window.
    LinePlace at;
    try {
        ReadInputs(group, at);
    } catch (const std::bad_alloc&) {
        const std::lock_guard lock(Lock);
        ReadStopped = true;
        ReadStop = group.empty() ? at : group.front().Place;
    }
    const std::lock_guard lock(Lock);
    ReadingDone = true;
    WorkWaiting.notify_all();
    Changed.notify_all();
}

// Reads every input, keeping at on the line being read.
void Batch::ReadInputs(std::vector<Item>& group, LinePlace& at) {
    char buffer[MaxLineLength + 1];
    for (std::size_t i = 0; i < Inputs.size(); ++i) {
        // Opening may wait, for a named pipe for instance: what was read goes first.
        Publish(group);
        const BatchInput& input = Inputs[i];
        at = {&Names[i], 0};
        const ClosedAtEnd opened{input.Fd >= 0 ? -1 : open(input.Name, O_RDONLY | O_CLOEXEC)};
        if (input.Fd < 0 && opened.Fd < 0) {
            group.push_back(InputFailure(at, ": cannot open: ", errno));
            continue;
        }
        LineReader reader;
        reader.Fd = input.Fd >= 0 ? input.Fd : opened.Fd;
        while (true) {
            std::size_t length = 0;
            const ReadStatus status = ReadBoundedLine(reader, buffer, length);
            if (status == ReadStatus::End) break;
            if (status == ReadStatus::Failed) {
                group.push_back(InputFailure(at, ": read error: ", reader.Error));
                break;
            }
            at.Line = reader.LineNumber;
            Item item{ItemKind::Rejected};
            item.Place = at;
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
    }
    Publish(group);
}

// Solves the next waiting board on the writing thread, as no worker is left to; without
// the memory for it, the board is left unanswered, which stops the batch there. Called
// with the lock held.
void Batch::SolveOnWriter(std::unique_lock<std::mutex>& lock) {
    Item* item = Claim();
    lock.unlock();
    bool solved = false;
    try {
        if (!OwnSolver) OwnSolver = Options.MakeSolver();
        solved = SolveItem(*OwnSolver, *item);
    } catch (const std::bad_alloc&) {
    }
    if (!solved) item->Kind = ItemKind::Unanswered;
    lock.lock();
    item->Done = true;
}

// Items written between two takings of the lock at most.
constexpr std::size_t MaxWrittenAtOnce = 64;

// Writes the items at the front of the window as they are done, and solves the waiting
// boards itself when no worker runs, until the window is empty, every worker has ended
// and, unless alone, reading has ended. Called with the lock held.
void Batch::WriteFinished(std::unique_lock<std::mutex>& lock) {
    while (true) {
        // Done items are left alone by the others, and the reader adds only at the back,
        // which keeps them where they are: they are written without the lock.
        const Item* ready[MaxWrittenAtOnce];
        std::size_t count = 0;
        for (; count < MaxWrittenAtOnce && count < Window.size() && Window[count].Done; ++count)
            ready[count] = &Window[count];
        if (count > 0) {
            lock.unlock();
            for (std::size_t i = 0; i < count; ++i) WriteItem(*ready[i]);
            lock.lock();
            for (std::size_t i = 0; i < count; ++i) {
                const ItemKind kind = Window.front().Kind;
                if (kind == ItemKind::Board || kind == ItemKind::Rejected) ++LinesWritten;
                Window.pop_front();
                ++First;
            }
            Changed.notify_all();
        } else if (Window.empty() && ReadStopped) {
            StopOutOfMemory(ReadStop);
        } else if (Window.empty() && LiveWorkers == 0 && (ReadingDone || Alone)) {
            // A worker still running may yet add a notice of its end.
            return;
        } else if (LiveWorkers == 0 && (Refused || ReadingDone) && Waiting > 0) {
            SolveOnWriter(lock);
        } else if (BarEnabled) {
            Changed.wait_for(lock, ProgressInterval);
        } else {
            Changed.wait(lock);
        }
        DrawBar();
    }
}

void Batch::DrawBar() try {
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
} catch (const std::bad_alloc&) {
    // The bar waits for the next time round.
}

void Batch::StopOnWriteError() {
    const int error = errno;
    Bar.Wipe();
    errno = error;
    ExitOnWriteError(Err);
}

void Batch::StopOutOfMemory(LinePlace first) {
    Bar.Wipe();
    if (std::fflush(Out) != 0) StopOnWriteError();
    if (first.Line > 0)
        std::fprintf(Err,
                     "slide15-solve: out of memory: stopped at %s:%ld, the first line not "
                     "answered\n",
                     first.Name->c_str(), first.Line);
    else
        std::fprintf(Err,
                     "slide15-solve: out of memory: stopped at %s, the first input not "
                     "read\n",
                     first.Name->c_str());
    std::fflush(Err);
    // Threads still reading or solving are not waited for.
    std::_Exit(1);
}

// Writes one finished item: its answer line or its message, and with Echo, the line that
// pairs it with its input; every message about a line starts with its input and number.
// What it needs of memory it takes before it writes, so that without it the item is left
// unwritten, the first unanswered.
void Batch::WriteItem(const Item& item) {
    if (item.Kind == ItemKind::Unanswered) StopOutOfMemory(item.Place);
    if (item.Kind == ItemKind::InputFailed || item.Kind == ItemKind::Notice) {
        Bar.Wipe();
        std::fprintf(Err, "%s\n", item.Text.c_str());
        if (item.Kind == ItemKind::InputFailed) Counts.InputFailed = true;
        return;
    }
    const char* name = item.Place.Name->c_str();
    if (item.Solved) {
        try {
            OutLine.clear();
            if (Options.Echo) {
                AppendCells(item.Cells, OutLine);
                OutLine += '\t';
            }
            OutLine += item.Answer;
            OutLine += '\n';
        } catch (const std::bad_alloc&) {
            StopOutOfMemory(item.Place);
        }
        if (OutShares) Bar.Wipe();
        if (std::fputs(OutLine.c_str(), Out) == EOF) StopOnWriteError();
        if (!item.Cost.empty()) {
            Bar.Wipe();
            std::fprintf(Err, "%s:%ld: %s\n", name, item.Place.Line, item.Cost.c_str());
        }
        ++Counts.Solved;
        if (Options.OnSolved) Options.OnSolved(item.Cells, item.Text);
    } else {
        const char* text = item.Text.c_str();
        Bar.Wipe();
        std::fprintf(Err, "%s:%ld: %s\n", name, item.Place.Line, text);
        if (Options.Echo && std::fprintf(Out, "!\t%s:%ld: %s\n", name, item.Place.Line, text) < 0)
            StopOnWriteError();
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
