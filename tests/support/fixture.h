// SPDX-License-Identifier: MIT
// The base fixture of the core's and the solver's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/history.h"
#include "solver/solve.h"

// Each test has a fresh history, every board zero-filled and Turn 0, and a fresh solver.
// The history is large, so it lives on the heap rather than on the test's stack.
class StartStateTest : public ::testing::Test {
protected:
    std::unique_ptr<History> OwnedHistory = std::make_unique<History>();
    History& history = *OwnedHistory;
    Solver solver;
};
