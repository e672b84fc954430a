// SPDX-License-Identifier: MIT
// The batch: a reader thread hands lines over in groups, workers solve the boards, and the
// calling thread writes answers and messages in input order, with the progress bar.
#include "tools/solve_batch.h"

#include "core/history.h"
#include "solver/solve.h"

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
#include <sched.h>
#include <string_view>
#include <thread>
#include <unistd.h>

bool SolveCells(History& history, Solver& solver, const BoardCells& cells, std::string& letters) {
    // Each board is solved as a game of its own, starting at board 0.
    history.StartAt(0, cells);
    letters.clear();
    if (!solver.Solve(history)) return false;
    return MovesToLetters(history, 0, history.Turn(), letters);
}

bool SolveOnThisThread(const BoardCells& cells, std::string& letters) {
    thread_local const std::unique_ptr<History> history = std::make_unique<History>();
    thread_local Solver solver;
    return SolveCells(*history, solver, cells, letters);
}

namespace {

// Lines read ahead of the output at most, so that a huge input needs bounded memory.
constexpr std::size_t MaxAhead = 65536;

using Clock = std::chrono::steady_clock;

// How often the progress bar is redrawn.
constexpr auto ProgressInterval = std::chrono::milliseconds(200);

// Width of the bar itself, in characters.
constexpr int BarWidth = 30;

enum class ItemKind : uint8_t { Board, Rejected, Notice };

// One line of input on its way to the output, or a message about a whole input.
struct Item {
    ItemKind Kind;
    // Done when the item may be written; a board is done once a worker solved it.
    bool Done;
    bool Solved;
    BoardCells Cells;
    // The escaped name of the input, or null; and the line's number in it.
    const std::string* Name;
    long Line;
    // The letters of a solved board; otherwise the message, which for a Notice
    // names its input already.
    std::string Text;
    // A solved board's answer in the chosen format.
    std::string Answer;
};

struct Batch {
    const BatchOptions& Options;
    std::mutex Lock;
    // A board waits in Unsolved, or reading has ended.
    std::condition_variable WorkReady;
    // The front of Window is done, or reading has ended.
    std::condition_variable FrontDone;
    // Window has room again.
    std::condition_variable SpaceFree;
    // Items read and not yet written, in input order; deque keeps references
    // to its items valid while others are added or removed at the ends.
    std::deque<Item> Window;
    // Boards of Window that no worker has taken yet, in input order.
    std::deque<Item*> Unsolved;
    bool ReadingDone = false;
    int IdleWorkers = 0;
    // Started by the reader as boards arrive, joined once the reader has ended.
    std::vector<std::thread> Workers;
    // Board lines, rejected ones included, read and written so far.
    long LinesRead = 0;
    long LinesWritten = 0;
};

// Boards a worker takes at once at most: taking several at a time saves waking
// threads for every board when boards are quick to solve.
constexpr std::size_t MaxTaken = 64;

void Work(Batch& batch) {
    const BatchOptions& options = batch.Options;
    std::string letters;
    Item* taken[MaxTaken];
    std::unique_lock lock(batch.Lock);
    while (true) {
        ++batch.IdleWorkers;
        batch.WorkReady.wait(lock, [&] { return !batch.Unsolved.empty() || batch.ReadingDone; });
        --batch.IdleWorkers;
        if (batch.Unsolved.empty()) return;
        // An even share of the waiting boards, so that the other workers get some too.
        const std::size_t jobs = static_cast<std::size_t>(options.Jobs);
        const std::size_t share = (batch.Unsolved.size() + jobs - 1) / jobs;
        const std::size_t count = std::min(share, MaxTaken);
        for (std::size_t i = 0; i < count; ++i) {
            taken[i] = batch.Unsolved.front();
            batch.Unsolved.pop_front();
        }
        lock.unlock();

        // The items are this worker's alone until they are marked done.
        for (std::size_t i = 0; i < count; ++i) {
            Item& item = *taken[i];
            item.Solved = options.Solver(item.Cells, letters) &&
                          AppendAnswer(options.Format, item.Cells, letters, item.Answer);
            item.Text = item.Solved ? letters : "the solver could not solve this board";
        }
        lock.lock();
        for (std::size_t i = 0; i < count; ++i) taken[i]->Done = true;
        if (taken[0] == &batch.Window.front()) batch.FrontDone.notify_one();
    }
}

// Lines the reader gathers before handing them over together; it hands over
// fewer when the next line would have to wait for input.
constexpr std::size_t MaxGroup = 64;

// Moves a group of items to the window, waiting for room; the boards go to the
// workers, and a new worker starts when every started one is busy and the jobs
// allow one more.
void Publish(Batch& batch, std::vector<Item>& group) {
    if (group.empty()) return;
    std::unique_lock lock(batch.Lock);
    batch.SpaceFree.wait(lock, [&] { return batch.Window.size() + group.size() <= MaxAhead; });
    for (Item& item : group) {
        batch.Window.push_back(std::move(item));
        Item& pushed = batch.Window.back();
        if (pushed.Kind != ItemKind::Notice) ++batch.LinesRead;
        if (pushed.Kind == ItemKind::Board)
            batch.Unsolved.push_back(&pushed);
        else
            pushed.Done = true;
    }
    group.clear();
    if (batch.Window.front().Done) batch.FrontDone.notify_one();

    const int unsolved = static_cast<int>(batch.Unsolved.size());
    if (batch.IdleWorkers < unsolved && static_cast<int>(batch.Workers.size()) < batch.Options.Jobs)
        batch.Workers.emplace_back(Work, std::ref(batch));
    for (int i = 0; i < std::min(batch.IdleWorkers, unsolved); ++i) batch.WorkReady.notify_one();
}

Item Notice(std::string text) {
    return Item{ItemKind::Notice, false, false, {}, nullptr, 0, std::move(text), {}};
}

void Read(Batch& batch, const std::vector<BatchInput>& inputs,
          const std::vector<std::string>& names) {
    char buffer[MaxLineLength + 1];
    std::vector<Item> group;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Opening may wait, for a named pipe for instance: what was read goes first.
        Publish(batch, group);
        const BatchInput& input = inputs[i];
        const std::string* name = input.Name ? &names[i] : nullptr;
        LineReader reader;
        reader.Fd = input.Fd >= 0 ? input.Fd : open(input.Name, O_RDONLY | O_CLOEXEC);
        if (reader.Fd < 0) {
            group.push_back(Notice(names[i] + ": cannot open: " + std::strerror(errno)));
            continue;
        }
        while (true) {
            std::size_t length = 0;
            const ReadStatus status = ReadBoundedLine(reader, buffer, length);
            if (status == ReadStatus::End) break;
            if (status == ReadStatus::Failed) {
                group.push_back(Notice((name ? *name : "standard input") +
                                       ": read error: " + std::strerror(reader.Error)));
                break;
            }
            Item item{ItemKind::Rejected, false, false, {}, name, reader.LineNumber, {}, {}};
            if (status == ReadStatus::TooLong) {
                item.Text = "line longer than " + std::to_string(MaxLineLength) + " bytes";
            } else {
                ParsedLine parsed = ParseBoardLine(std::string_view(buffer, length));
                if (parsed.Kind == LineKind::Board) {
                    item.Kind = ItemKind::Board;
                    item.Cells = parsed.Cells;
                }
                item.Text = std::move(parsed.Message);
                if (parsed.Kind == LineKind::Skip) continue;
            }
            group.push_back(std::move(item));
            if (group.size() == MaxGroup || !HasBufferedBytes(reader)) Publish(batch, group);
        }
        if (input.Fd < 0) close(reader.Fd);
    }
    Publish(batch, group);
    const std::lock_guard lock(batch.Lock);
    batch.ReadingDone = true;
    batch.WorkReady.notify_all();
    batch.FrontDone.notify_one();
}

