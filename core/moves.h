// SPDX-License-Identifier: MIT
// Moves named by letters: U, D, L and R move the blank one cell up, down, left or right,
// which slides the tile standing there into the blank. The command-line solver writes
// its answers so, the optimal search names its moves so, and the tests replay them so.
#pragma once

#include "core/board.h"

#include <string>
#include <string_view>

class History;

// The letter of the blank's step from cell from to cell to, or 0 when the two are not
// neighbours.
constexpr char LetterOf(CellPos from, CellPos to) {
    for (int d = DirRight; d <= DirDown; ++d)
        if (Neighbour(from, d) == to) return Directions[d].Letter;
    return 0;
}

// The cell the blank at blank moves into with letter; off the board (see OnBoard) when
// the letter would leave it, and blank itself when letter is none of U, D, L, R.
constexpr CellPos CellAfter(CellPos blank, char letter) {
    for (int d = DirRight; d <= DirDown; ++d)
        if (Directions[d].Letter == letter) return Neighbour(blank, d);
    return blank;
}

// Moves the blank of the board, standing in cell blank, by letter; returns the tile that
// slid and moves blank with it. Returns 0, changing nothing, when the letter is no move or
// would leave the board.
uint8_t PlayLetter(Board& board, CellPos& blank, char letter);

// Plays letters on the board. False at the first letter that is no move or would leave
// the board, the moves before it made, or when the board holds no blank.
bool PlayLetters(Board& board, std::string_view letters);

// Appends to letters the blank's move from each board of the history to the next, from
// board start to board end. False when the blanks of two boards are not neighbours.
bool MovesToLetters(const History& history, int start, int end, std::string& letters);
