// SPDX-License-Identifier: MIT
#include "optimal/pattern_table.h"
#include "optimal/solver_tables.h"
#include "optimal/table_file.h"
#include "optimal/table_folder.h"
#include "tests/optimal/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const Pattern Small{4, {1, 2, 5, 6}};
const Pattern OtherSmall{4, {1, 2, 5, 7}};

// A mode and an owner that make a file or folder untrusted, and what the message says of them.
struct Access {
    fs::perms Mode;
    uid_t Owner; // NoOwner: the user's own
    const char* Problem;
};
constexpr uid_t NoOwner = uid_t(-1);
const Access Untrusted[] = {
    {fs::perms(0770), NoOwner, "may be written by its group (mode 0770)"},
    {fs::perms(0707), NoOwner, "may be written by other users (mode 0707)"},
    {fs::perms(01777), NoOwner, "may be written by other users (mode 1777)"},
    {fs::perms(0700), 65534, "belongs to user 65534, neither you nor root"},
};

// Gives path the mode and owner; false when that needs root (to give a file away) and the
// test runs without it.
bool Grant(const fs::path& path, const Access& access) {
    if (access.Owner != NoOwner && ::geteuid() != 0) return false;
    fs::permissions(path, access.Mode);
    return access.Owner == NoOwner || ::chown(path.c_str(), access.Owner, gid_t(-1)) == 0;
}

void PlantSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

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
        Path = (Folder / Name).string();
        std::string error;
        ASSERT_TRUE(Opened.Open(Folder.string(), error)) << error;
    }
    void TearDown() override { fs::remove_all(Folder); }

    void WriteGood() {
        std::string error;
        ASSERT_TRUE(WriteTableFile(Opened, Name, Small, Built.Words(), error)) << error;
    }
    TableFileStatus Read(MappedTable& table, std::string& problem) const {
        return ReadTableFile(Opened, Name, Small, table, problem);
    }
    std::vector<char> FileBytes() const {
        std::ifstream in(Path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void SetFileBytes(const std::vector<char>& bytes) const {
        std::ofstream(Path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static bool SameAsBuilt(const MappedTable& memory) {
        return memory.Count() == Built.Count() &&
               std::memcmp(memory.Words(), Built.Words(), Built.Count() * sizeof(uint64_t)) == 0;
    }
    // Spoils the good file, then has LoadOrBuildTable read it: the table is built again.
    void RebuildSpoiled(const std::function<void(std::vector<char>&)>& spoil, Messages& messages) {
        WriteGood();
        std::vector<char> bytes = FileBytes();
        spoil(bytes);
        SetFileBytes(bytes);
        MappedTable memory;
        std::string error;
        ASSERT_TRUE(LoadOrBuildTable(Opened, Small, 2, messages.Report("prog"), memory, error))
            << error;
        EXPECT_TRUE(SameAsBuilt(memory));
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Prepares the small pattern's table in folder as the tool prepares its own, into
    // memory; true when it is there and the same as built.
    static bool PrepareSmall(const fs::path& folder, Messages& messages, std::string& error) {
        MappedTable memory[1];
        return PreparePatternTables(folder.string(), {&Small, 1}, memory, 1,
                                    messages.Report("prog"), error) &&
               SameAsBuilt(memory[0]);
    }

    static TableMemory Built;
    const std::string Name = TableFileName(Small);
    fs::path Folder;
    std::string Path;
    TableFolder Opened;
};

TableMemory TableFile::Built;

TEST_F(TableFile, WrittenTableReadsBackWholeAndNothingElseIsLeft) {
    WriteGood();
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{TableFileName(Small)});
    EXPECT_EQ(fs::file_size(Path), TableHeaderBytes + TableWords(Small.TileCount) * 8);
    MappedTable memory;
    std::string problem;
    ASSERT_EQ(Read(memory, problem), TableFileStatus::Ok) << problem;
    EXPECT_TRUE(SameAsBuilt(memory));
}

TEST_F(TableFile, MissingFileIsReportedAsMissing) {
    MappedTable memory;
    std::string problem;
    EXPECT_EQ(Read(memory, problem), TableFileStatus::Missing);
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
        MappedTable memory;
        std::string problem;
        EXPECT_EQ(Read(memory, problem), TableFileStatus::Invalid);
        EXPECT_NE(problem.find(c.Problem), std::string::npos) << problem;
        EXPECT_EQ(memory.Words(), nullptr);
    }
}

TEST_F(TableFile, TableOfAnotherPatternIsRefused) {
    std::string error;
    ASSERT_TRUE(WriteTableFile(Opened, Name, OtherSmall, Built.Words(), error)) << error;
    MappedTable memory;
    std::string problem;
    EXPECT_EQ(Read(memory, problem), TableFileStatus::Invalid);
    EXPECT_NE(problem.find("another pattern"), std::string::npos) << problem;
}

// The folder is used through its descriptor: once removed, it takes no file, and the
// message names it as it was given.
TEST_F(TableFile, WriteIntoARemovedFolderFailsWithItsName) {
    const fs::path gone = Folder / "gone";
    TableFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Open(gone.string(), error)) << error;
    fs::remove(gone);
    EXPECT_FALSE(WriteTableFile(folder, "table", Small, Built.Words(), error));
    EXPECT_EQ(error, "cannot create a file beside " + (gone / "table").string() +
                         ": No such file or directory");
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
    const bool written = WriteTableFile(Opened, Name, Small, Built.Words(), error);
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
                EXPECT_TRUE(WriteTableFile(Opened, Name, Small, Built.Words(), error)) << error;
            }
        });
    for (int i = 0; i < 20; ++i) {
        MappedTable memory;
        std::string problem;
        EXPECT_EQ(Read(memory, problem), TableFileStatus::Ok) << problem;
    }
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{TableFileName(Small)});
}