// The progress bar on the error stream: drawn over itself with carriage returns,
// and wiped before any other text goes to the terminal.
struct ProgressBar {
    bool Enabled;
    // Standard output shares the terminal, so answers wipe the bar too.
    bool OutShares;
    Clock::time_point Start;
    Clock::time_point LastDrawn;
    std::size_t DrawnLength = 0;
};

void WipeBar(ProgressBar& bar, std::FILE* err) {
    if (bar.DrawnLength == 0) return;
    std::fprintf(err, "\r%*s\r", static_cast<int>(bar.DrawnLength), "");
    bar.DrawnLength = 0;
}

void DrawBar(ProgressBar& bar, std::FILE* err, long written, long read, bool readingDone) {
    const Clock::time_point now = Clock::now();
    if (!bar.Enabled || now - bar.Start < std::chrono::seconds(ProgressDelaySeconds) ||
        now - bar.LastDrawn < ProgressInterval)
        return;
    bar.LastDrawn = now;
    const double seconds = std::chrono::duration<double>(now - bar.Start).count();
    char text[160];
    int length;
    if (readingDone) {
        // With the whole input read, the bar shows the share done.
        const int filled = read > 0 ? static_cast<int>(BarWidth * written / read) : BarWidth;
        char cells[BarWidth + 1];
        for (int i = 0; i < BarWidth; ++i) cells[i] = i < filled ? '#' : '-';
        cells[BarWidth] = '\0';
        length = std::snprintf(text, sizeof text, "[%s] boards: %ld done of %ld, %.1f/s", cells,
                               written, read, written / seconds);
    } else {
        length = std::snprintf(text, sizeof text, "boards: %ld done of %ld read so far, %.1f/s",
                               written, read, written / seconds);
    }
    // Spaces cover what is left of a longer previous drawing.
    const int cover = std::max(0, static_cast<int>(bar.DrawnLength) - length);
    std::fprintf(err, "\r%s%*s", text, cover, "");
    std::fflush(err);
    bar.DrawnLength = static_cast<std::size_t>(length + cover);
}

