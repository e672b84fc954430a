// SPDX-License-Identifier: MIT
#include "optimal/solver_tables.h"

#include "core/escape.h"
#include "optimal/pattern_table.h"
#include "optimal/table_file.h"
#include "optimal/table_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// The pattern's tiles as runs of consecutive ones, "1-8" or "1-7+9".
std::string TileRange(const Pattern& pattern) {
    // Each pass takes the longest run of tiles that rise by one and goes on after it. Tiles 1 to 7
    // and 9 give "1-7" when last stops at index 6, since 9 is not 7 + 1, then "+9" as a run of
    // one, which gets no dash. The result goes into file names as well as messages, so a change
    // here makes existing tables go unfound.
    std::string range;
    for (int first = 0, last; first < pattern.TileCount; first = last + 1) {
        for (last = first;
             last + 1 < pattern.TileCount && pattern.Tiles[last + 1] == pattern.Tiles[last] + 1;
             ++last) {
        }
        if (first > 0) range += '+';
        range += std::to_string(pattern.Tiles[first]);
        if (last == first) continue;
        range += '-';
        range += std::to_string(pattern.Tiles[last]);
    }
    return range;
}

// Whole megabytes, as the messages give sizes: rounded up for what is needed,
// down for what is free, so that the one is never shown as enough when it is not.
std::string Megabytes(uint64_t bytes, bool roundUp) {
    // The bool adds 0 or 1: 1500000 bytes read "2 MB" as a need but "1 MB" as free space, while
    // exactly 2000000 read "2 MB" both ways.
    return std::to_string(bytes / 1000000 + (roundUp && bytes % 1000000 != 0)) + " MB";
}

// Hands the builder's progress on to the report.
struct BuildState {
    // Borrowed pointers: BuildTable points them at its own strings and its caller's report, which
    // outlive the build.
    const TableReport* Report;
    const std::string* Tiles;
    const std::string* Folder;
};

// The context must be the BuildState that BuildTable passes along with this function.
void ReportProgress(uint64_t reached, uint64_t total, void* context) {
    const auto& state = *static_cast<const BuildState*>(context);
    state.Report->Progress({BuildStage::Running, *state.Tiles, *state.Folder, reached, total});
}

} // namespace

// The format version is part of the name, so a program with another version looks for another file
// and leaves this one alone.
std::string TableFileName(const Pattern& pattern) {
    return "tiles-" + TileRange(pattern) + "-v" + std::to_string(TableFormatVersion) + ".table";
}

namespace {

uint64_t FileBytes(const Pattern& pattern) {
    return TableHeaderBytes + TableWords(pattern.TileCount) * sizeof(uint64_t);
}

// A null stop never stops anything. The error is set only when the result is true, so callers can
// return at once.
bool Stopped(const std::atomic<bool>* stop, std::string& error) {
    if (!stop || !*stop) return false;
    error = PreparationStopped;
    return true;
}

// Finds out before a long build that the folder takes a file and has room for the
// tables of patterns.
bool RoomFor(const TableFolder& folder, std::span<const Pattern> patterns, std::string& error) {
    // Reads patterns[0], so the span must not be empty. Only this first name is tried, as all the
    // tables go into the same folder.
    if (!TableCanBeCreated(folder, TableFileName(patterns[0]), error)) return false;
    uint64_t needed = 0;
    std::string tiles;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        needed += FileBytes(patterns[i]);
        // Joins the ranges as prose: three patterns read "1-5, 6-10 and 11-15", two read "1-8 and
        // 9-15".
        tiles += (i == 0 ? "" : i + 1 == patterns.size() ? " and " : ", ") + TileRange(patterns[i]);
    }
    const uint64_t free = FreeBytesIn(folder.Fd());
    if (free >= needed) return true;
    const bool one = patterns.size() == 1;
    error = "not enough free space in " + folder.Shown() +
            (one ? " for the table" : " for the tables") + " of tiles " + tiles +
            (one ? ": it needs " : ": they need ") + Megabytes(needed, true) + ", " +
            Megabytes(free, false) + " are free";
    return false;
}

