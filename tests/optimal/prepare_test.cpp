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

TEST(PrepareTables, BuildsBothTablesInAFreshFolderAndThenReadsThem) {
    const fs::path folder = fs::path(SLIDE15_TEST_TABLES) / "new";
    fs::remove_all(SLIDE15_TEST_TABLES);
    const int threads = UsableProcessors();

    SolverTables tables;
    EXPECT_FALSE(tables.Ready());
    Messages built;
    std::string error;
    ASSERT_TRUE(tables.Prepare(folder.string(), threads, built.Report("test"), error)) << error;
    EXPECT_EQ(built.Text(), "test: building the table of tiles 1-8 in " + folder.string() +
                                "\ntest: building the table of tiles 9-15 in " + folder.string() +
                                "\n");
    EXPECT_TRUE(tables.Ready());
    EXPECT_NE(tables.LowTiles(), nullptr);
    EXPECT_NE(tables.HighTiles(), nullptr);
    // Beside the tables and the lock, at most the stamp of a table left alone long enough.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool stamp = name == StampName(TableFileName(LowTiles)) ||
                           name == StampName(TableFileName(HighTiles));
        files += !stamp;
        EXPECT_TRUE(stamp || name == TableFileName(LowTiles) || name == TableFileName(HighTiles) ||
                    name == ".lock")
            << name;
    }
    EXPECT_EQ(files, 3);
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
