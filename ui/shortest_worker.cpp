// SPDX-License-Identifier: MIT
// The threads behind H and Shift+H: one prepares the solver's tables once, the other
// searches each request with them, or with the quick tables until they are there.
// Before Qt's headers, whose macro slots would rewrite a name in them.
#include "core/processors.h"
#include "optimal/quick_tables.h"
#include "optimal/search.h"
#include "optimal/solver_tables.h"

#include "ui/shortest_worker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <utility>

namespace {

// Lowers the calling thread, and the threads it starts, to the lowest priority (nice 19): a
// table build takes every core it gets for many seconds and must not slow the desktop or the
// search. Not SCHED_IDLE: beside busy programs its threads run so seldom that a close
// waited seconds for them to see the stop.
void RunAtIdlePriority() {
    setpriority(PRIO_PROCESS, 0, 19);
}

std::string RefusedThread(int error) {
    return std::string("the system refused a thread (") + std::strerror(error) + ")";
}

} // namespace

ShortestWorker::ShortestWorker(QObject* parent, ThreadStarter start)
    : QObject(parent), Tables(std::make_unique<SolverTables>()),
      Quick(std::make_unique<QuickTables>()), Start(std::move(start)) {}

ShortestWorker::~ShortestWorker() {
    // No answer is wanted any more; the threads stop within a fraction of a second.
    disconnect();
    {
        const std::lock_guard<std::mutex> hold(Guard);
        Quit = true;
        Waiting = 0;
    }
    StopSearch();
    Closing = true;
    Wake.notify_all();
    if (Runner.joinable()) Runner.join();
    if (Preparer.joinable()) Preparer.join();
}

void ShortestWorker::Search(int32_t request, const Board& cells) {
    {
        const std::lock_guard<std::mutex> hold(Guard);
        Waiting = request;
        WaitingCells = cells;
        StopSearch();
    }
    Wake.notify_all();
    if (Runner.joinable()) return;
    if (const int refusal = TryStartThread(
            Start, [this] { Run(); }, Runner);
        refusal != 0) {
        Cancel();
        // Told from the event loop, as any answer is, not inside the caller's own handler.
        const QString error = QString::fromStdString(RefusedThread(refusal));
        QMetaObject::invokeMethod(
            this, [this, request, error] { emit failed(request, error); }, Qt::QueuedConnection);
    }
}

void ShortestWorker::Cancel() {
    const std::lock_guard<std::mutex> hold(Guard);
    Waiting = 0;
    StopSearch();
}

void ShortestWorker::Prepare() {
    std::string folder, error;
    bool ready = false;
    if (DefaultTableFolder(folder, error)) {
        // Anything the preparation has to say (a build, a damaged file, a wait for another
        // process) means the tables will not come in a moment.
        const auto slow = [this] {
            const std::lock_guard<std::mutex> hold(Guard);
            if (State == Preparing::Reading) State = Preparing::Building;
            Wake.notify_all();
        };
        TableReport report;
        report.Notice = [&slow](const std::string&) { slow(); };
        report.Progress = [&slow](const TableBuild& build) {
            if (build.Stage != BuildStage::Started) return;
            // The build's threads inherit the idle priority; reading the files ran at the
            // normal one.
            RunAtIdlePriority();
            slow();
        };
        ready = Tables->Prepare(folder, UsableProcessors(), report, error, &Closing);
    }
    const std::lock_guard<std::mutex> hold(Guard);
    State = Preparing::Ended;
    PrepareError = ready ? "" : error;
    if (ready) QuickStop = true;
    Wake.notify_all();
}

bool ShortestWorker::StartPreparing(std::string& error) {
    {
        const std::lock_guard<std::mutex> hold(Guard);
        if (State != Preparing::NotStarted) return true;
        State = Preparing::Reading;
    }
    // An earlier preparation that failed has ended.
    if (Preparer.joinable()) Preparer.join();
    const int refusal = TryStartThread(
        Start, [this] { Prepare(); }, Preparer);
    if (refusal == 0) return true;
    const std::lock_guard<std::mutex> hold(Guard);
    State = Preparing::NotStarted;
    error = RefusedThread(refusal);
    return false;
}

bool ShortestWorker::Answer(const Board& cells, std::string& letters, std::string& error) {
    if (!StartPreparing(error)) return false;
    Preparing state;
    {
        std::unique_lock<std::mutex> hold(Guard);
        Wake.wait(hold, [this] { return Quit || State != Preparing::Reading; });
        if (Quit) return false;
        state = State;
        if (state == Preparing::Ended && !Tables->Ready()) {
            error = PrepareError;
            // While the quick tables are held, they go on answering; without them the next
            // request tries the solver's tables again.
            if (!Quick->Ready()) {
                State = Preparing::NotStarted;
                return false;
            }
            if (!PrepareErrorTold) std::fprintf(stderr, "slide15: %s\n", PrepareError.c_str());
            PrepareErrorTold = true;
            error.clear();
        }
    }
    // Half the cores at most, so that the desktop and the game stay quick meanwhile.
    const int threads = std::max(1, UsableProcessors() / 2);
    if (state != Preparing::Ended || !Tables->Ready()) {
        if (!Quick->Ready() && !Quick->Build(UsableProcessors(), &Closing)) {
            if (!Closing) error = "not enough memory for the quick tables";
            return false;
        }
        // The solver's tables, once ready, stop the search with the quick ones and take over:
        // the same answer, found sooner.
        if (SolveOptimal(*Quick, cells, letters, nullptr, &QuickStop, threads)) return true;
        if (Stop || !SolverTablesReady()) {
            if (!Stop) error = "the search found no solution";
            return false;
        }
    }
    const bool found = SolveOptimal(*Tables, cells, letters, nullptr, &Stop, threads);
    if (!Tables->Intact()) {
        error = "a table file was cut short while in use: its answers cannot be trusted";
        return false;
    }
    if (!found && !Stop) error = "the search found no solution";
    return found;
}

void ShortestWorker::StopSearch() {
    Stop = true;
    QuickStop = true;
}

bool ShortestWorker::SolverTablesReady() {
    const std::lock_guard<std::mutex> hold(Guard);
    return State == Preparing::Ended && Tables->Ready();
}

void ShortestWorker::Run() {
    while (true) {
        int32_t request = 0;
        Board cells;
        {
            std::unique_lock<std::mutex> hold(Guard);
            Wake.wait(hold, [this] { return Quit || Waiting != 0; });
            if (Quit) return;
            request = Waiting;
            cells = WaitingCells;
            Waiting = 0;
            Stop = false;
            QuickStop = false;
        }
        std::string letters, error;
        if (Answer(cells, letters, error))
            emit found(request, QString::fromStdString(letters));
        else if (!error.empty())
            emit failed(request, QString::fromStdString(error));
    }
}