TEST_F(TableFile, LoadOrBuildBuildsAMissingTableWithOneLineOfNotice) {
    Messages messages;
    MappedTable memory;
    std::string error;
    ASSERT_TRUE(LoadOrBuildTable(Opened, Small, 2, messages.Report("prog"), memory, error))
        << error;
    EXPECT_TRUE(SameAsBuilt(memory));
    EXPECT_EQ(messages.Text(),
              "prog: building the table of tiles 1-2+5-6 in " + Folder.string() + "\n");
    MappedTable again;
    std::string problem;
    EXPECT_EQ(Read(again, problem), TableFileStatus::Ok) << problem;
}

TEST_F(TableFile, LoadOrBuildReadsAGoodTableSilently) {
    WriteGood();
    Messages messages;
    MappedTable memory;
    std::string error;
    ASSERT_TRUE(LoadOrBuildTable(Opened, Small, 2, messages.Report("prog"), memory, error));
    EXPECT_TRUE(SameAsBuilt(memory));
    EXPECT_EQ(messages.Text(), "");
}

// A table of the previous format (2 bits per placement) under the current name is
// told by its header, whatever its size, and built again after one line that says so.
TEST_F(TableFile, LoadOrBuildReplacesATableOfAnotherFormatAndSaysWhy) {
    Messages messages;
    RebuildSpoiled(
        [](std::vector<char>& bytes) {
            bytes[8] = 2; // the version, little-endian
            bytes.resize(TableHeaderBytes + PlacementCount(Small.TileCount) / 4);
        },
        messages);
    EXPECT_EQ(messages.Text(), "prog: " + Path +
                                   " is not usable (format version 2, not 3); building it again\n"
                                   "prog: building the table of tiles 1-2+5-6 in " +
                                   Folder.string() + "\n");
}

TEST_F(TableFile, LoadOrBuildReplacesADamagedTableAndSaysWhy) {
    Messages messages;
    RebuildSpoiled([](std::vector<char>& bytes) { bytes[100] ^= 0x04; }, messages);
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
    MappedTable again;
    std::string problem;
    EXPECT_EQ(Read(again, problem), TableFileStatus::Ok) << problem;
}

// Builders starting together on a missing table each end with the whole table,
// and the folder with one file of it.
TEST_F(TableFile, BuildersAtOnceLeaveOneWholeFile) {
    std::vector<std::thread> builders;
    std::vector<bool> same(3);
    for (std::size_t b = 0; b < same.size(); ++b)
        builders.emplace_back([this, b, &same] {
            Messages messages;
            MappedTable memory;
            std::string error;
            same[b] = LoadOrBuildTable(Opened, Small, 1, messages.Report("prog"), memory, error) &&
                      SameAsBuilt(memory);
        });
    for (std::thread& builder : builders) builder.join();
    EXPECT_EQ(same, std::vector<bool>(same.size(), true));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{TableFileName(Small)});
    MappedTable memory;
    std::string problem;
    EXPECT_EQ(Read(memory, problem), TableFileStatus::Ok) << problem;
}

