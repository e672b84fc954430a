// SPDX-License-Identifier: MIT
// The base fixture of the core's and the solver's tests.
#pragma once

#include <gtest/gtest.h>

#include "reset.h"

// Each test starts from, and leaves behind, the program-wide state as at program start.
class StartStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};
