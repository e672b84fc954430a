// SPDX-License-Identifier: MIT
// The answer for one board in each format.
#include "tools/answer.h"

#include "core/moves.h"

bool AppendAnswer(AnswerFormat format, const Board& cells, std::string_view letters,
                  std::string& line) {
    if (format == AnswerFormat::Letters) {
        line += letters;
        return true;
    }
    if (format == AnswerFormat::Length) {
        line += std::to_string(letters.size());
        return true;
    }

    // The tile moved by each letter is the one in the cell the blank moves into.
    Board board = cells;
    CellPos blank = FindBlank(board);
    if (!OnBoard(blank)) return false;
    std::string tiles;
    for (const char letter : letters) {
        const uint8_t tile = PlayLetter(board, blank, letter);
        if (tile == 0) return false;
        if (!tiles.empty()) tiles += ' ';
        tiles += std::to_string(tile);
    }
    line += tiles;
    return true;
}
