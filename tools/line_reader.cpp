// SPDX-License-Identifier: MIT
// Bounded reading of the command-line solver's input lines.
#include "tools/line_reader.h"

#include <cerrno>
#include <cstring>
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
    do got = read(reader.Fd, reader.Buffer.get(), ReadBufferBytes);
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
