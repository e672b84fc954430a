// SPDX-License-Identifier: MIT
// Builds the solver's two tables from nothing in the build folder; the search
// tests then read them from there.
#include "optimal/pattern.h"
#include "optimal/tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string Read(std::FILE* file) {
    std::fflush(file);
    std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    return text;
}

TEST(PrepareTables, BuildsBothTablesInAFreshFolderAndThenReadsThem) {
    const fs::path folder = fs::path(SLIDE15_TEST_TABLES) / "new";
    fs::remove_all(SLIDE15_TEST_TABLES);
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    std::FILE* messages = std::tmpfile();
    std::string error;
    ASSERT_TRUE(PrepareTables(folder.string(), threads, {messages, false, "test"}, error)) << error;
    EXPECT_EQ(Read(messages), "test: building the table of tiles 1-7 in " + folder.string() +
                                  "\ntest: building the table of tiles 8-15 in " + folder.string() +
                                  "\n");
    std::fclose(messages);
    EXPECT_NE(LowTilesTable(), nullptr);
    EXPECT_NE(HighTilesTable(), nullptr);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++files;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == TableFileName(LowTiles) || name == TableFileName(HighTiles)) << name;
    }
    EXPECT_EQ(files, 2);

    // Read back, nothing is built again.
    messages = std::tmpfile();
    ASSERT_TRUE(PrepareTables(folder.string(), threads, {messages, false, "test"}, error)) << error;
    EXPECT_EQ(Read(messages), "");
    std::fclose(messages);
    ReleaseTables();
    EXPECT_EQ(LowTilesTable(), nullptr);

    fs::rename(folder, fs::path(SLIDE15_TEST_TABLES) / "ready");
}

} // namespace
