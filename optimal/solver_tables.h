// SPDX-License-Identifier: MIT
// The optimal solver's two tables (tiles 1-8 and tiles 9-15), kept as files in
// a folder, built there the first time they are needed, and held in memory
// for the search once prepared.
#pragma once

#include "optimal/pattern.h"
#include "optimal/table_file.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The folder where the tables are kept by default: $XDG_CACHE_HOME/slide15, or
// ~/.cache/slide15 when that is unset or not an absolute path. False, with
// error set, when neither it nor HOME says where.
bool DefaultTableFolder(std::string& folder, std::string& error);

// Where a table build is.
enum class BuildStage : uint8_t { Started, Running, Ended };

// One table build as it goes: Reached of Total entries have their value.
struct TableBuild {
    BuildStage Stage;
    // The tiles of the table, as "1-8", and the folder it is built for.
    const std::string& Tiles;
    const std::string& Folder;
    uint64_t Reached;
    uint64_t Total;
};

// What SolverTables::Prepare tells as it goes, for its caller to show: each a line for the user
// (why a table is built again, or that it was built on fewer threads), and each build
// at its start, now and then while it runs, and at its end (also when it fails).
struct TableReport {
    std::function<void(const std::string& notice)> Notice;
    std::function<void(const TableBuild& build)> Progress;
};

// The name of a pattern's table file in the folder, tiles-FIRST-LAST-vVERSION.table
// (TableFormatVersion): programs of other formats that share the folder keep
// files of their own.
std::string TableFileName(const Pattern& pattern);

// Reads the pattern's table from its file in folder (which must exist) into
// memory; a missing, truncated, damaged or foreign file is reported to report
// and the table built on `threads` threads at most and written in its place. False, with
// error set and memory released, when the file can be neither read nor
// replaced, when something else stands at its name (ReadTableFile's Refused),
// and, before any build, when the folder takes no file or lacks the space.
bool LoadOrBuildTable(const std::string& folder, const Pattern& pattern, int threads,
                      const TableReport& report, TableMemory& memory, std::string& error);

// Loads the tables of patterns from folder into memories (one each), as
// LoadOrBuildTable does, after MakeTableFolder and RemoveStaleTemporaries, under
// the folder's lock: shared while the tables are read, exclusive when one is to
// be built, so that of several processes one builds and the others wait (saying
// so through report.Notice) and read what it wrote. False, with error set and every
// memory released, when a table can be neither read nor built and written.
bool PreparePatternTables(const std::string& folder, std::span<const Pattern> patterns,
                          std::span<TableMemory> memories, int threads, const TableReport& report,
                          std::string& error);

// The optimal solver's two tables, held in memory by their owner; the search
// reads them only, so threads may share one.
class SolverTables {
public:
    // Loads both tables from folder with PreparePatternTables, creating the folder
    // when missing, building those missing or damaged on `threads` threads at most.
    // False, with error set, when a table can be neither read nor built and
    // written; then none is held.
    bool Prepare(const std::string& folder, int threads, const TableReport& report,
                 std::string& error);
    // Both tables are held.
    bool Ready() const;
    // The tables, or null until Prepare succeeds.
    const uint64_t* LowTiles() const;
    const uint64_t* HighTiles() const;
    // Frees the tables, as before the first Prepare.
    void Release();

private:
    TableMemory Memories[2]; // tiles 1-8, tiles 9-15
};
