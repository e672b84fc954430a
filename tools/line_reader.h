// SPDX-License-Identifier: MIT
// The command-line solver's input read line by line, each line bounded in length.
#pragma once

#include <cstddef>
#include <memory>

// Longest input line accepted, in bytes, not counting the line end (LF or CR LF)
// nor a byte-order mark at the start of a file.
inline constexpr std::size_t MaxLineLength = 1024;

// Bytes a LineReader reads at once.
inline constexpr std::size_t ReadBufferBytes = 65536;

// A file read line by line through a buffer of its own, so that the reader knows
// when the next line may have to wait for input. The buffer is on the heap, so that
// a small stack limit leaves room; making a reader throws std::bad_alloc without it.
struct LineReader {
    int Fd = -1;
    // Lines read so far.
    long LineNumber = 0;
    // The read error met, as an errno value, or 0.
    int Error = 0;
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::unique_ptr<char[]> Buffer = std::make_unique_for_overwrite<char[]>(ReadBufferBytes);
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
