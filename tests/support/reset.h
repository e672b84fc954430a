// SPDX-License-Identifier: MIT
// The one reset of all program-wide state that the core and the solver keep.
#pragma once

// Puts all program-wide state of the core and the solver on this thread back as at
// program start: the history, the deal's draw source and the solver's working data.
void ResetProgramState();
