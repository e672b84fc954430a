// SPDX-License-Identifier: MIT
// The optimal solver's pattern tables (those of SolverPatterns by default), kept
// as files in a folder, built there the first time they are needed, and mapped
// for the search once prepared.
#pragma once

#include "optimal/pattern.h"
#include "optimal/table_file.h"
#include "optimal/table_folder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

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

// Reads the pattern's table from its file in folder; a missing, truncated, damaged
// or foreign file is reported to report and the table built on `threads` threads at
// most, written in its place and mapped. False, with error set and the table
// released, when the file can be neither read nor replaced, when something else
// stands at its name (ReadTableFile's Refused), before any build when the folder
// takes no file or lacks the space, and when stop (if given) is or becomes true.
bool LoadOrBuildTable(const TableFolder& folder, const Pattern& pattern, int threads,
                      const TableReport& report, MappedTable& table, std::string& error,
                      const std::atomic<bool>* stop = nullptr);

// Reads the tables of patterns from folder into tables (one each), after opening it
// (TableFolder) and RemoveStaleTemporaries. When one is missing or damaged, and
// nothing else stands at any table's name, takes the folder's lock (saying through
// report.Notice that it waits while another process holds it), reads again what
// another process may have built meanwhile, checks the room for all that is left,
// and builds it as LoadOrBuildTable does. False, with error set and every table
// released, when a table can be neither read nor built and written, and when stop
// (if given) is or becomes true before the tables are ready.
bool PreparePatternTables(const std::string& folder, std::span<const Pattern> patterns,
                          std::span<MappedTable> tables, int threads, const TableReport& report,
                          std::string& error, const std::atomic<bool>* stop = nullptr);

// The optimal solver's tables, one per pattern of a list (by default the four of
// SolverPatterns), mapped from their files by their owner; the search reads them
// only, so threads may share one.
class SolverTables {
public:
    SolverTables();
    explicit SolverTables(std::span<const Pattern> patterns);

    // Loads the tables from folder with PreparePatternTables, creating the folder
    // when missing, building those missing or damaged on `threads` threads at most.
    // False, with error set, when a table can be neither read nor built and
    // written, or when stop became true; then none is held.
    bool Prepare(const std::string& folder, int threads, const TableReport& report,
                 std::string& error, const std::atomic<bool>* stop = nullptr);
    // Every table is held.
    bool Ready() const;
    // No table file was cut short while mapped (TablePagesLost): answers found with the
    // tables may be trusted.
    bool Intact() const { return !TablePagesLost(); }
    std::span<const Pattern> Patterns() const { return Patterns_; }
    // The table of pattern i, or null until Prepare succeeds.
    const uint64_t* Table(std::size_t i) const;
    // The tables of the first two default patterns, tiles 1-8 and tiles 9-15.
    const uint64_t* LowTiles() const { return Table(0); }
    const uint64_t* HighTiles() const { return Table(1); }
    // Frees the tables, as before the first Prepare.
    void Release();

private:
    std::vector<Pattern> Patterns_;
    std::vector<MappedTable> Tables;
};
