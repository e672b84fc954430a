// SPDX-License-Identifier: MIT
// Shortest solutions searched off the event loop: one thread that prepares the optimal
// solver's tables on the first request (building missing ones at idle priority) and then
// searches each request's board, so that the window keeps painting and answering keys.
#pragma once

#include "core/board.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class SolverTables;

class ShortestWorker : public QObject {
    Q_OBJECT

public:
    explicit ShortestWorker(QObject* parent = nullptr);
    // Stops the search; a table build cannot stop, so closing during one ends the process
    // through SIGTERM, whose handler in the table writer removes the file being written.
    ~ShortestWorker() override;

    // Searches a shortest solution of cells for request. A request not yet taken gives way
    // to it and a search under way stops.
    void Search(int32_t request, const BoardCells& cells);
    // Stops the search under way and drops a request not yet taken: no answer comes for them.
    void Cancel();

signals:
    // The solution of request as the blank's moves, U, D, L and R.
    void found(int request, const QString& letters);
    // No solution can be had for request, and why.
    void failed(int request, const QString& error);
    // A build of missing tables started, or ended (well or not).
    void building(bool started);

private:
    // The thread's loop: waits for a request and answers it.
    void Run();
    // Prepares the tables when not held yet; false with error set when they cannot be had.
    bool PrepareTables(std::string& error);

    std::mutex Guard;
    std::condition_variable Wake;
    // The request waiting to be taken (0 for none) and its board; the thread quits once Quit.
    int32_t Waiting = 0;
    BoardCells WaitingCells{};
    bool Quit = false;
    // Set to stop the search under way.
    std::atomic<bool> Stop{false};
    std::atomic<bool> Building{false};
    // Read or built on the first request; only the thread touches them. Held by pointer,
    // as their header cannot follow Qt's.
    std::unique_ptr<SolverTables> Tables;
    std::thread Runner;
};
