// SPDX-License-Identifier: MIT
// Builds the solver's two tables from nothing in the build folder; the search
// tests then read them from there.
#include "core/processors.h"
#include "optimal/pattern.h"
#include "optimal/solver_tables.h"
#include "tests/optimal/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(PrepareTables, BuildsEveryTableInAFreshFolderAndThenReadsThem) {
    const fs::path folder = fs::path(SLIDE15_TEST_TABLES) / "new";
    fs::remove_all(SLIDE15_TEST_TABLES);
    const int threads = UsableProcessors();

    SolverTables tables;
    EXPECT_FALSE(tables.Ready());
    Messages built;
    std::string error;
    ASSERT_TRUE(tables.Prepare(folder.string(), threads, built.Report("test"), error)) << error;
    std::string expected;
    for (const char* tiles : {"1-8", "9-15", "1-7+9", "8+10-15"})
        expected += "test: building the table of tiles " + std::string(tiles) + " in " +
                    folder.string() + "\n";
    EXPECT_EQ(built.Text(), expected);
    EXPECT_TRUE(tables.Ready());
    for (std::size_t i = 0; i < tables.Patterns().size(); ++i) EXPECT_NE(tables.Table(i), nullptr);
    // Beside the tables and the lock, at most the stamp of a table left alone long enough.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        bool table = name == ".lock", stamp = false;
        for (const Pattern& pattern : SolverPatterns) {
            table = table || name == TableFileName(pattern);
            stamp = stamp || name == StampName(TableFileName(pattern));
        }
        files += !stamp;
        EXPECT_TRUE(stamp || table) << name;
    }
    EXPECT_EQ(files, 5);
    // The folder and the parent made for it are the user's alone.
    for (const fs::path& made : {folder, folder.parent_path()})
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;

    // Read back, nothing is built again.
    Messages read;
    ASSERT_TRUE(tables.Prepare(folder.string(), threads, read.Report("test"), error)) << error;
    EXPECT_EQ(read.Text(), "");
    tables.Release();
    EXPECT_FALSE(tables.Ready());
    EXPECT_EQ(tables.LowTiles(), nullptr);

    fs::rename(folder, fs::path(SLIDE15_TEST_TABLES) / "ready");
}

} // namespace
