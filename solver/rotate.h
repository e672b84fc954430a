// SPDX-License-Identifier: MIT
// The ring rotation executor: carries one candidate of the end game out on the
// board, or turns a finished goal cycle into the goal position, by walking the
// blank around rows 2 and 3. Both senses are tried on the history itself and the
// longer trial is discarded by cutting the history back. The executor is
// Solver::RotateRing.
#pragma once

#include <cstdint>

// What RotateRing does: carry out a candidate, or the final turning into the goal.
enum class RotateMode { CarryOut, FinalTurning };
