// SPDX-License-Identifier: MIT
#include "optimal/tables.h"

#include "optimal/table.h"
#include "optimal/table_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both tables live here from a successful PrepareTables until ReleaseTables. The pointers that
// LowTilesTable and HighTilesTable hand out lead into this memory and end with it.
TableMemory LowMemory;
TableMemory HighMemory;

// Names a pattern by its first and last tile, so tiles 1 to 7 give "1-7". That identifies the
// pattern only if its tiles are consecutive and in rising order, and there must be at least one.
std::string TileRange(const Pattern& pattern) {
    return std::to_string(pattern.Tiles[0]) + "-" +
           std::to_string(pattern.Tiles[pattern.TileCount - 1]);
}

// Creates folder and its missing parents.
bool MakeFolders(const std::string& folder, std::string& error) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // EEXIST also lets a plain file at this name pass; the stat after the loop finds it when
        // it is the last part.
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create the folder " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    return true;
}

// Hands the builder's progress on to the report.
struct BuildState {
    // The pointers borrow the arguments and locals of LoadOrBuildTable, so a BuildState is valid
    // only during its call of BuildPatternTable.
    const TableReport* Report;
    const std::string* Tiles;
    const std::string* Folder;
};

void ReportProgress(uint64_t reached, uint64_t total, void* context) {
    const auto& state = *static_cast<const BuildState*>(context);
    state.Report->Progress({BuildStage::Running, *state.Tiles, *state.Folder, reached, total});
}

} // namespace

// The ending matters: TemporaryTableWriter recognises temporary files by ".table.tmp-" in their
// names.
std::string TableFileName(const Pattern& pattern) {
    return "tiles-" + TileRange(pattern) + ".table";
}

// A file that reads as Ok ends the work at once. A missing or invalid one leads to a build, whose
// words stay in memory and are also written to path for the next run.
bool LoadOrBuildTable(const std::string& folder, const Pattern& pattern, int threads,
                      const TableReport& report, TableMemory& memory, std::string& error) {
    const std::string tiles = TileRange(pattern);
    const std::string path = folder + "/" + TableFileName(pattern);
    std::string problem;
    const TableFileStatus status = ReadTableFile(path, pattern, memory, problem);
    if (status == TableFileStatus::Ok) return true;
    if (status == TableFileStatus::Invalid)
        report.Notice(path + " is not usable (" + problem + "); building it again");
    if (status == TableFileStatus::Unreadable) {
        error = "cannot read " + path + ": " + problem;
        return false;
    }

    // Find out before a long build that the folder takes no file.
    std::string probe = folder + "/.probe-XXXXXX";
    // Creating a real file tests permissions and a read-only file system together, and it is
    // removed again at once.
    const int probeFile = ::mkstemp(probe.data());
    if (probeFile < 0) {
        error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    ::close(probeFile);
    ::unlink(probe.c_str());

    if (!memory.Allocate(TableWords(pattern.TileCount))) {
        error = "not enough memory to build the table of tiles " + tiles;
        return false;
    }
    const uint64_t total = PlacementCount(pattern.TileCount);
    report.Progress({BuildStage::Started, tiles, folder, 0, total});
    BuildState state{&report, &tiles, &folder};
    const int builtOn = BuildPatternTable(pattern, memory.Words(), threads, ReportProgress, &state);
    // Sent before the result is examined, so that a Started is followed by its Ended even when the
    // build failed.
    report.Progress({BuildStage::Ended, tiles, folder, total, total});
    if (builtOn > 0 && builtOn < threads)
        report.Notice("the system refused a thread: the table of tiles " + tiles +
                      " was built on " + std::to_string(builtOn) +
                      (builtOn == 1 ? " thread" : " threads"));
    // The builder leaves the words undefined when it returns 0, so they are released before anyone
    // can read them as a table.
    if (builtOn == 0) {
        memory.Release();
        error = "not enough memory to build the table of tiles " + tiles;
        return false;
    }
    if (!WriteTableFile(path, pattern, memory.Words(), error)) {
        memory.Release();
        return false;
    }
    return true;
}

// Only absolute paths are taken: an unset, empty or relative XDG_CACHE_HOME falls through to HOME.
// The folder is only named here; PrepareTables creates it.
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

// Ends with both tables loaded or with neither. The old ones go first, so pointers obtained before
// this call are no longer valid, even if it fails. The && chain stops at the first failure, which
// leaves its reason in error.
bool PrepareTables(const std::string& folder, int threads, const TableReport& report,
                   std::string& error) {
    ReleaseTables();
    const bool ready = MakeFolders(folder, error) &&
                       LoadOrBuildTable(folder, LowTiles, threads, report, LowMemory, error) &&
                       LoadOrBuildTable(folder, HighTiles, threads, report, HighMemory, error);
    if (!ready) ReleaseTables();
    return ready;
}

// Null until PrepareTables has succeeded, and again after ReleaseTables.
const uint64_t* LowTilesTable() {
    return LowMemory.Words();
}

const uint64_t* HighTilesTable() {
    return HighMemory.Words();
}

void ReleaseTables() {
    LowMemory.Release();
    HighMemory.Release();
}