// Builds the pattern's table and writes it, mapping what was written into table.
bool BuildTable(const TableFolder& folder, const Pattern& pattern, int threads,
                const TableReport& report, MappedTable& table, std::string& error,
                const std::atomic<bool>* stop) {
    const std::string tiles = TileRange(pattern), shownFolder = folder.Shown();
    TableMemory memory;
    if (!memory.Allocate(TableWords(pattern.TileCount))) {
        error = "not enough memory to build the table of tiles " + tiles;
        return false;
    }
    const uint64_t total = TableEntries(pattern.TileCount);
    report.Progress({BuildStage::Started, tiles, shownFolder, 0, total});
    // The strings are kept in named locals because the state holds their addresses until
    // BuildPatternTable returns.
    BuildState state{&report, &tiles, &shownFolder};
    const int builtOn =
        BuildPatternTable(pattern, memory.Words(), threads, ReportProgress, &state, stop);
    // Sent before the result is looked at, so a stopped or failed build also closes the stage that
    // Started opened, with the full total as its count.
    report.Progress({BuildStage::Ended, tiles, shownFolder, total, total});
    // A negative result means the build was stopped. The flag is tested too, so a stop that comes
    // just as the build ends keeps the table from being written.
    if (builtOn < 0 || (stop && *stop)) {
        error = PreparationStopped;
        return false;
    }
    if (builtOn > 0 && builtOn < threads)
        report.Notice("the system refused a thread: the table of tiles " + tiles +
                      " was built on " + std::to_string(builtOn) +
                      (builtOn == 1 ? " thread" : " threads"));
    // Zero is the builder's own lack of memory, apart from the table's words allocated above.
    if (builtOn == 0) {
        error = "not enough memory to build the table of tiles " + tiles;
        return false;
    }
    if (WriteTableFile(folder, TableFileName(pattern), pattern, memory.Words(), error, &table,
                       stop))
        return true;
    // A stop during the writing replaces whatever error the write left.
    if (stop && *stop) error = PreparationStopped;
    return false;
}

// Reads the pattern's table into table: Ok, or Missing and Invalid (to be built,
// after a notice for Invalid when notice is set), or the others with error set.
TableFileStatus ReadTable(const TableFolder& folder, const Pattern& pattern,
                          const TableReport& report, bool notice, MappedTable& table,
                          std::string& error) {
    const std::string name = TableFileName(pattern);
    std::string problem;
    const TableFileStatus status = ReadTableFile(folder, name, pattern, table, problem);
    if (status == TableFileStatus::Invalid && notice)
        report.Notice(folder.Shown(name) + " is not usable (" + problem + "); building it again");
    if (status == TableFileStatus::Refused) error = folder.Shown(name) + " " + problem;
    if (status == TableFileStatus::Unreadable)
        error = "cannot read " + folder.Shown(name) + ": " + problem;
    return status;
}

// Only these two let a build go ahead. With any other status but Ok, ReadTable's caller gives up
// and the file under that name is left as it is.
bool ToBuild(TableFileStatus status) {
    return status == TableFileStatus::Missing || status == TableFileStatus::Invalid;
}

} // namespace

bool LoadOrBuildTable(const TableFolder& folder, const Pattern& pattern, int threads,
                      const TableReport& report, MappedTable& table, std::string& error,
                      const std::atomic<bool>* stop) {
    const TableFileStatus status = ReadTable(folder, pattern, report, true, table, error);
    if (status == TableFileStatus::Ok) return true;
    // The order matters: ReadTable has already set the error for a status that rules out building,
    // and each later step sets its own when it ends the chain.
    return ToBuild(status) && !Stopped(stop, error) && RoomFor(folder, {&pattern, 1}, error) &&
           BuildTable(folder, pattern, threads, report, table, error, stop);
}

