// SPDX-License-Identifier: MIT
// A pattern table on disk: a 64-byte header (magic, format version, the pattern,
// the entry count, the data size and a checksum of the data), then the packed
// words. Reading checks every field, so a truncated, damaged or foreign file is
// refused, never used, and so is anything at the name that is not a regular file
// or that another user may have written. A file read is mapped, not copied, so
// that every process shares one copy in the page cache. The checksum is worked out
// once per change of the file: a stamp beside it (NAME.stamp) keeps the file's
// inode, size, times of change and the checksum found, and while they match the
// sum is not worked out again. Writing goes to a temporary file in the same
// folder, named after the table and the writer's process, that is renamed over
// the name only once it is complete.
#pragma once

#include "optimal/pattern.h"
#include "optimal/table_folder.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <sys/stat.h>

// Memory of the process's own holding one packed table while it is built, in huge
// pages where the system offers them (the build reaches it at random).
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

// A fast 64-bit checksum of `count` words. With stop given, it looks at the flag between
// pieces of some milliseconds and returns false, leaving sum unset, once the flag is set.
uint64_t TableChecksum(const uint64_t* words, uint64_t count);
bool TableChecksum(const uint64_t* words, uint64_t count, uint64_t& sum,
                   const std::atomic<bool>* stop);

// What ReadTableFile found. Refused: the name holds something that is not a
// regular file (a folder, a link, a pipe...), or a file that cannot be trusted.
enum class TableFileStatus { Ok, Missing, Unreadable, Invalid, Refused };

// A table read from its file: mapped read-only, in huge pages where the system
// offers them, its pages shared with every process that maps the same file.
class MappedTable {
public:
    MappedTable() = default;
    MappedTable(const MappedTable&) = delete;
    MappedTable& operator=(const MappedTable&) = delete;
    MappedTable(MappedTable&& other) noexcept;
    MappedTable& operator=(MappedTable&& other) noexcept;
    ~MappedTable();

    // The table's words, null when none is held.
    const uint64_t* Words() const;
    uint64_t Count() const;
    void Release();

    // Maps the open file fd, bytes long (the header and the words), read-only;
    // false with errno set when that fails.
    bool Map(int fd, uint64_t bytes);

private:
    void* Base = nullptr;
    uint64_t Bytes = 0;
};

// True once a mapped table file was cut short while in use. Its lost pages then read
// as zeros instead of ending the program with SIGBUS, and no answer found with the
// tables since may be trusted; a search given this as its stop flag gives up soon.
const std::atomic<bool>& TablePagesLost();

// Reads the table of pattern from its file name in folder, without following a
// link or waiting on a pipe. On anything but Ok, problem says what is wrong and
// the table is released: for Refused a clause to follow the path that also says
// what to do, otherwise a short reason.
TableFileStatus ReadTableFile(const TableFolder& folder, const std::string& name,
                              const Pattern& pattern, MappedTable& table, std::string& problem);

// The name of a table file's stamp.
std::string StampName(const std::string& tableName);

// Seconds a table file must be unchanged before a stamp vouches for it: a change
// within the same tick of the file system's clock would leave its times as they were.
inline constexpr int StampSettleSeconds = 2;

// Writes the table (TableWords(pattern.TileCount) words) to the file name in folder
// through a temporary file (NAME.tmp-PID-XXXXXX) and a rename, and with written
// maps what was written. On failure error says why and nothing is left behind; a
// file already at the name is untouched. SIGINT, SIGTERM or the program's exit
// meanwhile removes the temporary file before the program ends. With stop given, the
// write looks at the flag between pieces and gives up once it is set (error "stopped"):
// a thread at the idle priority may get a moment of processor time now and then only.
bool WriteTableFile(const TableFolder& folder, const std::string& name, const Pattern& pattern,
                    const uint64_t* words, std::string& error, MappedTable* written = nullptr,
                    const std::atomic<bool>* stop = nullptr);

// Finds out before a long build that a file can be created for the table name in
// folder, by creating one as a write would and removing it; false with error set when not.
bool TableCanBeCreated(const TableFolder& folder, const std::string& name, std::string& error);

