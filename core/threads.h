// SPDX-License-Identifier: MIT
// How the tools and the table builder start their threads, so that a test can stand in
// for a system that refuses one.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <new>
#include <pthread.h>
#include <system_error>
#include <thread>

// Starts a thread running work, as std::thread does; throws std::system_error when the
// system refuses one, std::bad_alloc when memory for it runs out.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

// The stack of each thread started by StartSystemThread. New threads take their stack
// size from the stack limit by default: `ulimit -s 64` would leave the optimal search,
// which needs some 120 KB at 80 moves, too little, and the usual 8 MB a thread uses
// up an address-space limit after a few threads.
inline constexpr std::size_t ThreadStackBytes = std::size_t{1} << 20;

// Makes ThreadStackBytes the stack size of every thread the process starts from now on;
// false when the system refuses, and threads keep the default.
inline bool UseOwnThreadStacks() {
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0) return false;
    const bool set = pthread_attr_setstacksize(&attributes, ThreadStackBytes) == 0 &&
                     pthread_setattr_default_np(&attributes) == 0;
    pthread_attr_destroy(&attributes);
    return set;
}

// The system's own way: a std::thread, on a stack of ThreadStackBytes. The first call
// sets the default for the whole process, once, since std::thread takes no attributes.
inline std::thread StartSystemThread(std::function<void()> work) {
    static const bool ownStacks = UseOwnThreadStacks();
    static_cast<void>(ownStacks);
    return std::thread(std::move(work));
}

// Starts work on a thread by start, into thread. Returns 0, or the error number when the
// system refuses the thread or memory for it runs out (ENOMEM); thread is left as it was
// then. The one place a refusal is caught, so that every caller goes on with fewer threads
// instead of failing.
inline int TryStartThread(const ThreadStarter& start, std::function<void()> work,
                          std::thread& thread) {
    try {
        thread = start(std::move(work));
        return 0;
    } catch (const std::system_error& refusal) {
        return refusal.code().value() != 0 ? refusal.code().value() : EAGAIN;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}
