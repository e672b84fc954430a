// SPDX-License-Identifier: MIT
// How many processors this process may run on, for every part that sizes its threads.
#pragma once

// The processors in the process's affinity mask (what `taskset` allows), at least 1.
int UsableProcessors();
