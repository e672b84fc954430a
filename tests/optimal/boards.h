// SPDX-License-Identifier: MIT
// Boards for the optimal solver's tests and benchmark: playing moves, reading
// positions from files, solving them.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using Cells = std::array<uint8_t, 16>;

constexpr Cells Goal = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};

// Plays the blank's moves on cells; false at a move off the board or an unknown letter.
inline bool Play(Cells& cells, const std::string& letters) {
    int blank = 0;
    while (cells[static_cast<std::size_t>(blank)] != 0) ++blank;
    for (const char letter : letters) {
        int next = blank;
        if (letter == 'U' && blank >= 4) next = blank - 4;
        if (letter == 'D' && blank < 12) next = blank + 4;
        if (letter == 'L' && blank % 4 > 0) next = blank - 1;
        if (letter == 'R' && blank % 4 < 3) next = blank + 1;
        if (next == blank) return false;
        std::swap(cells[static_cast<std::size_t>(blank)], cells[static_cast<std::size_t>(next)]);
        blank = next;
    }
    return true;
}

struct Position {
    int Number;
    int Length;
    Cells Board;
};

// The positions of a file, one a line: either "number length : cells" or the
// 16 cells alone (then numbered by their line and of unknown length, -1).
inline std::vector<Position> ReadPositions(const char* path) {
    std::ifstream in(path);
    std::vector<Position> positions;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Position position{static_cast<int>(positions.size()) + 1, -1, {}};
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::istringstream(line.substr(0, colon)) >> position.Number >> position.Length;
            line.erase(0, colon + 1);
        }
        std::istringstream fields(line);
        for (uint8_t& cell : position.Board) {
            int value = 0;
            fields >> value;
            cell = static_cast<uint8_t>(value);
        }
        positions.push_back(position);
    }
    return positions;
}
