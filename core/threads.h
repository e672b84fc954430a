// SPDX-License-Identifier: MIT
// How the tools and the table builder start their threads, so that a test can stand in
// for a system that refuses one.
#pragma once

#include <functional>
#include <thread>

// Starts a thread running work, as std::thread does; throws std::system_error when the
// system refuses one.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

// The system's own way: a std::thread.
inline std::thread StartSystemThread(std::function<void()> work) {
    return std::thread(std::move(work));
}
