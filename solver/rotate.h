// The ring rotation executor: carries one candidate of the end game out on the
// board, or turns a finished goal cycle into the goal position, by walking the
// blank around rows 2 and 3. Both senses are tried on the history itself and the
// longer trial is discarded by lowering Turn.
#pragma once

#include <cstdint>

// RotateRing modes: carry out a candidate, or the final turning into the goal.
inline constexpr int16_t CarryOut = 0;
inline constexpr int16_t FinalTurning = -1;

// Most ring steps one trial may make: after 56 steps the ring is back where it
// started, having passed through every combination of blank place and turning.
inline constexpr int16_t MaxRingSteps = 55;

// Mode 0: walks the blank along the ring until the candidate's tile stands across
// the blank and its anchor just before it, then slides the tile in (column 0 of
// Ring must be the ring of board Turn). Mode -1: walks the blank until tile 12 is at
// (3, 2) and the blank at (3, 3). Keeps the backward trial unless the forward one is
// shorter. Returns false, with Turn back at its entry value, when no position of the
// ring is ready or the history refuses a move.
bool RotateRing(uint8_t Candidate, const int16_t& Mode);
