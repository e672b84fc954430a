// SPDX-License-Identifier: MIT
// The slide's boards and its frame count.
#include "game/slide.h"

void Slide::Start(int16_t from, int16_t to, const History& history) {
    SlideTurns[0] = from;
    SlideTurns[1] = to;
    Boards[0] = history.BoardAt(from);
    Boards[1] = history.BoardAt(to);
    SlideStep = 0;
}

int Slide::Advance() {
    if (Done()) return 0;
    return ++SlideStep;
}