TEST_F(TableFile, LoadOrBuildFailsClearlyWhenTheTableCannotBeWritten) {
    Messages messages;
    MappedTable memory;
    std::string error;
    const std::string folder = (Folder / "gone").string();
    TableFolder gone;
    ASSERT_TRUE(gone.Open(folder, error)) << error;
    fs::remove(folder);
    EXPECT_FALSE(LoadOrBuildTable(gone, Small, 2, messages.Report("prog"), memory, error));
    EXPECT_NE(error.find("cannot create a file in " + folder), std::string::npos) << error;
    EXPECT_EQ(messages.Text(), "");
    EXPECT_EQ(memory.Words(), nullptr);
}

// Whatever stands at the name and is not a regular file is refused before any
// build, promptly (a pipe is not waited on), and left in place.
TEST_F(TableFile, SomethingElseAtTheNameIsRefusedBeforeBuilding) {
    const std::string elsewhere = (Folder / "elsewhere.table").string();
    const struct {
        const char* Name;
        std::function<void(const std::string&)> Plant;
        const char* Problem;
    } cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         " is a named pipe, not a table file; move it away, and the table is built in its place"},
        {"folder", [](const std::string& p) { fs::create_directory(p); },
         " is a folder, not a table file; move it away, and the table is built in its place"},
        {"link to a good table",
         [&elsewhere](const std::string& p) { fs::create_symlink(elsewhere, p); },
         " is a symbolic link, which is not followed; remove it, and the table is built again"},
        {"socket", PlantSocket,
         " is a socket, not a table file; move it away, and the table is built in its place"},
    };
    std::string error;
    ASSERT_TRUE(WriteTableFile(Opened, "elsewhere.table", Small, Built.Words(), error)) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Plant(Path);
        Messages messages;
        MappedTable memory;
        EXPECT_FALSE(LoadOrBuildTable(Opened, Small, 2, messages.Report("prog"), memory, error));
        EXPECT_EQ(error, Path + c.Problem);
        EXPECT_EQ(messages.Text(), "");
        EXPECT_EQ(memory.Words(), nullptr);
        EXPECT_TRUE(fs::exists(fs::symlink_status(Path)));
        fs::remove(Path);
    }
}

// A table file that another user could have written is not used, however sound it looks.
TEST_F(TableFile, FilesOthersMayWriteAreRefused) {
    for (const Access& access : Untrusted) {
        SCOPED_TRACE(access.Problem);
        WriteGood();
        if (!Grant(Path, access)) continue;
        MappedTable memory;
        std::string problem;
        EXPECT_EQ(Read(memory, problem), TableFileStatus::Refused);
        EXPECT_EQ(problem,
                  std::string(access.Problem) +
                      ", so it cannot be trusted; remove it, and the table is built again");
        EXPECT_EQ(memory.Words(), nullptr);
        fs::remove(Path);
    }
}

// A folder made for the tables is the user's alone, and so are the parents made for it;
// the table is built there once and the lock file stays beside it.
TEST_F(TableFile, PrepareMakesTheFolderForTheUserAlone) {
    const fs::path folder = Folder / "parent" / "tables";
    Messages messages;
    std::string error;
    ASSERT_TRUE(PrepareSmall(folder, messages, error)) << error;
    for (const fs::path& made : {folder, folder.parent_path()})
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
    EXPECT_TRUE(fs::is_regular_file(folder / ".lock"));
    EXPECT_EQ(messages.Text(),
              "prog: building the table of tiles 1-2+5-6 in " + folder.string() + "\n");
}

