// SPDX-License-Identifier: MIT
// What the board shows: one board at rest, or the slide of a tile from one board to the next
// with the frames shown so far. The window draws its picture from here alone.
#pragma once

#include "core/history.h"

#include <cstdint>

// A slide moves its tile one cell in this many frames.
inline constexpr int SlideFrames = 6;

class Slide {
public:
    // Board t of history at rest, shown whole.
    void Rest(int16_t t, const History& history);
    // Starts the slide from the board just drawn whole, turn from, to the board of turn to,
    // both of history. It keeps the two boards, so that the picture can be drawn again from
    // them: the solution may overwrite the board above Turn while a step back's slide runs.
    void Start(int16_t from, int16_t to, const History& history);
    // Counts the next frame and returns it, 1 to SlideFrames; 0 when no slide runs.
    int Advance();

    int16_t From() const { return SlideTurns[0]; }
    int16_t To() const { return SlideTurns[1]; }
    const Board& FromBoard() const { return Boards[0]; }
    // The board shown once the slide has ended; the board at rest.
    const Board& ToBoard() const { return Boards[1]; }
    // Frames shown so far.
    uint8_t Step() const { return SlideStep; }
    // Frames are left to show. A board at rest counts as a slide with all its frames shown.
    bool Running() const { return SlideStep < SlideFrames; }

private:
    // The turn shown when the slide starts, then the turn it ends at.
    int16_t SlideTurns[2] = {0, 0};
    // The boards of the two turns as the slide started.
    Board Boards[2]{};
    uint8_t SlideStep = SlideFrames;
};
