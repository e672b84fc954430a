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

TableMemory LowMemory;
TableMemory HighMemory;

std::string TileRange(const Pattern& pattern) {
    return std::to_string(pattern.Tiles[0]) + "-" +
           std::to_string(pattern.Tiles[pattern.TileCount - 1]);
}

// Creates folder and its missing parents.
bool MakeFolders(const std::string& folder, std::string& error) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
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

struct BarState {
    const TableReport* Report;
    const char* Tiles;
    int Shown;
};

void DrawBar(uint64_t settled, uint64_t total, void* context) {
    auto& bar = *static_cast<BarState*>(context);
    constexpr int Width = 40;
    const int percent = static_cast<int>(settled * 100 / total);
    if (percent == bar.Shown) return;
    bar.Shown = percent;
    char filled[Width + 1];
    for (int i = 0; i < Width; ++i) filled[i] = i < percent * Width / 100 ? '#' : '.';
    filled[Width] = '\0';
    std::fprintf(bar.Report->Messages, "\r%s: building the table of tiles %s [%s] %3d%%",
                 bar.Report->Program, bar.Tiles, filled, percent);
    std::fflush(bar.Report->Messages);
}

} // namespace

std::string TableFileName(const Pattern& pattern) {
    return "tiles-" + TileRange(pattern) + ".table";
}

bool LoadOrBuildTable(const std::string& folder, const Pattern& pattern, int threads,
                      const TableReport& report, TableMemory& memory, std::string& error) {
    const std::string tiles = TileRange(pattern);
    const std::string path = folder + "/" + TableFileName(pattern);
    std::string problem;
    const TableFileStatus status = ReadTableFile(path, pattern, memory, problem);
    if (status == TableFileStatus::Ok) return true;
    if (status == TableFileStatus::Invalid)
        std::fprintf(report.Messages, "%s: %s is not usable (%s); building it again\n",
                     report.Program, path.c_str(), problem.c_str());
    if (status == TableFileStatus::Unreadable) {
        error = "cannot read " + path + ": " + problem;
        return false;
    }

    // Find out before a long build that the folder takes no file.
    std::string probe = folder + "/.probe-XXXXXX";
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
    BarState bar{&report, tiles.c_str(), -1};
    if (!report.Terminal)
        std::fprintf(report.Messages, "%s: building the table of tiles %s in %s\n", report.Program,
                     tiles.c_str(), folder.c_str());
    const bool built = BuildPatternTable(pattern, memory.Words(), threads,
                                         report.Terminal ? DrawBar : nullptr, &bar);
    if (report.Terminal) std::fputc('\n', report.Messages);
    if (!built) {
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

bool PrepareTables(const std::string& folder, int threads, const TableReport& report,
                   std::string& error) {
    ReleaseTables();
    const bool ready = MakeFolders(folder, error) &&
                       LoadOrBuildTable(folder, LowTiles, threads, report, LowMemory, error) &&
                       LoadOrBuildTable(folder, HighTiles, threads, report, HighMemory, error);
    if (!ready) ReleaseTables();
    return ready;
}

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
