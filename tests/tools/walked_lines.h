// SPDX-License-Identifier: MIT
// Boards for the tool's tests: the goal after random moves of the blank, so that any
// number of them, easy or hard, is solvable and the same every run.
#pragma once

#include "core/board.h"

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

// count boards, one per line, each the goal after moves random moves of the blank
// (fewer where a move would leave the board).
inline std::vector<std::string> WalkedLines(int count, unsigned seed, int moves = 200) {
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    for (int n = 0; n < count; ++n) {
        Board cells{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
        int blank = 15;
        for (int move = 0; move < moves; ++move) {
            const int step = std::array{-4, 4, -1, 1}[random() % 4];
            const int next = blank + step;
            if (next < 0 || next > 15 || ((step == 1 || step == -1) && next / 4 != blank / 4))
                continue;
            std::swap(cells[static_cast<std::size_t>(blank)],
                      cells[static_cast<std::size_t>(next)]);
            blank = next;
        }
        std::string line;
        for (const uint8_t cell : cells) line += std::to_string(cell) + ' ';
        lines.push_back(line);
    }
    return lines;
}