[[noreturn]] void StopOnWriteError(ProgressBar& bar, std::FILE* err) {
    const int error = errno;
    WipeBar(bar, err);
    errno = error;
    ExitOnWriteError(err);
}

// Writes one finished item: its answer line or its message, and with Echo, the
// line that pairs it with its input.
void WriteItem(const Item& item, const BatchOptions& options, ProgressBar& bar, std::FILE* out,
               std::FILE* err, BatchCounts& counts, std::string& line) {
    if (item.Kind == ItemKind::Notice) {
        WipeBar(bar, err);
        std::fprintf(err, "%s\n", item.Text.c_str());
        counts.InputFailed = true;
        return;
    }
    line.clear();
    if (item.Solved) {
        if (options.Echo) {
            AppendCells(item.Cells, line);
            line += '\t';
        }
        line += item.Answer;
        line += '\n';
        if (bar.OutShares) WipeBar(bar, err);
        if (std::fputs(line.c_str(), out) == EOF) StopOnWriteError(bar, err);
        ++counts.Solved;
        if (options.OnSolved) options.OnSolved(item.Cells, item.Text);
    } else {
        // Every message names the line, and the input when it has a name.
        std::string message = item.Name ? *item.Name + ":" + std::to_string(item.Line) + ": "
                                        : "line " + std::to_string(item.Line) + ": ";
        message += item.Text;
        WipeBar(bar, err);
        std::fprintf(err, "%s\n", message.c_str());
        if (options.Echo && std::fprintf(out, "!\t%s\n", message.c_str()) < 0)
            StopOnWriteError(bar, err);
        ++counts.Rejected;
    }
    if (std::ferror(out) || (options.FlushEachLine && std::fflush(out) != 0))
        StopOnWriteError(bar, err);
}

} // namespace

int AvailableCpus() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
}

void ExitOnWriteError(std::FILE* err) {
    std::fprintf(err, "slide15-solve: write error: %s\n", std::strerror(errno));
    std::fflush(err);
    // Threads still reading or solving are not waited for.
    std::_Exit(1);
}

BatchCounts SolveBatch(const std::vector<BatchInput>& inputs, const BatchOptions& options,
                       std::FILE* out, std::FILE* err) {
    std::vector<std::string> names;
    for (const BatchInput& input : inputs) names.push_back(input.Name ? Escaped(input.Name) : "");

    Batch batch{options, {}, {}, {}, {}, {}, {}, false, 0, {}, 0, 0};
    ProgressBar bar{options.Progress, options.Progress && isatty(fileno(out)) == 1, Clock::now(),
                    Clock::now(), 0};
    BatchCounts counts{0, 0, false};
    std::string line;
    std::thread reader(Read, std::ref(batch), std::cref(inputs), std::cref(names));

    // This thread writes: each item in input order, as soon as it and all before it
    // are done; all that are done at once are taken together.
    std::vector<Item> ready;
    std::unique_lock lock(batch.Lock);
    while (true) {
        while (!batch.Window.empty() && batch.Window.front().Done) {
            ready.push_back(std::move(batch.Window.front()));
            batch.Window.pop_front();
        }
        if (!ready.empty()) {
            batch.SpaceFree.notify_one();
            lock.unlock();
            for (const Item& item : ready) WriteItem(item, options, bar, out, err, counts, line);
            lock.lock();
            for (const Item& item : ready)
                if (item.Kind != ItemKind::Notice) ++batch.LinesWritten;
            ready.clear();
        } else if (batch.ReadingDone && batch.Window.empty()) {
            break;
        } else if (bar.Enabled) {
            batch.FrontDone.wait_for(lock, ProgressInterval);
        } else {
            batch.FrontDone.wait(lock);
        }
        DrawBar(bar, err, batch.LinesWritten, batch.LinesRead, batch.ReadingDone);
    }
    lock.unlock();
    WipeBar(bar, err);

    reader.join();
    for (std::thread& worker : batch.Workers) worker.join();
    return counts;
}
