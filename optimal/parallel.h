// SPDX-License-Identifier: MIT
// Threads for one search: the pieces of a tree handed out in order, and work run on as
// many threads as the system gives.
#pragma once

#include "core/threads.h"

#include <atomic>
#include <cstddef>

// Pieces 0 to Count - 1 of a search, claimed one at a time in order by threads, and the
// lowest piece found to hold a solution. A piece after that one need not be searched,
// and its search may end early; every piece before it must be searched to its end.
class PieceQueue {
public:
    explicit PieceQueue(std::size_t count) : Count(count), Found(count) {}

    // The next piece to search, or Count when none is left before the lowest solved one.
    std::size_t Claim() {
        const std::size_t piece = Next.fetch_add(1, std::memory_order_relaxed);
        return piece < Lowest() ? piece : Count;
    }
    // Piece holds a solution.
    void Solved(std::size_t piece) {
        std::size_t lowest = Lowest();
        while (piece < lowest && !Found.compare_exchange_weak(lowest, piece)) {
        }
    }
    // The lowest piece solved so far, or Count.
    std::size_t Lowest() const { return Found.load(std::memory_order_relaxed); }

private:
    const std::size_t Count;
    std::atomic<std::size_t> Next{0};
    std::atomic<std::size_t> Found;
};

// Runs work(0) on the calling thread and work(1) to work(threads - 1) on threads started
// by start, and waits for them all. A thread the system refuses (std::system_error) or
// that memory is lacking for is not started, and its number not run: the work must not
// depend on every number running. Returns the number of threads that ran, 1 at least.
int RunOnThreads(int threads, const std::function<void(int thread)>& work,
                 const ThreadStarter& start = StartSystemThread);