bool DefaultTableFolder(std::string& folder, std::string& error) {
    // A relative or empty value is passed over as if unset, so the tables never depend on the
    // current directory. With HOME as /home/a the folder is /home/a/.cache/slide15.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') {
        folder = std::string(cache) + "/slide15";
        return true;
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        folder = std::string(home) + "/.cache/slide15";
        return true;
    }
    error = "neither XDG_CACHE_HOME nor HOME names a folder for the tables";
    return false;
}

bool PreparePatternTables(const std::string& folderPath, std::span<const Pattern> patterns,
                          std::span<MappedTable> tables, int threads, const TableReport& report,
                          std::string& error, const std::atomic<bool>* stop) {
    // Drops the tables mapped so far, so that a failure never leaves a partly filled set.
    const auto fail = [&] {
        for (MappedTable& table : tables) table.Release();
        return false;
    };
    TableFolder folder;
    if (!folder.Open(folderPath, error)) return false;
    RemoveStaleTemporaries(folder);
    // Nothing is built while any name holds something that is not a table.
    std::vector<TableFileStatus> status(patterns.size());
    bool ready = true;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // No notice for an invalid file here or in the second reading: LoadOrBuildTable gives it
        // once, when it comes to build.
        status[i] = ReadTable(folder, patterns[i], report, false, tables[i], error);
        if (!ToBuild(status[i]) && status[i] != TableFileStatus::Ok) return fail();
        ready = ready && status[i] == TableFileStatus::Ok;
    }
    // The usual case once the tables exist: they stay mapped and the lock is never taken.
    if (ready) return true;

    // A table to build takes the folder alone, and is read again first, as another
    // process may have built it meanwhile.
    TableFolderLock lock;
    const auto waiting = [&] {
        report.Notice("waiting for another process preparing the tables in " + folder.Shown());
    };
    if (Stopped(stop, error) || !lock.Lock(folder, waiting, stop, error)) return fail();
    std::vector<Pattern> missing;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (status[i] == TableFileStatus::Ok) continue;
        status[i] = ReadTable(folder, patterns[i], report, false, tables[i], error);
        if (!ToBuild(status[i]) && status[i] != TableFileStatus::Ok) return fail();
        if (status[i] != TableFileStatus::Ok) missing.push_back(patterns[i]);
    }
    // Asks for the room of all missing tables together, so a disk that holds one but not two fails
    // before the first long build. The check for empty also guards RoomFor's use of the first
    // pattern.
    if (!missing.empty() && !RoomFor(folder, missing, error)) return fail();
    // A build needs as much memory again as its table: none of the others is held meanwhile.
    for (MappedTable& table : tables) table.Release();
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (status[i] == TableFileStatus::Ok) continue;
        if (!LoadOrBuildTable(folder, patterns[i], threads, report, tables[i], error, stop))
            return fail();
        // Let go again at once, so the next build does not share memory with this one.
        tables[i].Release();
    }
    // Now maps the whole set from the files, those released above included. A file that has gone
    // missing since is built again.
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (!LoadOrBuildTable(folder, patterns[i], threads, report, tables[i], error, stop))
            return fail();
    return true;
}

SolverTables::SolverTables() : SolverTables(SolverPatterns) {}

// Tables[i] belongs to Patterns_[i] throughout.
SolverTables::SolverTables(std::span<const Pattern> patterns)
    : Patterns_(patterns.begin(), patterns.end()), Tables(patterns.size()) {}

bool SolverTables::Prepare(const std::string& folder, int threads, const TableReport& report,
                           std::string& error, const std::atomic<bool>* stop) {
    // Earlier mappings go first, so they take no memory during a build.
    Release();
    return PreparePatternTables(folder, Patterns_, Tables, threads, report, error, stop);
}

bool SolverTables::Ready() const {
    for (const MappedTable& table : Tables)
        if (!table.Words()) return false;
    return true;
}

// Null both for an index past the end and for a table not held.
const uint64_t* SolverTables::Table(std::size_t i) const {
    return i < Tables.size() ? Tables[i].Words() : nullptr;
}

// Pointers obtained from Table must not be used after this, nor after Prepare, which calls it.
void SolverTables::Release() {
    for (MappedTable& table : Tables) table.Release();
}
