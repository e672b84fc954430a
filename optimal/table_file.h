// SPDX-License-Identifier: MIT
// A pattern table on disk: a 64-byte header (magic, format version, the pattern,
// the entry count, the data size and a checksum of the data), then the packed
// words. Reading checks every field and the checksum, so a truncated, damaged
// or foreign file is refused, never used, and so is anything at the name that is
// not a regular file or that another user may have written. Writing goes to a
// temporary file in the same folder, named after the table and the writer's
// process, that is renamed over the name only once it is complete.
#pragma once

#include "optimal/pattern.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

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

// What ReadTableFile found. Refused: the name holds something that is not a
// regular file (a folder, a link, a pipe...), or a file that cannot be trusted.
enum class TableFileStatus { Ok, Missing, Unreadable, Invalid, Refused };

// Why a file or folder of this owner and mode cannot be trusted with tables, to
// follow its name ("may be written by ..."), or empty when it can: it belongs to
// the user or to root, and neither its group nor others may write it. A table
// planted by another user could make the search's answers longer than the
// shortest, or the search endless.
std::string Distrust(const struct stat& info);

// Reads the table of pattern from path into memory, without following a link or
// waiting on a pipe. On anything but Ok, problem says what is wrong and memory is
// released: for Refused a clause to follow the path that also says what to do,
// otherwise a short reason.
TableFileStatus ReadTableFile(const std::string& path, const Pattern& pattern, TableMemory& memory,
                              std::string& problem);

// Writes the table (TableWords(pattern.TileCount) words) to path through a
// temporary file (path.tmp-PID-XXXXXX) and a rename. On failure error says why
// and nothing is left behind; a file already at path is untouched. SIGINT or
// SIGTERM meanwhile removes the temporary file before the program ends.
bool WriteTableFile(const std::string& path, const Pattern& pattern, const uint64_t* words,
                    std::string& error);

// Removes the temporary file of a write in progress, as an interrupt would, for a program
// about to end without waiting for its build.
void RemoveTableBeingWritten();

// The writer's process id in the name of a temporary table file
// (NAME.table.tmp-PID-XXXXXX); 0 for one without a process id, as older versions
// wrote (NAME.table.tmp-XXXXXX); -1 when name is no temporary table file.
long TemporaryTableWriter(const std::string& name);
