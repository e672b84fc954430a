// SPDX-License-Identifier: MIT
#include "optimal/table_file.h"

#include "core/escape.h"
#include "optimal/pattern_table.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The words are written as they lie in memory.
static_assert(std::endian::native == std::endian::little, "table files are little-endian");

namespace {

constexpr char Magic[8] = {'S', 'L', 'I', 'D', 'E', '1', '5', 'T'};

// The struct goes to disk as raw bytes, so its field order and widths are the file format, and a
// changed layout needs a new TableFormatVersion. The fields other than Tiles take 8 + 4 + 4 + 24 +
// 16 = 56 bytes, which leaves 8 of the 64 for Tiles and its padding.
struct TableHeader {
    char Magic[8];
    uint32_t Version;
    uint32_t TileCount;
    uint8_t Tiles[MaxPatternTiles];
    uint64_t Entries;
    uint64_t DataBytes;
    uint64_t Checksum;
    uint8_t Reserved[16];
};
static_assert(sizeof(TableHeader) == TableHeaderBytes);

// Fills in what the pattern alone decides and leaves Checksum and Reserved zero. WriteTableFile
// adds the checksum, while ReadTableFile uses the result as the model that a file's header must
// match.
TableHeader MakeHeader(const Pattern& pattern) {
    TableHeader header{};
    std::memcpy(header.Magic, Magic, sizeof Magic);
    header.Version = TableFormatVersion;
    header.TileCount = static_cast<uint32_t>(pattern.TileCount);
    std::memcpy(header.Tiles, pattern.Tiles, sizeof header.Tiles);
    header.Entries = TableEntries(pattern.TileCount);
    header.DataBytes = TableWords(pattern.TileCount) * sizeof(uint64_t);
    return header;
}

// What is wrong with a file of size bytes that should hold the table of expected.
std::string SizeProblem(off_t size, const TableHeader& expected) {
    return "the file has " + std::to_string(size) + " bytes, not " +
           std::to_string(TableHeaderBytes + expected.DataBytes);
}

constexpr uint64_t Prime1 = 0x9E3779B185EBCA87u;
constexpr uint64_t Prime2 = 0xC2B2AE3D27D4EB4Fu;

uint64_t Mix(uint64_t lane, uint64_t word) {
    return std::rotl(lane + word * Prime2, 31) * Prime1;
}

// Reads exactly size bytes; false with errno set on a read error, with errno 0 at an early end.
bool ReadAll(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // read sets no errno at the end of a file, so it is cleared here. ReadTableFile tells
            // a short file (Invalid) from a failed read (Unreadable) by it.
            if (got == 0) errno = 0;
            return false;
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write that takes no bytes sets no errno, so one is chosen here that the caller can
            // print.
            if (put == 0) errno = ENOSPC;
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// What stands at a table's name when it is not a regular file.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

constexpr const char* RemoveToRebuild = "; remove it, and the table is built again";

// The temporary file being written, removed when SIGINT or SIGTERM ends the
// program meanwhile. One write at a time holds it.
std::mutex InterruptibleWrite;
// Points into the Path of the RemovedOnInterrupt that holds InterruptibleWrite, and is null when
// no write is registered. The handler cannot wait for the mutex, hence the atomic.
std::atomic<const char*> Writing{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");
constexpr int Interrupts[] = {SIGINT, SIGTERM};

// Calls only functions that POSIX allows in a signal handler. Nothing here may allocate, build a
// string or take a mutex.
extern "C" void RemoveWritingAndStop(int signal) {
    if (const char* path = Writing.load()) ::unlink(path);
    // sigaction, not signal(), whose effect in a program with threads is unspecified.
    struct sigaction standard {};
    // With the default action back, the raised signal ends the program as if it had not been
    // caught. It stays blocked while this handler runs and takes effect when the handler returns.
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

// Keeps Path registered for removal on an interrupt while it lives (its bytes may
// change in place, its length not); an interrupt the program ignores stays ignored.
class RemovedOnInterrupt {
public:
    // The mutex is taken before the body runs, so a second writer waits here without touching
    // Writing or the handlers. Writing is set before the handlers go in, so they find the path
    // from their first moment.
    explicit RemovedOnInterrupt(std::string path)
        : Path(std::move(path)), Hold(InterruptibleWrite) {
        Writing = Path.c_str();
        struct sigaction removal {};
        removal.sa_handler = RemoveWritingAndStop;
        sigfillset(&removal.sa_mask);
        for (int i = 0; i < 2; ++i) {
            ::sigaction(Interrupts[i], nullptr, &Saved[i]);
            if (Saved[i].sa_handler != SIG_IGN) ::sigaction(Interrupts[i], &removal, nullptr);
        }
    }
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;
    // The body runs before Hold is destroyed, so the old signal actions are back and Writing is
    // null before the next writer gets the mutex.
    ~RemovedOnInterrupt() {
        for (int i = 0; i < 2; ++i) ::sigaction(Interrupts[i], &Saved[i], nullptr);
        Writing = nullptr;
    }

    std::string Path;

private:
    std::lock_guard<std::mutex> Hold;
    struct sigaction Saved[2]{};
};

} // namespace

// Mode 0664 gives "may be written by its group (mode 0664)". With 0666 both write bits are set,
// and the wider one, other users, is named. MakeTableFolder applies the same test to the folder.
std::string Distrust(const struct stat& info) {
    const uid_t user = ::geteuid();
    if (info.st_uid != user && info.st_uid != 0)
        return "belongs to user " + std::to_string(info.st_uid) + ", neither you nor root";
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return std::string("may be written by ") +
               (info.st_mode & S_IWOTH ? "other users" : "its group") + " (mode " + mode + ")";
    }
    return "";
}

// For "tiles-1-7.table.tmp-1234-abcdef" rest is "1234-abcdef": the dash is at 4, the length 11
// equals 4 + 7, and the result is 1234. Without a dash, a rest of six characters gives 0. An empty
// NAME, a non-digit before the dash or a suffix of another length gives -1.
long TemporaryTableWriter(const std::string& name) {
    const std::string mark = ".table.tmp-";
    const std::size_t at = name.find(mark);
    if (at == std::string::npos || at == 0) return -1;
    const std::string rest = name.substr(at + mark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos) return rest.size() == 6 ? 0 : -1;
    long pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        // The bound is tested before each digit is added, so pid cannot pass 999999999 and fits a
        // 32-bit pid_t.
        if (rest[i] < '0' || rest[i] > '9' || pid > 99999999) return -1;
        pid = pid * 10 + (rest[i] - '0');
    }
    return dash > 0 && rest.size() == dash + 7 ? pid : -1;
}

// The source is left empty, so its destructor unmaps nothing and the words keep a single owner.
TableMemory::TableMemory(TableMemory&& other) noexcept
    : Words_(std::exchange(other.Words_, nullptr)), Count_(std::exchange(other.Count_, 0)) {}

TableMemory& TableMemory::operator=(TableMemory&& other) noexcept {
    if (this != &other) {
        Release();
        Words_ = std::exchange(other.Words_, nullptr);
        Count_ = std::exchange(other.Count_, 0);
    }
    return *this;
}

TableMemory::~TableMemory() {
    Release();
}

// The old words are unmapped before new ones are asked for, so after a failure the object is
// empty. Zero words succeed with Words() null.
bool TableMemory::Allocate(uint64_t words) {
    Release();
    if (words == 0) return true;
    void* memory = ::mmap(nullptr, words * sizeof(uint64_t), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
    // Fewer translation misses for the search's scattered reads; only a hint.
    ::madvise(memory, words * sizeof(uint64_t), MADV_HUGEPAGE);
#endif
    Words_ = static_cast<uint64_t*>(memory);
    Count_ = words;
    return true;
}

void TableMemory::Release() {
    if (Words_) ::munmap(Words_, Count_ * sizeof(uint64_t));
    Words_ = nullptr;
    Count_ = 0;
}

// Whole groups of four words go one to each lane, and the rest go to lane 0: of 6 words, words 0
// to 3 take a lane each, then 4 and 5 both join lane 0. Files store the result, so a change to
// this arithmetic makes existing tables fail their check.
uint64_t TableChecksum(const uint64_t* words, uint64_t count) {
    // Four independent lanes keep the multipliers busy.
    uint64_t lanes[4] = {Prime1 + Prime2, Prime2, 0, 0 - Prime1};
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4)
        for (int lane = 0; lane < 4; ++lane) lanes[lane] = Mix(lanes[lane], words[i + lane]);
    for (; i < count; ++i) lanes[0] = Mix(lanes[0], words[i]);
    // The count enters the start value, and the lanes are folded in one after another, so both the
    // length and the order of the lanes matter.
    uint64_t sum = count * Prime1;
    for (uint64_t lane : lanes) sum = std::rotl(sum ^ Mix(0, lane), 27) * Prime1 + Prime2;
    sum ^= sum >> 33;
    sum *= Prime2;
    return sum ^ (sum >> 29);
}

// The checks form one chain in which the first failure sets problem and status and skips the rest,
// so each outcome after the open reaches the same close and release below.
TableFileStatus ReadTableFile(const std::string& path, const Pattern& pattern, TableMemory& memory,
                              std::string& problem) {
    memory.Release();
    // A pipe at the name would block the open, a link lead anywhere.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ELOOP) {
            problem = std::string("is a symbolic link, which is not followed") + RemoveToRebuild;
            return TableFileStatus::Refused;
        }
        problem = std::strerror(errno);
        return errno == ENOENT ? TableFileStatus::Missing : TableFileStatus::Unreadable;
    }
    const TableHeader expected = MakeHeader(pattern);
    TableHeader header{};
    TableFileStatus status = TableFileStatus::Ok;
    // Filled from the open descriptor, so the checks concern the very file that is read below,
    // even if the name passes to another meanwhile.
    struct stat info {};
    // The header is read before the size is checked, so that a file of another
    // format is told by its version.
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
        status = TableFileStatus::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        problem = std::string("is ") + KindOf(info.st_mode) + ", not a table file; move it away" +
                  ", and the table is built in its place";
        status = TableFileStatus::Refused;
    } else if (const std::string distrust = Distrust(info); !distrust.empty()) {
        problem = distrust + ", so it cannot be trusted" + RemoveToRebuild;
        status = TableFileStatus::Refused;
    } else if (info.st_size < TableHeaderBytes) {
        problem = SizeProblem(info.st_size, expected);
        status = TableFileStatus::Invalid;
    } else if (!ReadAll(fd, &header, sizeof header)) {
        problem = errno ? std::strerror(errno) : "the file ends early";
        status = errno ? TableFileStatus::Unreadable : TableFileStatus::Invalid;
    } else if (std::memcmp(header.Magic, Magic, sizeof Magic) != 0) {
        problem = "not a table file";
        status = TableFileStatus::Invalid;
    } else if (header.Version != expected.Version) {
        problem = "format version " + std::to_string(header.Version) + ", not " +
                  std::to_string(expected.Version);
        status = TableFileStatus::Invalid;
    } else if (header.TileCount != expected.TileCount ||
               std::memcmp(header.Tiles, expected.Tiles, sizeof header.Tiles) != 0 ||
               header.Entries != expected.Entries || header.DataBytes != expected.DataBytes) {
        problem = "the table of another pattern";
        status = TableFileStatus::Invalid;
    } else if (static_cast<uint64_t>(info.st_size) != TableHeaderBytes + expected.DataBytes) {
        problem = SizeProblem(info.st_size, expected);
        status = TableFileStatus::Invalid;
    } else if (!memory.Allocate(TableWords(pattern.TileCount))) {
        // Unreadable, not Invalid: the file may be good, and LoadOrBuildTable stops on this status
        // instead of building the table again.
        problem = "not enough memory";
        status = TableFileStatus::Unreadable;
    } else if (!ReadAll(fd, memory.Words(), header.DataBytes)) {
        problem = errno ? std::strerror(errno) : "the file ends early";
        status = errno ? TableFileStatus::Unreadable : TableFileStatus::Invalid;
    } else if (TableChecksum(memory.Words(), memory.Count()) != header.Checksum) {
        problem = "the checksum does not match: the data is damaged";
        status = TableFileStatus::Invalid;
    }
    ::close(fd);
    if (status != TableFileStatus::Ok) memory.Release();
    return status;
}

