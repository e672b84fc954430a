// SPDX-License-Identifier: MIT
// The slide's boards and its frame count.
#include "game/slide.h"

#include <cstring>

void Slide::Start(int16_t from, int16_t to, const History& history) {
    SlideTurns[0] = from;
    SlideTurns[1] = to;
    std::memcpy(Boards[0], history.BoardAt(from), sizeof(Board));
    std::memcpy(Boards[1], history.BoardAt(to), sizeof(Board));
    SlideStep = 0;
}

int Slide::Advance() {
    if (Done()) return 0;
    return ++SlideStep;
}
