// SPDX-License-Identifier: MIT
#include "optimal/parallel.h"

#include <new>
#include <system_error>
#include <thread>
#include <vector>

int RunOnThreads(int threads, const std::function<void(int thread)>& work,
                 const ThreadStarter& start) {
    std::vector<std::thread> started;
    try {
        started.reserve(static_cast<std::size_t>(threads > 1 ? threads - 1 : 0));
        for (int thread = 1; thread < threads; ++thread)
            started.push_back(start([&work, thread] { work(thread); }));
    } catch (const std::system_error&) {
        // Those started do the work.
    } catch (const std::bad_alloc&) {
    }
    work(0);
    for (std::thread& thread : started) thread.join();
    return static_cast<int>(started.size()) + 1;
}
