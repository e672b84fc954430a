// SPDX-License-Identifier: MIT
#include "optimal/quick_tables.h"

#include "optimal/pattern_table.h"

#include <new>

// Builds the tables one after another, each on all the threads, and keeps them all or none; a null
// pointer in Words is the only sign of a missing table.
bool QuickTables::Build(int threads, const std::atomic<bool>* stop) {
    for (std::size_t pattern = 0; pattern < Count; ++pattern) {
        const Pattern& shape = QuickPatterns.Patterns[pattern];
        const bool stopped = stop && stop->load();
        Words[pattern].reset(stopped ? nullptr
                                     : new (std::nothrow) uint64_t[TableWords(shape.TileCount)]);
        // Zero means no scratch memory and -1 a stop; a positive result counts threads.
        if (!Words[pattern] ||
            BuildPatternTable(shape, Words[pattern].get(), threads, nullptr, nullptr, stop) <= 0) {
            // A failure at the third table also frees the two finished.
            for (auto& words : Words) words.reset();
            return false;
        }
    }
    return true;
}

// Meaningful only after Build returns, as a pointer is set before its table is filled.
bool QuickTables::Ready() const {
    for (const auto& words : Words)
        if (!words) return false;
    return true;
}

const uint64_t* QuickTables::Table(std::size_t pattern) const {
    return Words[pattern].get();
}
