// SPDX-License-Identifier: MIT
// Input and output of the command-line solver: reading bounded lines, parsing a
// line into a board and writing answers; messages show outside text Escaped.
#pragma once

#include "core/escape.h"
#include "core/history.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Longest input line accepted, in bytes, not counting the line end (LF or CR LF)
// nor a byte-order mark at the start of a file.
inline constexpr std::size_t MaxLineLength = 1024;

// What one input line holds.
enum class LineKind { Skip, Board, Error };

// The outcome of parsing one line: Cells in reading order when Kind is Board,
// a message saying what is wrong when Kind is Error.
struct ParsedLine {
    LineKind Kind;
    BoardCells Cells;
    std::string Message;
};

// Parses one line without its line end. Blank lines and lines whose first
// non-blank character is '#' are skipped; otherwise the line must hold the
// 16 values 0 to 15, each once, separated by spaces, tabs or commas, with a
// number in every field between commas, and form a solvable position.
ParsedLine ParseBoardLine(std::string_view line);

// A file read line by line through a buffer of its own, so that the reader knows
// when the next line may have to wait for input.
struct LineReader {
    int Fd = -1;
    // Lines read so far.
    long LineNumber = 0;
    // The read error met, as an errno value, or 0.
    int Error = 0;
    std::size_t Begin = 0;
    std::size_t End = 0;
    char Buffer[65536];
};

// True when the reader holds bytes not yet returned, so the next line starts without
// waiting for the file.
inline bool HasBufferedBytes(const LineReader& reader) {
    return reader.Begin < reader.End;
}

// What ReadBoundedLine found.
enum class ReadStatus { Line, TooLong, End, Failed };

// Reads the next line into buffer without its line end: '\n', or "\r\n", or a
// '\r' before the end of the file. A UTF-8 byte-order mark opening the first line
// is dropped. A line longer than MaxLineLength is consumed up to its end but not
// kept (TooLong). End means no bytes were left; Failed means the file reported a
// read error, kept in Error. LineNumber goes up for Line and TooLong.
ReadStatus ReadBoundedLine(LineReader& reader, char (&buffer)[MaxLineLength + 1],
                           std::size_t& length);

// Appends to letters the blank's direction for each move from board start to
// board end of the history: U, D, L or R. Returns false if the blank of two
// consecutive boards is not one step apart.
bool MovesToLetters(const History& history, int start, int end, std::string& letters);

// How an answer is written: the blank's moves as letters, their number, or the
// numbers of the tiles moved, separated by spaces.
enum class AnswerFormat { Letters, Length, Tiles };

// Appends the answer for the board cells (reading order) solved by letters, in
// format, to line. Returns false, appending nothing, when a letter would move
// the blank off the board or cells hold no blank.
bool AppendAnswer(AnswerFormat format, const BoardCells& cells, std::string_view letters,
                  std::string& line);

// Appends the cells (reading order) as 16 comma-separated numbers to line.
void AppendCells(const BoardCells& cells, std::string& line);
