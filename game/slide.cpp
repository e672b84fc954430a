// SPDX-License-Identifier: MIT
// The slide's boards and its frame count.
#include "game/slide.h"

void Slide::Rest(int16_t t, const History& history) {
    Start(t, t, history);
    SlideStep = SlideFrames;
}

void Slide::Start(int16_t from, int16_t to, const History& history) {
    SlideTurns[0] = from;
    SlideTurns[1] = to;
    Boards[0] = history.BoardAt(from);
    Boards[1] = history.BoardAt(to);
    SlideStep = 0;
}

int Slide::Advance() {
    if (!Running()) return 0;
    return ++SlideStep;
}
