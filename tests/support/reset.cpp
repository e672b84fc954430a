// SPDX-License-Identifier: MIT
// The one reset of all program-wide state that the core and the solver keep.
#include "reset.h"

#include "core/history.h"
#include "core/shuffle.h"
#include "solver/solve.h"

void ResetProgramState() {
    ResetHistory();
    ResetShuffle();
    ResetSolver();
}
