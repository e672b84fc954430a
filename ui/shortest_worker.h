// SPDX-License-Identifier: MIT
// Shortest solutions searched off the event loop: one thread that searches each request's
// board, with the optimal solver's tables once they are read, and meanwhile with quick
// tables built in memory in a moment. The solver's tables are read, or built at idle
// priority where missing, by a second thread from the first request on, so that the window
// keeps painting and answering keys and the first hint comes at once also on a new machine.
#pragma once

#include "core/board.h"
#include "core/threads.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QuickTables;
class SolverTables;

class ShortestWorker : public QObject {
    Q_OBJECT

public:
    // Starts its threads with start; when the system refuses one, the request is refused.
    explicit ShortestWorker(QObject* parent = nullptr, ThreadStarter start = StartSystemThread);
    // Stops the search, the tables' build or the wait for another process's, and joins
    // both threads: nothing is built after the window closed.
    ~ShortestWorker() override;

    // Searches a shortest solution of cells for request. A request not yet taken gives way
    // to it and a search under way stops.
    void Search(int32_t request, const Board& cells);
    // Stops the search under way and drops a request not yet taken: no answer comes for them.
    void Cancel();

signals:
    // The solution of request as the blank's moves, U, D, L and R.
    void found(int request, const QString& letters);
    // No solution can be had for request, and why.
    void failed(int request, const QString& error);

private:
    // Where the solver's tables are.
    enum class Preparing : uint8_t {
        NotStarted,
        Reading,  // being read; they come in a moment
        Building, // being built, or awaited from another process: the quick tables answer
        Ended,    // read or built (Tables ready), or failed (PrepareError says why)
    };

    // The searching thread's loop: waits for a request and answers it.
    void Run();
    // The answer to one request, or an error; false when the request was stopped.
    bool Answer(const Board& cells, std::string& letters, std::string& error);
    // Stops the search under way, whichever tables it uses.
    void StopSearch();
    // The solver's tables are prepared and held.
    bool SolverTablesReady();
    // The preparing thread's work: reading at the normal priority, building at the idle one.
    void Prepare();
    // Starts the preparing thread unless it runs or has prepared the tables; false with
    // error set when the system refuses the thread.
    bool StartPreparing(std::string& error);

    std::mutex Guard;
    std::condition_variable Wake;
    // The request waiting to be taken (0 for none) and its board; the threads quit once Quit.
    int32_t Waiting = 0;
    Board WaitingCells{};
    bool Quit = false;
    Preparing State = Preparing::NotStarted;
    std::string PrepareError;
    bool PrepareErrorTold = false;
    // Set to stop the search under way (StopSearch sets both); QuickStop also stops a
    // search with the quick tables once the solver's are ready.
    std::atomic<bool> Stop{false};
    std::atomic<bool> QuickStop{false};
    // Set when the worker ends: stops the builds and the wait for another process's lock.
    std::atomic<bool> Closing{false};
    // The solver's tables, touched by the preparing thread until State is Ended, then read
    // by the searching thread; the quick tables, the searching thread's alone. Held by
    // pointer, as their headers cannot follow Qt's.
    std::unique_ptr<SolverTables> Tables;
    std::unique_ptr<QuickTables> Quick;
    ThreadStarter Start;
    std::thread Runner;
    std::thread Preparer;
};
