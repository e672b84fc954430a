// SPDX-License-Identifier: MIT
// The thread behind H and Shift+H: the tables read or built once, then one search a request.
// Before Qt's headers, whose macro slots would rewrite a name in them.
#include "core/processors.h"
#include "optimal/search.h"
#include "optimal/solver_tables.h"

#include "ui/shortest_worker.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace {

// Lowers the calling thread, and the threads it starts, to the idle priority: a table build
// takes every core it gets for a minute and must not slow the desktop.
void RunAtIdlePriority() {
    const sched_param idle{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle) != 0)
        setpriority(PRIO_PROCESS, 0, 19);
}

} // namespace

ShortestWorker::ShortestWorker(QObject* parent)
    : QObject(parent), Tables(std::make_unique<SolverTables>()) {}

ShortestWorker::~ShortestWorker() {
    if (!Runner.joinable()) return;
    {
        const std::lock_guard<std::mutex> hold(Guard);
        Quit = true;
        Waiting = 0;
    }
    Stop = true;
    Wake.notify_one();
    if (Building) {
        std::fputs("slide15: the table build stops unfinished\n", stderr);
        // The build is not waited for: its half-written file goes, and the process ends.
        RemoveTableBeingWritten();
        std::fflush(stderr);
        std::_Exit(0);
    }
    Runner.join();
}

void ShortestWorker::Search(int32_t request, const BoardCells& cells) {
    {
        const std::lock_guard<std::mutex> hold(Guard);
        Waiting = request;
        WaitingCells = cells;
        Stop = true;
    }
    Wake.notify_one();
    if (!Runner.joinable()) Runner = std::thread(&ShortestWorker::Run, this);
}

void ShortestWorker::Cancel() {
    const std::lock_guard<std::mutex> hold(Guard);
    Waiting = 0;
    Stop = true;
}

bool ShortestWorker::PrepareTables(std::string& error) {
    if (Tables->Ready()) return true;
    std::string folder;
    if (!DefaultTableFolder(folder, error)) return false;
    TableReport report;
    report.Notice = [](const std::string&) {};
    report.Progress = [this](const TableBuild& build) {
        if (build.Stage == BuildStage::Started && !Building.exchange(true)) emit building(true);
    };
    // In a thread of its own, whose idle priority the build's threads inherit; the searches
    // run at the normal one.
    bool ready = false;
    std::thread prepare([&] {
        RunAtIdlePriority();
        const int threads = UsableProcessors();
        ready = Tables->Prepare(folder, threads, report, error);
    });
    prepare.join();
    if (Building.exchange(false)) emit building(false);
    return ready;
}

void ShortestWorker::Run() {
    while (true) {
        int32_t request = 0;
        BoardCells cells;
        {
            std::unique_lock<std::mutex> hold(Guard);
            Wake.wait(hold, [this] { return Quit || Waiting != 0; });
            if (Quit) return;
            request = Waiting;
            cells = WaitingCells;
            Waiting = 0;
            Stop = false;
        }
        std::string error;
        if (!PrepareTables(error)) {
            emit failed(request, QString::fromStdString(error));
            continue;
        }
        std::string letters;
        if (SolveOptimal(*Tables, cells, letters, nullptr, &Stop))
            emit found(request, QString::fromStdString(letters));
        else if (!Stop)
            emit failed(request, QStringLiteral("the search found no solution"));
    }
}
