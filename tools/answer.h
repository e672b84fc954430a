// SPDX-License-Identifier: MIT
// The command-line solver's answer for one board, in each of its formats.
#pragma once

#include "core/board.h"

#include <string>
#include <string_view>

// How an answer is written: the blank's moves as letters, their number, or the
// numbers of the tiles moved, separated by spaces.
enum class AnswerFormat { Letters, Length, Tiles };

// Appends the answer for the board cells (reading order) solved by letters, in
// format, to line. Returns false, appending nothing, when a letter would move
// the blank off the board or cells hold no blank.
bool AppendAnswer(AnswerFormat format, const Board& cells, std::string_view letters,
                  std::string& line);
