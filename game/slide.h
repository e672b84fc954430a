// SPDX-License-Identifier: MIT
// The slide of a tile between two boards that differ by one move: which boards, and how
// many of its frames are shown. The window draws each frame.
#pragma once

#include "core/history.h"

#include <cstdint>

// A slide moves its tile one cell in this many frames.
inline constexpr int SlideFrames = 6;

class Slide {
public:
    // Starts the slide from the board just drawn whole, turn from, to the board of turn to,
    // both of history. It keeps the two boards: the solution may overwrite the board above
    // Turn while a step back's slide still runs.
    void Start(int16_t from, int16_t to, const History& history);
    // Counts the next frame and returns it, 1 to SlideFrames; 0 once the last one was shown.
    int Advance();

    int16_t From() const { return SlideTurns[0]; }
    int16_t To() const { return SlideTurns[1]; }
    const Board& FromBoard() const { return Boards[0]; }
    const Board& ToBoard() const { return Boards[1]; }
    // Frames shown so far.
    uint8_t Step() const { return SlideStep; }
    bool Done() const { return SlideStep >= SlideFrames; }

private:
    // The turn shown when the slide starts, then the turn it ends at.
    int16_t SlideTurns[2] = {0, 0};
    // The boards of the two turns as the slide started.
    Board Boards[2]{};
    uint8_t SlideStep = 0;
};
