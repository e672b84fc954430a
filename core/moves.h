// SPDX-License-Identifier: MIT
// Moves named by letters: U, D, L and R move the blank one cell up, down, left or right,
// which slides the tile standing there into the blank. The command-line solver writes
// its answers so, the optimal search names its moves so, and the tests replay them so.
#pragma once

#include "core/board.h"

#include <string>
#include <string_view>

class History;

// One letter and the blank's step in X and Y that it names.
struct LetterStep {
    char Letter;
    int StepX;
    int StepY;
};

inline constexpr LetterStep LetterSteps[4] = {
    {'U', 0, -1},
    {'D', 0, 1},
    {'L', -1, 0},
    {'R', 1, 0},
};

// The letter of the blank's step from cell from to cell to, or 0 when the two are not
// neighbours.
constexpr char LetterOf(CellPos from, CellPos to) {
    for (const LetterStep& step : LetterSteps)
        if (to.X - from.X == step.StepX && to.Y - from.Y == step.StepY) return step.Letter;
    return 0;
}

// The cell the blank at blank moves into with letter; off the board (see OnBoard) when
// the letter would leave it, and blank itself when letter is none of U, D, L, R.
constexpr CellPos CellAfter(CellPos blank, char letter) {
    for (const LetterStep& step : LetterSteps)
        if (step.Letter == letter) return MakePos(blank.X + step.StepX, blank.Y + step.StepY);
    return blank;
}

// The blank's cell in cells (reading order); off the board when they hold no blank.
CellPos BlankOf(const BoardCells& cells);

// Moves the blank of cells (reading order), standing in cell blank, by letter; returns
// the tile that slid and moves blank with it. Returns 0, changing nothing, when the
// letter is no move or would leave the board.
uint8_t PlayLetter(BoardCells& cells, CellPos& blank, char letter);

// Plays letters on cells (reading order). False at the first letter that is no move or
// would leave the board, the moves before it made, or when cells hold no blank.
bool PlayLetters(BoardCells& cells, std::string_view letters);

// Appends to letters the blank's move from each board of the history to the next, from
// board start to board end. False when the blanks of two boards are not neighbours.
bool MovesToLetters(const History& history, int start, int end, std::string& letters);