// A folder others may write is refused before anything is read or built there.
TEST_F(TableFile, PrepareRefusesAFolderOthersMayWrite) {
    const fs::path folder = Folder / "shared";
    for (const Access& access : Untrusted) {
        SCOPED_TRACE(access.Problem);
        fs::create_directory(folder);
        if (!Grant(folder, access)) continue;
        Messages messages;
        std::string error;
        EXPECT_FALSE(PrepareSmall(folder, messages, error));
        EXPECT_EQ(error, "the folder " + folder.string() + " " + access.Problem +
                             ", so its tables cannot be trusted; keep them in a folder of your own"
                             " that only you may write (chmod go-w)");
        EXPECT_EQ(messages.Text(), "");
        EXPECT_TRUE(fs::is_empty(folder));
        fs::remove(folder);
    }
}

// Names with line ends or escape sequences reach the messages escaped.
TEST_F(TableFile, FolderNamesAreEscapedInMessages) {
    const fs::path folder = Folder / "odd\n\x1b[31m";
    Messages messages;
    std::string error;
    ASSERT_TRUE(PrepareSmall(folder, messages, error)) << error;
    EXPECT_EQ(messages.Text(), "prog: building the table of tiles 1-2+5-6 in " + Folder.string() +
                                   "/odd\\x0a\\x1b[31m\n");
}

// Of several preparers starting together on a missing table one builds it; the
// others wait for it and read what it wrote.
TEST_F(TableFile, PreparersAtOnceBuildOnce) {
    constexpr std::size_t Count = 4;
    Messages messages[Count];
    std::vector<bool> same(Count);
    std::vector<std::thread> preparers;
    for (std::size_t p = 0; p < Count; ++p)
        preparers.emplace_back([this, p, &same, &messages] {
            std::string error;
            same[p] = PrepareSmall(Folder, messages[p], error);
        });
    for (std::thread& preparer : preparers) preparer.join();
    EXPECT_EQ(same, std::vector<bool>(Count, true));
    int builds = 0;
    for (const Messages& m : messages)
        for (std::size_t at = m.Text().find("building"); at != std::string::npos;
             at = m.Text().find("building", at + 1))
            ++builds;
    EXPECT_EQ(builds, 1);
}

// Good tables are read without the lock: while another process holds it, and when
// there is no lock file to be had.
TEST_F(TableFile, GoodTablesAreReadWithoutTheLock) {
    const fs::path lock = Folder / ".lock";
    const struct {
        const char* Name;
        std::function<void()> Plant;
    } cases[] = {
        {"held by another", [] {}},
        {"a folder", [&lock] { fs::create_directory(lock); }},
        {"a link", [&lock] { fs::create_symlink("elsewhere", lock); }},
    };
    WriteGood();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(lock);
        c.Plant();
        TableFolderLock other;
        std::string error;
        if (!fs::exists(fs::symlink_status(lock))) {
            ASSERT_TRUE(other.Lock(Opened, nullptr, nullptr, error)) << error;
        }
        Messages messages;
        auto read =
            std::async(std::launch::async, [&] { return PrepareSmall(Folder, messages, error); });
        const bool done = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        EXPECT_TRUE(done) << "the reader waited for the lock";
        if (!done) std::exit(1); // it would never end
        EXPECT_TRUE(read.get()) << error;
        EXPECT_EQ(messages.Text(), "");
    }
}

// A table to build needs the lock: when the lock file cannot be opened, nothing is
// built and the message says why and what to do.
TEST_F(TableFile, NothingIsBuiltWithoutTheLock) {
    const fs::path lock = Folder / ".lock";
    const struct {
        const char* Name;
        std::function<void()> Plant;
        const char* Kind;
    } cases[] = {
        {"a folder", [&lock] { fs::create_directory(lock); }, "a folder"},
        {"a link", [&lock] { fs::create_symlink("elsewhere", lock); }, "a symbolic link"},
        {"a pipe", [&lock] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "a named pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Plant();
        Messages messages;
        std::string error;
        EXPECT_FALSE(PrepareSmall(Folder, messages, error));
        EXPECT_EQ(error, lock.string() + " is " + c.Kind +
                             ", not a lock file; remove it, and the tables can be built");
        EXPECT_EQ(messages.Text(), "");
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{".lock"});
        fs::remove_all(lock);
    }
}