void RemoveTableBeingWritten() {
    if (const char* path = Writing.exchange(nullptr)) ::unlink(path);
}

bool WriteTableFile(const std::string& path, const Pattern& pattern, const uint64_t* words,
                    std::string& error) {
    TableHeader header = MakeHeader(pattern);
    header.Checksum = TableChecksum(words, TableWords(pattern.TileCount));

    // Registered before the file exists, so that no interrupt can fall between its creation and
    // its registration. mkstemp then replaces the X's in place, which keeps the pointer in Writing
    // valid.
    RemovedOnInterrupt temporary(path + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX");
    std::string& name = temporary.Path;
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "cannot create a file beside " + Escaped(path) + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp creates the file for its owner alone, and fchmod lets others read it. The data is
    // synced before the rename, or a crash could leave the table's name on a file whose words
    // never reached the disk.
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, &header, sizeof header) &&
                         WriteAll(fd, words, header.DataBytes) && ::fdatasync(fd) == 0;
    // close may change errno, so the reason for an earlier failure is kept here. A failed close
    // counts as a failed write too, since some file systems report the error only then.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        error =
            "cannot write " + Escaped(name) + ": " + std::strerror(written ? errno : writeErrno);
        ::unlink(name.c_str());
        return false;
    }
    // The rename replaces an older table in one step, so a reader opens either the old file or the
    // complete new one.
    if (::rename(name.c_str(), path.c_str()) != 0) {
        error =
            "cannot rename " + Escaped(name) + " to " + Escaped(path) + ": " + std::strerror(errno);
        ::unlink(name.c_str());
        return false;
    }
    return true;
}
