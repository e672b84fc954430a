// SPDX-License-Identifier: MIT
// The deal: a uniform random arrangement of the board, then the parity fix.
#include "core/shuffle.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "core/solvability.h"

double Shuffle::Draw() {
    return Source ? Source() : UnitDraw(Generator());
}

void Shuffle::Deal(Board& board, bool FixParity) {
    // Every deal starts the generator afresh from the high-resolution clock, whose ticks are
    // far finer than a second, so that each deal depends on the moment it is asked for.
    Generator.seed(static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    for (int i = 0; i < 16; ++i) ShuffleList[i] = static_cast<uint8_t>(i);

    for (int i = 0; i <= 14; ++i) {
        const int n = 16 - i;
        ShuffleList[16] = static_cast<uint8_t>(std::floor(Draw() * n));
        const int p = ShuffleList[16];
        board[i] = ShuffleList[p];
        for (int j = p; j <= 14 - i; ++j) ShuffleList[j] = ShuffleList[j + 1];
    }
    board[15] = ShuffleList[0];

    if (!FixParity || IsSolvable(board)) return;

    // An even count: exchanging two tiles, never the blank, makes it odd.
    if (board[0] == 0 || board[1] == 0)
        std::swap(board[14], board[15]);
    else
        std::swap(board[0], board[1]);
}