// A preparation stopped before it starts builds nothing; one waiting for another
// process's lock stops waiting.
TEST_F(TableFile, AStoppedPreparationBuildsNothing) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "waiting for the lock" : "stopped at once");
        std::atomic<bool> stop{!held};
        TableFolderLock other;
        std::string error;
        if (held) {
            ASSERT_TRUE(other.Lock(Opened, nullptr, nullptr, error)) << error;
        }
        Messages messages;
        auto prepare = std::async(std::launch::async, [&] {
            MappedTable table[1];
            return PreparePatternTables(Folder.string(), {&Small, 1}, table, 1,
                                        messages.Report("prog"), error, &stop);
        });
        if (held) {
            while (messages.Text().empty()) std::this_thread::yield();
            stop = true;
        }
        const bool done = prepare.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        EXPECT_TRUE(done) << "the wait did not notice the stop";
        if (!done) std::exit(1); // it would never end
        EXPECT_FALSE(prepare.get());
        EXPECT_EQ(error, PreparationStopped);
        EXPECT_EQ(messages.Text(),
                  held ? "prog: waiting for another process preparing the tables in " +
                             Folder.string() + "\n"
                       : "");
        for (const std::string& name : FolderEntries()) EXPECT_EQ(name, ".lock");
    }
}

// The room for every missing table is checked before the first is built.
TEST_F(TableFile, PrepareChecksTheRoomForEveryMissingTable) {
    const Pattern six[] = {{6, {1, 2, 3, 4, 5, 6}}, {6, {9, 10, 11, 12, 13, 14}}};
    const auto real = FreeBytesIn;
    FreeBytesIn = [](int) -> uint64_t { return 2000000; }; // room for one of 1477144 bytes
    Messages messages;
    MappedTable tables[2];
    std::string error;
    const bool prepared =
        PreparePatternTables(Folder.string(), six, tables, 2, messages.Report("prog"), error);
    FreeBytesIn = real;
    EXPECT_FALSE(prepared);
    EXPECT_EQ(error, "not enough free space in " + Folder.string() +
                         " for the tables of tiles 1-6 and 9-14: they need 3 MB, 2 MB are free");
    EXPECT_EQ(messages.Text(), "");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{".lock"});
}

// Once a table file has been left alone for a while, its checksum is worked out once
// and kept in a stamp beside it; a file changed since, however, is never taken on the
// stamp's word.
TEST_F(TableFile, AStampNeverVouchesForAChangedFile) {
    const struct {
        const char* Name;
        std::function<void(const fs::path&)> Spoil;
    } cases[] = {
        {"a byte changed in place",
         [](const fs::path& path) {
             std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(TableHeaderBytes + 100);
             file.put('\x5a');
         }},
        {"replaced by a damaged copy",
         [](const fs::path& path) {
             fs::copy_file(path, path.string() + ".copy");
             std::fstream file(path.string() + ".copy",
                               std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(TableHeaderBytes + 100);
             file.put('\x5a');
             file.close();
             fs::rename(path.string() + ".copy", path);
         }},
    };
    std::vector<std::unique_ptr<TableFolder>> folders;
    for (const auto& c : cases) {
        folders.push_back(std::make_unique<TableFolder>());
        std::string error;
        ASSERT_TRUE(folders.back()->Open((Folder / c.Name).string(), error)) << error;
        ASSERT_TRUE(WriteTableFile(*folders.back(), Name, Small, Built.Words(), error)) << error;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(StampSettleSeconds * 1000 + 200));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const fs::path folder = Folder / cases[i].Name;
        for (int read = 0; read < 2; ++read) { // summed and stamped, then read on the stamp
            MappedTable table;
            std::string problem;
            ASSERT_EQ(ReadTableFile(*folders[i], Name, Small, table, problem), TableFileStatus::Ok)
                << problem;
            EXPECT_TRUE(SameAsBuilt(table));
            EXPECT_TRUE(fs::is_regular_file(folder / StampName(Name)));
        }
        cases[i].Spoil(folder / Name);
        MappedTable table;
        std::string problem;
        EXPECT_EQ(ReadTableFile(*folders[i], Name, Small, table, problem),
                  TableFileStatus::Invalid);
        EXPECT_EQ(problem, "the checksum does not match: the data is damaged");
    }
}

