// Input and output of the command-line solver: reading bounded lines, parsing a
// line into a board and writing the blank's moves as letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Longest input line accepted, in bytes, not counting the line end.
inline constexpr std::size_t MaxLineLength = 1024;

// What one input line holds.
enum class LineKind { Skip, Board, Error };

// The outcome of parsing one line: Cells in reading order when Kind is Board,
// a message saying what is wrong when Kind is Error.
struct ParsedLine {
    LineKind Kind;
    uint8_t Cells[16];
    std::string Message;
};

// Parses one line without its line end. Blank lines and lines whose first
// non-blank character is '#' are skipped; otherwise the line must hold the
// 16 values 0 to 15, each once, separated by spaces, tabs or commas, and
// form a solvable position. A trailing carriage return is ignored. The parity
// test uses board 0 of the history as scratch: a parsed line leaves its cells there.
ParsedLine ParseBoardLine(std::string_view line);

// What ReadBoundedLine found.
enum class ReadStatus { Line, TooLong, End, Failed };

// Reads the next line of file into buffer without its '\n'. A line longer than
// MaxLineLength is consumed up to its end but not kept (TooLong). End means
// no bytes were left; Failed means the file reported a read error.
ReadStatus ReadBoundedLine(std::FILE* file, char (&buffer)[MaxLineLength + 1], std::size_t& length);

// Appends to letters the blank's direction for each move from board start to
// board end of the history: U, D, L or R. Returns false if the blank of two
// consecutive boards is not one step apart.
bool MovesToLetters(int start, int end, std::string& letters);
