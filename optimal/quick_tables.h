// SPDX-License-Identifier: MIT
// Three tables of five tiles each, built in memory in a fraction of a second: their
// estimate is weaker than the solver's four tables', but the search with it finds the same
// shortest solutions, move for move, most in a fraction of a second. They answer while
// the solver's tables are being built.
#pragma once

#include "optimal/pattern.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The quick tables' patterns: the board cut into three blocks of five.
inline constexpr Pattern QuickPatternList[3] = {
    {5, {1, 2, 3, 4, 5}},
    {5, {6, 7, 8, 9, 10}},
    {5, {11, 12, 13, 14, 15}},
};
inline constexpr auto QuickPatterns = MakePatternSet<1>(QuickPatternList);

class QuickTables {
public:
    // Builds the three tables on `threads` threads at most (fewer when the system refuses
    // one). False, with none held, when memory runs short or stop becomes true meanwhile.
    bool Build(int threads, const std::atomic<bool>* stop = nullptr);
    // All three are held.
    bool Ready() const;
    // The table of QuickPatterns' pattern, or null until Build succeeds.
    const uint64_t* Table(std::size_t pattern) const;

private:
    static constexpr std::size_t Count = QuickPatterns.Patterns.size();
    std::unique_ptr<uint64_t[]> Words[Count];
};
