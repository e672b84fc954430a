// SPDX-License-Identifier: MIT
#include "optimal/table.h"
#include "optimal/table_file.h"
#include "optimal/tables.h"
#include "tests/optimal/messages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const Pattern Small{4, {1, 2, 5, 6}};
const Pattern OtherSmall{4, {1, 2, 5, 7}};

// A fresh folder per test, removed afterwards, and the small pattern's table built once.
class TableFile : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(Built.Allocate(TableWords(Small.TileCount)));
        ASSERT_TRUE(BuildPatternTable(Small, Built.Words(), 2, nullptr, nullptr));
    }
    static void TearDownTestSuite() { Built.Release(); }

    void SetUp() override {
        char name[] = "/tmp/slide15-table-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        Folder = name;
        Path = (Folder / TableFileName(Small)).string();
    }
    void TearDown() override { fs::remove_all(Folder); }

    void WriteGood() {
        std::string error;
        ASSERT_TRUE(WriteTableFile(Path, Small, Built.Words(), error)) << error;
    }
    std::vector<char> FileBytes() const {
        std::ifstream in(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void SetFileBytes(const std::vector<char>& bytes) const {
        std::ofstream(Path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    bool SameAsBuilt(const TableMemory& memory) const {
        return memory.Count() == Built.Count() &&
               std::memcmp(memory.Words(), Built.Words(), Built.Count() * sizeof(uint64_t)) == 0;
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    static TableMemory Built;
    fs::path Folder;
    std::string Path;
};

TableMemory TableFile::Built;

TEST_F(TableFile, WrittenTableReadsBackWholeAndNothingElseIsLeft) {
    WriteGood();
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{TableFileName(Small)});
    EXPECT_EQ(fs::file_size(Path), TableHeaderBytes + TableWords(Small.TileCount) * 8);
    TableMemory memory;
    std::string problem;
    ASSERT_EQ(ReadTableFile(Path, Small, memory, problem), TableFileStatus::Ok) << problem;
    EXPECT_TRUE(SameAsBuilt(memory));
}

TEST_F(TableFile, MissingFileIsReportedAsMissing) {
    TableMemory memory;
    std::string problem;
    EXPECT_EQ(ReadTableFile(Path, Small, memory, problem), TableFileStatus::Missing);
    EXPECT_EQ(memory.Words(), nullptr);
}

// Each way a file can be wrong is refused, the memory left empty.
TEST_F(TableFile, DamagedOrForeignFilesAreRefused) {
    const struct {
        const char* Name;
        std::function<void(std::vector<char>&)> Spoil;
        const char* Problem;
    } cases[] = {
        {"truncated", [](std::vector<char>& b) { b.pop_back(); }, "bytes"},
        {"header only", [](std::vector<char>& b) { b.resize(TableHeaderBytes); }, "bytes"},
        {"empty", [](std::vector<char>& b) { b.clear(); }, "bytes"},
        {"one byte more", [](std::vector<char>& b) { b.push_back(0); }, "bytes"},
        {"flipped data byte", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }, "checksum"},
        {"flipped last byte", [](std::vector<char>& b) { b.back() ^= 0x01; }, "checksum"},
        {"flipped checksum", [](std::vector<char>& b) { b[40] ^= 0x01; }, "checksum"},
        {"other magic", [](std::vector<char>& b) { b[0] = 'X'; }, "not a table"},
        {"other version", [](std::vector<char>& b) { b[8] = 99; }, "version"},
        {"other pattern", [](std::vector<char>& b) { b[19] = 8; }, "another pattern"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteGood();
        std::vector<char> bytes = FileBytes();
        c.Spoil(bytes);
        SetFileBytes(bytes);
        TableMemory memory;
        std::string problem;
        EXPECT_EQ(ReadTableFile(Path, Small, memory, problem), TableFileStatus::Invalid);
        EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
        EXPECT_EQ(memory.Words(), nullptr);
    }
}

TEST_F(TableFile, TableOfAnotherPatternIsRefused) {
    std::string error;
    ASSERT_TRUE(WriteTableFile(Path, OtherSmall, Built.Words(), error)) << error;
    TableMemory memory;
    std::string problem;
    EXPECT_EQ(ReadTableFile(Path, Small, memory, problem), TableFileStatus::Invalid);
    EXPECT_NE(problem.find("another pattern"), std::string::npos) << problem;
}

TEST_F(TableFile, WriteIntoAMissingFolderFailsWithItsName) {
    const std::string path = (Folder / "absent" / "table").string();
    std::string error;
    EXPECT_FALSE(WriteTableFile(path, Small, Built.Words(), error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(FolderEntries().empty());
}

// A disk that fills up part way (here a file size limit) leaves the earlier
// table as it was and no temporary file behind.
TEST_F(TableFile, FailedWriteLeavesTheOldFileAndNoPart) {
    WriteGood();
    const std::vector<char> before = FileBytes();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = WriteTableFile(Path, Small, Built.Words(), error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{TableFileName(Small)});
    EXPECT_EQ(FileBytes(), before);
}

// Writers racing on one name, and a reader beside them, never see a mixed file.
TEST_F(TableFile, ConcurrentWritersLeaveOneWholeFile) {
    WriteGood();
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([this] {
            for (int i = 0; i < 10; ++i) {
                std::string error;
                EXPECT_TRUE(WriteTableFile(Path, Small, Built.Words(), error)) << error;
            }
        });
    for (int i = 0; i < 20; ++i) {
        TableMemory memory;
        std::string problem;
        EXPECT_EQ(ReadTableFile(Path, Small, memory, problem), TableFileStatus::Ok) << problem;
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{TableFileName(Small)});
}

TEST_F(TableFile, LoadOrBuildBuildsAMissingTableWithOneLineOfNotice) {
    Messages messages;
    TableMemory memory;
    std::string error;
    ASSERT_TRUE(LoadOrBuildTable(Folder.string(), Small, 2, messages.Report("prog"), memory, error))
        << error;
    EXPECT_TRUE(SameAsBuilt(memory));
    EXPECT_EQ(messages.Text(),
              "prog: building the table of tiles 1-6 in " + Folder.string() + "\n");
    TableMemory again;
    std::string problem;
    EXPECT_EQ(ReadTableFile(Path, Small, again, problem), TableFileStatus::Ok) << problem;
}

TEST_F(TableFile, LoadOrBuildReadsAGoodTableSilently) {
    WriteGood();
    Messages messages;
    TableMemory memory;
    std::string error;
    ASSERT_TRUE(
        LoadOrBuildTable(Folder.string(), Small, 2, messages.Report("prog"), memory, error));
    EXPECT_TRUE(SameAsBuilt(memory));
    EXPECT_EQ(messages.Text(), "");
}

TEST_F(TableFile, LoadOrBuildReplacesADamagedTableAndSaysWhy) {
    WriteGood();
    std::vector<char> bytes = FileBytes();
    bytes[100] ^= 0x04;
    SetFileBytes(bytes);
    Messages messages;
    TableMemory memory;
    std::string error;
    ASSERT_TRUE(
        LoadOrBuildTable(Folder.string(), Small, 2, messages.Report("prog"), memory, error));
    EXPECT_TRUE(SameAsBuilt(memory));
    const std::string text = messages.Text();
    EXPECT_NE(text.find(Path + " is not usable (the checksum does not match"), std::string::npos)
        << text;
    // The build is reported from its start to every placement reached, and its end.
    ASSERT_GE(messages.Steps.size(), 3u);
    EXPECT_EQ(messages.Steps.front().Stage, BuildStage::Started);
    const Messages::Step last = messages.Steps[messages.Steps.size() - 2];
    EXPECT_EQ(last.Stage, BuildStage::Running);
    EXPECT_EQ(last.Reached, last.Total);
    EXPECT_EQ(messages.Steps.back().Stage, BuildStage::Ended);
    TableMemory again;
    std::string problem;
    EXPECT_EQ(ReadTableFile(Path, Small, again, problem), TableFileStatus::Ok) << problem;
}

// Builders starting together on a missing table each end with the whole table,
// and the folder with one file of it.
TEST_F(TableFile, BuildersAtOnceLeaveOneWholeFile) {
    std::vector<std::thread> builders;
    std::vector<bool> same(3);
    for (std::size_t b = 0; b < same.size(); ++b)
        builders.emplace_back([this, b, &same] {
            Messages messages;
            TableMemory memory;
            std::string error;
            same[b] = LoadOrBuildTable(Folder.string(), Small, 1, messages.Report("prog"), memory,
                                       error) &&
                      SameAsBuilt(memory);
        });
    for (std::thread& builder : builders) builder.join();
    EXPECT_EQ(same, std::vector<bool>(same.size(), true));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{TableFileName(Small)});
    TableMemory memory;
    std::string problem;
    EXPECT_EQ(ReadTableFile(Path, Small, memory, problem), TableFileStatus::Ok) << problem;
}

TEST_F(TableFile, LoadOrBuildFailsClearlyWhenTheTableCannotBeWritten) {
    Messages messages;
    TableMemory memory;
    std::string error;
    const std::string folder = (Folder / "absent").string();
    EXPECT_FALSE(LoadOrBuildTable(folder, Small, 2, messages.Report("prog"), memory, error));
    EXPECT_NE(error.find("cannot create a file in " + folder), std::string::npos) << error;
    EXPECT_EQ(messages.Text(), "");
    EXPECT_EQ(memory.Words(), nullptr);
}

TEST(DefaultFolder, FollowsTheCacheVariables) {
    const std::string savedCache =
        std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    const bool hadCache = std::getenv("XDG_CACHE_HOME") != nullptr;
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const bool hadHome = std::getenv("HOME") != nullptr;
    const struct {
        const char* Cache;
        const char* Home;
        const char* Folder; // null: no folder
    } cases[] = {
        {"/c", "/h", "/c/slide15"},      {nullptr, "/h", "/h/.cache/slide15"},
        {"", "/h", "/h/.cache/slide15"}, {"relative", "/h", "/h/.cache/slide15"},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        if (c.Cache)
            ::setenv("XDG_CACHE_HOME", c.Cache, 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
        if (c.Home)
            ::setenv("HOME", c.Home, 1);
        else
            ::unsetenv("HOME");
        std::string folder, error;
        const bool found = DefaultTableFolder(folder, error);
        EXPECT_EQ(found, c.Folder != nullptr);
        if (c.Folder)
            EXPECT_EQ(folder, c.Folder);
        else
            EXPECT_FALSE(error.empty());
    }
    if (hadCache)
        ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    if (hadHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

} // namespace
