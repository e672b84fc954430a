// SPDX-License-Identifier: MIT
// Positions for the optimal solver's tests and benchmark, read from files.
#pragma once

#include "core/moves.h"
#include "tests/support/board_helpers.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
