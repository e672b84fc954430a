// SPDX-License-Identifier: MIT
// The command-line solver's lines: bounded reading and the answer in each format.
#include "tools/board_input.h"

#include "core/history.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The UTF-8 byte-order mark some editors put at the start of a text file.
constexpr char ByteOrderMark[] = "\xef\xbb\xbf";

} // namespace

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
