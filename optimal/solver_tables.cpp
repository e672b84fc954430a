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

namespace {

std::string TileRange(const Pattern& pattern) {
    return std::to_string(pattern.Tiles[0]) + "-" +
           std::to_string(pattern.Tiles[pattern.TileCount - 1]);
}

// Whole megabytes, as the messages give sizes: rounded up for what is needed,
// down for what is free, so that the one is never shown as enough when it is not.
std::string Megabytes(uint64_t bytes, bool roundUp) {
    return std::to_string(bytes / 1000000 + (roundUp && bytes % 1000000 != 0)) + " MB";
}

// Hands the builder's progress on to the report.
struct BuildState {
    const TableReport* Report;
    const std::string* Tiles;
    const std::string* Folder;
};

void ReportProgress(uint64_t reached, uint64_t total, void* context) {
    const auto& state = *static_cast<const BuildState*>(context);
    state.Report->Progress({BuildStage::Running, *state.Tiles, *state.Folder, reached, total});
}

} // namespace

std::string TableFileName(const Pattern& pattern) {
    return "tiles-" + TileRange(pattern) + "-v" + std::to_string(TableFormatVersion) + ".table";
}

bool LoadOrBuildTable(const std::string& folder, const Pattern& pattern, int threads,
                      const TableReport& report, TableMemory& memory, std::string& error) {
    const std::string tiles = TileRange(pattern);
    const std::string path = folder + "/" + TableFileName(pattern);
    const std::string shownPath = Escaped(path), shownFolder = Escaped(folder);
    std::string problem;
    const TableFileStatus status = ReadTableFile(path, pattern, memory, problem);
    if (status == TableFileStatus::Ok) return true;
    if (status == TableFileStatus::Invalid)
        report.Notice(shownPath + " is not usable (" + problem + "); building it again");
    if (status == TableFileStatus::Refused) {
        error = shownPath + " " + problem;
        return false;
    }
    if (status == TableFileStatus::Unreadable) {
        error = "cannot read " + shownPath + ": " + problem;
        return false;
    }

    // Find out before a long build that the folder takes no file, or not this one. Named as
    // a temporary table file, so that one left by a kill is swept away with those.
    std::string probe = path + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
    const int probeFile = ::mkstemp(probe.data());
    if (probeFile < 0) {
        error = "cannot create a file in " + shownFolder + ": " + std::strerror(errno);
        return false;
    }
    ::close(probeFile);
    ::unlink(probe.c_str());
    const uint64_t needed = TableHeaderBytes + TableWords(pattern.TileCount) * sizeof(uint64_t);
    const uint64_t free = FreeBytesIn(folder);
    if (free < needed) {
        error = "not enough free space in " + shownFolder + " for the table of tiles " + tiles +
                ": it needs " + Megabytes(needed, true) + ", " + Megabytes(free, false) +
                " are free";
        return false;
    }

    if (!memory.Allocate(TableWords(pattern.TileCount))) {
        error = "not enough memory to build the table of tiles " + tiles;
        return false;
    }
    const uint64_t total = TableEntries(pattern.TileCount);
    report.Progress({BuildStage::Started, tiles, shownFolder, 0, total});
    BuildState state{&report, &tiles, &shownFolder};
    const int builtOn = BuildPatternTable(pattern, memory.Words(), threads, ReportProgress, &state);
    report.Progress({BuildStage::Ended, tiles, shownFolder, total, total});
    if (builtOn > 0 && builtOn < threads)
        report.Notice("the system refused a thread: the table of tiles " + tiles +
                      " was built on " + std::to_string(builtOn) +
                      (builtOn == 1 ? " thread" : " threads"));
    if (builtOn <= 0) {
        memory.Release();
        error = builtOn < 0 ? "stopped" : "not enough memory to build the table of tiles " + tiles;
        return false;
    }
    if (!WriteTableFile(path, pattern, memory.Words(), error)) {
        memory.Release();
        return false;
    }
    return true;
}

bool DefaultTableFolder(std::string& folder, std::string& error) {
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

bool PreparePatternTables(const std::string& folder, std::span<const Pattern> patterns,
                          std::span<TableMemory> memories, int threads, const TableReport& report,
                          std::string& error) {
    if (!MakeTableFolder(folder, error)) return false;
    TableFolderLock lock(folder);
    const auto take = [&](bool exclusive) {
        if (lock.TryLock(exclusive)) return;
        report.Notice("waiting for another process preparing the tables in " + Escaped(folder));
        lock.Lock(exclusive);
    };
    // Readers share the folder; a table to build takes it alone, and is read
    // again first, as another process may have built it meanwhile.
    take(false);
    RemoveStaleTemporaries(folder);
    bool ready = true;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        std::string problem;
        const std::string path = folder + "/" + TableFileName(patterns[i]);
        if (ReadTableFile(path, patterns[i], memories[i], problem) != TableFileStatus::Ok)
            ready = false;
    }
    if (ready) return true;
    take(true);
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (!memories[i].Words() &&
            !LoadOrBuildTable(folder, patterns[i], threads, report, memories[i], error)) {
            for (TableMemory& memory : memories) memory.Release();
            return false;
        }
    return true;
}

bool SolverTables::Prepare(const std::string& folder, int threads, const TableReport& report,
                           std::string& error) {
    Release();
    const Pattern patterns[] = {::LowTiles, ::HighTiles};
    return PreparePatternTables(folder, patterns, Memories, threads, report, error);
}

bool SolverTables::Ready() const {
    return Memories[0].Words() && Memories[1].Words();
}

const uint64_t* SolverTables::LowTiles() const {
    return Memories[0].Words();
}

const uint64_t* SolverTables::HighTiles() const {
    return Memories[1].Words();
}

void SolverTables::Release() {
    for (TableMemory& memory : Memories) memory.Release();
}
