// SPDX-License-Identifier: MIT
#include "optimal/parallel.h"

#include <new>

Crew::Crew(int threads, const ThreadStarter& start) {
    // Room for every thread first, so that keeping a started one cannot fail.
    try {
        Members.reserve(static_cast<std::size_t>(threads > 1 ? threads - 1 : 0));
    } catch (const std::bad_alloc&) {
        return;
    }
    // Those started do the work.
    for (int thread = 1; thread < threads; ++thread) {
        std::thread member;
        if (TryStartThread(
                start, [this, thread] { Serve(thread); }, member) != 0)
            return;
        Members.push_back(std::move(member));
    }
}

Crew::~Crew() {
    {
        const std::lock_guard<std::mutex> lock(Lock);
        Ending = true;
    }
    Wake.notify_all();
    for (std::thread& member : Members) member.join();
}

void Crew::Run(const std::function<bool(int thread)>& work) {
    {
        const std::lock_guard<std::mutex> lock(Lock);
        Work = &work;
        ++Round;
        Open = true;
    }
    Wake.notify_all();
    static_cast<void>(work(0));
    // A thread that wakes only now finds the round closed and need not be waited for.
    std::unique_lock<std::mutex> lock(Lock);
    Open = false;
    Finished.wait(lock, [this] { return Working == 0; });
}

void Crew::Serve(int thread) {
    unsigned done = 0; // the last round this thread joined
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        Wake.wait(lock, [&] { return Ending || (Open && Round != done); });
        if (Ending) return;
        done = Round;
        ++Working;
        const std::function<bool(int)>& work = *Work;
        lock.unlock();
        const bool again = work(thread);
        lock.lock();
        if (--Working == 0 && !Open) Finished.notify_one();
        if (!again) return;
    }
}
