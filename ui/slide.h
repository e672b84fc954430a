// SPDX-License-Identifier: MIT
// The slide of a tile between two boards that differ by one move: its state, its start,
// one frame per tick, and its finish, each frame drawn on the surface.
#pragma once

#include "core/history.h"

#include <cstdint>

class Surface;

// Draws frame s (1 to SlideFrames) of the slide from board From to board To: the tile
// box, the outline of its square and the uncovered strip of the old cell. The last frame
// leaves exactly what DrawTable draws of these two cells for board To.
void DrawSlideFrame(Surface& surface, const Board& From, const Board& To, int s);

class Slide {
public:
    // Starts the slide from the board just drawn whole, turn from, to the board of turn to,
    // both of history. It keeps the two boards: the solution may overwrite the board above
    // Turn while a step back's slide still runs.
    void Start(int16_t from, int16_t to, const History& history);
    // Draws the next frame; false once the last frame is drawn. A tick after the last
    // frame draws nothing.
    bool Tick(Surface& surface);
    // Draws the frames not drawn yet.
    void Finish(Surface& surface);
    // Draws frames 1 to Step() again, on a surface just drawn whole with board From().
    void Replay(Surface& surface) const;

    int16_t From() const { return SlideTurns[0]; }
    int16_t To() const { return SlideTurns[1]; }
    // Frames drawn so far.
    uint8_t Step() const { return SlideStep; }
    bool Done() const;

private:
    // The turn shown when the slide starts, then the turn it ends at.
    int16_t SlideTurns[2] = {0, 0};
    // The boards of the two turns as the slide started.
    Board FromBoard{};
    Board ToBoard{};
    uint8_t SlideStep = 0;
};
