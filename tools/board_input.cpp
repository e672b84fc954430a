// SPDX-License-Identifier: MIT
// The command-line solver's lines: bounded reading, parsing into a board, escaping for
// messages, and the answer in each format.
#include "tools/board_input.h"

#include "core/history.h"
#include "core/solvability.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Bytes of a token shown in a message before it is cut short.
constexpr std::size_t MaxShownToken = 20;

// The UTF-8 byte-order mark some editors put at the start of a text file.
constexpr char ByteOrderMark[] = "\xef\xbb\xbf";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsSeparator(char c) {
    return IsBlank(c) || c == ',';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The token in quotes, escaped and cut short.
std::string Quoted(std::string_view token) {
    std::string shown = "'" + Escaped(token.substr(0, MaxShownToken));
    if (token.size() > MaxShownToken) shown += "...";
    shown += "'";
    return shown;
}

ParsedLine Rejected(std::string message) {
    return ParsedLine{LineKind::Error, {}, std::move(message)};
}

} // namespace

ParsedLine ParseBoardLine(std::string_view line) {
    // Blank lines and comments carry no board.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return ParsedLine{LineKind::Skip, {}, {}};

    ParsedLine parsed{LineKind::Board, {}, {}};
    bool seen[16] = {};
    int count = 0;
    // Commas separate fields and each field must hold a number; blanks only pad.
    bool anyComma = false;
    bool numberSinceComma = false;
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos == line.size()) break;
        if (line[pos] == ',') {
            if (!numberSinceComma)
                return Rejected(anyComma ? "empty field between two commas"
                                         : "empty field before the first comma");
            anyComma = true;
            numberSinceComma = false;
            ++pos;
            continue;
        }

        // The token runs up to the next separator or the line's end.
        std::size_t end = pos;
        while (end < line.size() && !IsSeparator(line[end])) ++end;
        const std::string_view token = line.substr(pos, end - pos);
        pos = end;

        // A token is decimal digits, with a minus sign only to be told out of range.
        const bool negative = token[0] == '-';
        const std::string_view digits = negative ? token.substr(1) : token;
        bool allDigits = !digits.empty();
        int value = 0;
        for (const char c : digits) {
            if (!IsDigit(c)) {
                allDigits = false;
                break;
            }
            // Values past two digits are out of range anyway; stop growing them.
            if (value < 100) value = value * 10 + (c - '0');
        }
        if (!allDigits) return Rejected(Quoted(token) + " is not a number");
        if (negative || value > 15)
            return Rejected("number " + Quoted(token) + " is out of range 0 to 15");
        if (count == 16) return Rejected("more than 16 numbers");
        if (seen[value]) return Rejected("number " + std::to_string(value) + " appears twice");

        seen[value] = true;
        numberSinceComma = true;
        parsed.Cells[count] = static_cast<uint8_t>(value);
        ++count;
    }
    if (anyComma && !numberSinceComma) return Rejected("empty field after the last comma");
    if (count < 16) return Rejected("expected 16 numbers, found " + std::to_string(count));

    if (!IsSolvable(parsed.Cells))
        return Rejected("position is not solvable (two tiles would have to be exchanged)");
    return parsed;
}

namespace {

// Makes sure the reader holds a byte, reading more when its buffer is empty; false
// at the end of the file or on a read error.
bool Fill(LineReader& reader) {
    if (reader.Begin < reader.End) return true;
    if (reader.Error != 0) return false;
    ssize_t got;
    do got = read(reader.Fd, reader.Buffer, sizeof reader.Buffer);
    while (got < 0 && errno == EINTR);
    if (got < 0) reader.Error = errno;
    if (got <= 0) return false;
    reader.Begin = 0;
    reader.End = static_cast<std::size_t>(got);
    return true;
}

} // namespace

ReadStatus ReadBoundedLine(LineReader& reader, char (&buffer)[MaxLineLength + 1],
                           std::size_t& length) {
    length = 0;
    bool tooLong = false;
    bool anyByte = false;
    bool markPossible = reader.LineNumber == 0;
    while (Fill(reader)) {
        const char c = reader.Buffer[reader.Begin++];
        anyByte = true;
        if (c == '\n') break;
        // A carriage return ending the line belongs to the line end, not the line.
        if (c == '\r') {
            if (!Fill(reader)) break;
            if (reader.Buffer[reader.Begin] == '\n') {
                ++reader.Begin;
                break;
            }
        }
        // Past the bound the rest of the line is consumed and dropped.
        if (length == MaxLineLength) {
            tooLong = true;
            continue;
        }
        buffer[length++] = c;
        if (markPossible && length == 3) {
            if (std::memcmp(buffer, ByteOrderMark, 3) == 0) length = 0;
            markPossible = false;
        }
    }
    buffer[length] = '\0';
    if (reader.Error != 0) return ReadStatus::Failed;
    if (!anyByte) return ReadStatus::End;
    ++reader.LineNumber;
    return tooLong ? ReadStatus::TooLong : ReadStatus::Line;
}

bool MovesToLetters(const History& history, int start, int end, std::string& letters) {
    for (int t = start + 1; t <= end; ++t) {
        // The blank moves from where it stood before the move to where it stands after.
        const CellPos before = history.FindBlank(t - 1);
        const CellPos after = history.FindBlank(t);
        const int dx = after.X - before.X;
        const int dy = after.Y - before.Y;
        if (dx == 1 && dy == 0)
            letters += 'R';
        else if (dx == -1 && dy == 0)
            letters += 'L';
        else if (dx == 0 && dy == -1)
            letters += 'U';
        else if (dx == 0 && dy == 1)
            letters += 'D';
        else
            return false;
    }
    return true;
}

bool AppendAnswer(AnswerFormat format, const BoardCells& cells, std::string_view letters,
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
    BoardCells board = cells;
    int blank = 0;
    while (blank < 16 && board[blank] != 0) ++blank;
    if (blank == 16) return false;
    std::string tiles;
    for (const char letter : letters) {
        int next = -1;
        if (letter == 'U' && blank >= 4) next = blank - 4;
        if (letter == 'D' && blank < 12) next = blank + 4;
        if (letter == 'L' && blank % 4 != 0) next = blank - 1;
        if (letter == 'R' && blank % 4 != 3) next = blank + 1;
        if (next < 0) return false;
        if (!tiles.empty()) tiles += ' ';
        tiles += std::to_string(board[next]);
        board[blank] = board[next];
        board[next] = 0;
        blank = next;
    }
    line += tiles;
    return true;
}

void AppendCells(const BoardCells& cells, std::string& line) {
    for (int i = 0; i < 16; ++i) {
        if (i) line += ',';
        line += std::to_string(cells[i]);
    }
}