// A table file cut short while mapped ends nothing: its lost pages read as zeros,
// and the tables say that they are lost. In a child, as that lasts for the process.
TEST_F(TableFile, ATableCutShortWhileMappedIsLostWithoutASignal) {
    WriteGood();
    const pid_t reader = ::fork();
    if (reader == 0) {
        MappedTable table;
        std::string problem;
        if (Read(table, problem) != TableFileStatus::Ok || TablePagesLost()) ::_exit(2);
        fs::resize_file(Path, TableHeaderBytes);
        uint64_t sum = 0;
        for (uint64_t i = 0; i < table.Count(); ++i) sum += table.Words()[i];
        ::_exit(TablePagesLost() && sum == 0 ? 0 : 3);
    }
    ASSERT_GT(reader, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Temporary files whose writer is gone, or that are older than any build, are
// removed; those of a writer still running, and other files, stay.
TEST_F(TableFile, StaleTemporaryFilesAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string table = TableFileName(Small);
    const std::string live = table + ".tmp-" + std::to_string(::getpid()) + "-a1b2c3";
    const std::string recent = table + ".tmp-d4e5f6"; // an older writer's, without its process
    const std::vector<std::string> stale = {
        table + ".tmp-" + std::to_string(gone) + "-a1b2c3",
        table + ".tmp-g7h8i9",
    };
    for (const std::string& name :
         {live, recent, stale[0], stale[1], std::string("notes.tmp-1-abcdef")})
        std::ofstream(Folder / name) << "part";
    fs::last_write_time(Folder / stale[1], fs::file_time_type::clock::now() -
                                               std::chrono::seconds(StaleTemporarySeconds + 60));
    RemoveStaleTemporaries(Opened);
    std::vector<std::string> left = FolderEntries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.tmp-1-abcdef", live, recent}));
}

// SIGINT or SIGTERM while a table is written removes the temporary file, and the
// program still ends by the signal; so does exit() called on another thread (0 here).
TEST_F(TableFile, InterruptOrExitDuringTheWriteLeavesNoPart) {
    // Six tiles: 1.4 MB written and synced each time, so the end mostly comes in a write.
    const Pattern six{6, {1, 2, 3, 4, 5, 6}};
    const auto writing = [this] {
        for (const std::string& name : FolderEntries())
            if (name.find(".tmp-") != std::string::npos) return true;
        return false;
    };
    for (const int signal : {SIGINT, SIGTERM, 0}) {
        SCOPED_TRACE(signal);
        const pid_t writer = ::fork();
        if (writer == 0) {
            TableMemory memory;
            if (!memory.Allocate(TableWords(six.TileCount))) ::_exit(2);
            std::memset(memory.Words(), 0, memory.Count() * sizeof(uint64_t));
            const auto write = [&] {
                std::string error;
                return WriteTableFile(Opened, TableFileName(six), six, memory.Words(), error);
            };
            if (signal != 0) {
                while (write()) {
                }
                ::_exit(3);
            }
            std::atomic<bool> written{false};
            std::thread([&] { written = write(); }).detach();
            while (!writing() && !written) std::this_thread::yield();
            std::exit(1);
        }
        ASSERT_GT(writer, 0);
        // Wait for a temporary file to appear, then interrupt.
        if (signal != 0) {
            while (!writing()) std::this_thread::yield();
            ::kill(writer, signal);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        if (signal != 0)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        for (const std::string& name : FolderEntries()) EXPECT_EQ(name, TableFileName(six));
    }
}

// Without the room for the table nothing is built, and the message says how much is needed.
TEST_F(TableFile, LoadOrBuildChecksTheFreeSpaceFirst) {
    const auto real = FreeBytesIn;
    const Pattern six{6, {1, 2, 3, 4, 5, 6}}; // 1477144 bytes
    FreeBytesIn = [](int) -> uint64_t { return 1400000; };
    Messages messages;
    MappedTable memory;
    std::string error;
    const bool built = LoadOrBuildTable(Opened, six, 2, messages.Report("prog"), memory, error);
    FreeBytesIn = real;
    EXPECT_FALSE(built);
    EXPECT_EQ(error, "not enough free space in " + Folder.string() +
                         " for the table of tiles 1-6: it needs 2 MB, 1 MB are free");
    EXPECT_EQ(messages.Text(), "");
    EXPECT_TRUE(FolderEntries().empty());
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
