// SPDX-License-Identifier: MIT
// A board written as text: one line of 16 numbers read into a board, with a message
// for each fault, and a board written back as such a line. The command-line solver
// reads its input lines with it and the game its pasted text.
#pragma once

#include "core/board.h"

#include <string>
#include <string_view>

// What one line holds. Unsolvable is a board that cannot reach the goal, which the game
// tells apart from text that is no board at all.
enum class LineKind { Skip, Board, Unsolvable, Error };

// The outcome of parsing one line: Cells in reading order when Kind is Board or
// Unsolvable, a message saying what is wrong when Kind is Unsolvable or Error.
struct ParsedLine {
    LineKind Kind;
    Board Cells;
    std::string Message;
};

// Parses one line without its line end. Blank lines and lines whose first
// non-blank character is '#' are skipped; otherwise the line must hold the
// 16 values 0 to 15, each once, separated by spaces, tabs or commas, with a
// number in every field between commas, and form a solvable position.
// Messages show the line's own text Escaped.
ParsedLine ParseBoardLine(std::string_view line);

// Appends the cells (reading order) as 16 numbers to line, separated by separator: both
// commas and spaces read back as the same board.
void AppendCells(const Board& cells, std::string& line, char separator = ',');

// The board as one line of 16 numbers separated by spaces, which ParseBoardLine reads back.
std::string PositionText(const Board& board);
