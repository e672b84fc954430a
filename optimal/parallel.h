// SPDX-License-Identifier: MIT
// Threads for one search: the pieces of a tree handed out in order, and threads kept for
// the whole search to work on them, as many as the system gives.
#pragma once

#include "core/threads.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The pieces of a search, made in order by one thread while others claim them in order,
// and the lowest piece found to hold a solution. A piece after that one need not be
// searched, and its search may end early; every piece before it must be searched to its
// end.
class PieceQueue {
public:
    static constexpr std::size_t None = SIZE_MAX;

    // The next piece to search once it is made, or None when none is left before the
    // lowest solved one.
    std::size_t Claim() {
        const std::size_t piece = Next.fetch_add(1, std::memory_order_relaxed);
        while (piece < Lowest()) {
            if (piece < Made.load(std::memory_order_acquire)) return piece;
            if (Ended.load(std::memory_order_acquire))
                return piece < Made.load(std::memory_order_acquire) ? piece : None;
            std::this_thread::yield();
        }
        return None;
    }
    // Pieces 0 to count - 1 are made: what was written of them is seen by their claimers.
    void Make(std::size_t count) { Made.store(count, std::memory_order_release); }
    // No more pieces are made.
    void End() { Ended.store(true, std::memory_order_release); }
    // Piece holds a solution.
    void Solved(std::size_t piece) {
        std::size_t lowest = Lowest();
        while (piece < lowest && !Found.compare_exchange_weak(lowest, piece)) {
        }
    }
    // The lowest piece solved so far, or None.
    std::size_t Lowest() const { return Found.load(std::memory_order_relaxed); }

private:
    // Each on its own line, so that claiming and making do not take from every searching
    // thread the line it reads its stop from.
    alignas(64) std::atomic<std::size_t> Next{0};
    alignas(64) std::atomic<std::size_t> Made{0};
    std::atomic<bool> Ended{false};
    alignas(64) std::atomic<std::size_t> Found{None};
};

// Threads kept waiting between the rounds of work of one search, so that a round need
// not start its own: starting a thread costs the system some tenths of a millisecond,
// and a new thread may wait milliseconds more for a core.
class Crew {
public:
    // Starts threads - 1 threads by start. A thread the system refuses (std::system_error)
    // or that memory is lacking for is not started: the crew is smaller.
    explicit Crew(int threads, const ThreadStarter& start = StartSystemThread);
    ~Crew();
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // The threads that work, the calling one included: 1 at least.
    int Threads() const { return static_cast<int>(Members.size()) + 1; }

    // Runs work(0) on the calling thread and work(t) on each thread t of the crew that
    // comes to it before the calling thread's own work ends, and waits for those. So the
    // work must not depend on every number running, nor on any running but 0; none runs
    // twice in one round. A thread whose work returns false is not wanted for another
    // round: it ends at once, so that the ending of threads overlaps the others' work; it
    // still counts in Threads(), so such a round must be the crew's last.
    void Run(const std::function<bool(int thread)>& work);

private:
    void Serve(int thread);

    std::vector<std::thread> Members;
    std::mutex Lock;
    std::condition_variable Wake;     // a round opens, or the crew ends
    std::condition_variable Finished; // the last thread of a closed round leaves it
    const std::function<bool(int thread)>* Work = nullptr;
    unsigned Round = 0; // rounds opened so far
    bool Open = false;  // threads may join round Round
    bool Ending = false;
    int Working = 0; // threads in the round's work
};
