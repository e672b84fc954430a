// SPDX-License-Identifier: MIT
// A pattern table on disk: a 64-byte header (magic, format version, the pattern,
// the entry count, the data size and a checksum of the data), then the packed
// words. Reading checks every field and the checksum, so a truncated, damaged
// or foreign file is refused, never used. Writing goes to a temporary file in
// the same folder that is renamed over the name only once it is complete.
#pragma once

#include "optimal/pattern.h"

#include <cstdint>
#include <string>

// Memory holding one packed table, in huge pages where the system offers them
// (the search reads it at random).
class TableMemory {
public:
    TableMemory() = default;
    TableMemory(const TableMemory&) = delete;
    TableMemory& operator=(const TableMemory&) = delete;
    TableMemory(TableMemory&& other) noexcept;
    TableMemory& operator=(TableMemory&& other) noexcept;
    ~TableMemory();

    // Replaces the contents with `words` uninitialised words; false when out of memory.
    bool Allocate(uint64_t words);
    void Release();
    uint64_t* Words() const { return Words_; }
    uint64_t Count() const { return Count_; }

private:
    uint64_t* Words_ = nullptr;
    uint64_t Count_ = 0;
};

// The header's size in bytes; the data follows it.
inline constexpr int TableHeaderBytes = 64;

// Format version written in the header; a file of another version is rebuilt.
inline constexpr uint32_t TableFormatVersion = 3;

// A fast 64-bit checksum of `count` words.
uint64_t TableChecksum(const uint64_t* words, uint64_t count);

// What ReadTableFile found.
enum class TableFileStatus { Ok, Missing, Unreadable, Invalid };

// Reads the table of pattern from path into memory. On anything but Ok,
// problem says what is wrong and memory is released.
TableFileStatus ReadTableFile(const std::string& path, const Pattern& pattern, TableMemory& memory,
                              std::string& problem);

// Writes the table (TableWords(pattern.TileCount) words) to path through a
// temporary file and a rename. On failure error says why and nothing is left
// behind; a file already at path is untouched.
bool WriteTableFile(const std::string& path, const Pattern& pattern, const uint64_t* words,
                    std::string& error);
