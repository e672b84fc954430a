// SPDX-License-Identifier: MIT
// The ring rotation executor: carries one candidate of the end game out on the
// board, or turns a finished goal cycle into the goal position, by walking the
// blank around rows 2 and 3. Both senses are tried on the history itself and the
// longer trial is discarded by cutting the history back.
#pragma once

#include <cstdint>

#include "core/history.h"
#include "solver/ring.h"

// What RotateRing does: carry out a candidate, or the final turning into the goal.
enum class RotateMode { CarryOut, FinalTurning };

// CarryOut: walks the blank along the ring until the candidate's tile stands across
// the blank and its anchor just before it, then slides the tile in (column 0 of the
// ring must be the ring of board Turn). FinalTurning: walks the blank until tile 12
// is at (3, 2) and the blank at (3, 3); Candidate and the ring are not read. Both
// senses are tried on the history itself and the backward trial is kept unless the
// forward one is shorter; the other is discarded by cutting the history back. Returns
// false, with Turn back at its entry value, when no position of the ring is ready or
// the history refuses a move.
bool RotateRing(History& history, const BottomRing& ring, uint8_t Candidate, RotateMode Mode);
