// SPDX-License-Identifier: MIT
// Solve must not touch the heap: this binary counts every allocation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "core/history.h"
#include "core/shuffle.h"
#include "draws.h"
#include "fixture.h"
#include "solver/solve.h"

namespace {
// Replaces the global new and delete operators of the whole binary so that each allocation through
// them raises one counter, which the tests read before and after the code they measure. The second
// test proves that the counter works, since a dead one would let the first pass.
long Allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    ++Allocations;
    // malloc may return null for size 0, but operator new must not, so one byte is requested
    // instead.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwarding counts an array allocation once.
    return operator new(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

class SolveAllocation : public StartStateTest {};

TEST_F(SolveAllocation, SolveAllocatesNothing) {
    const SeededDeals seeded(history, 1234);
    long during = 0;
    for (int deal = 0; deal < 2000; ++deal) {
        history.CutTo(0);
        history.ShuffleTable(true);
        // The count is taken after dealing, so allocations made by the shuffle do not matter.
        const long before = Allocations;
        const bool solved = solver.Solve(history);
        during += Allocations - before;
        ASSERT_TRUE(solved);
    }
    EXPECT_EQ(during, 0);
}

TEST_F(SolveAllocation, CounterSeesAllocations) {
    const long before = Allocations;
    // Through a volatile pointer, so that the pair cannot be optimised away.
    int* volatile kept = new int(5);
    delete kept;
    EXPECT_EQ(Allocations - before, 1);
}

} // namespace
