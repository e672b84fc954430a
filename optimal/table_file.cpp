// SPDX-License-Identifier: MIT
#include "optimal/table_file.h"

#include "core/escape.h"
#include "optimal/pattern_table.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// Words a stoppable checksum or write takes between looks at its stop flag: a
// millisecond or so of work.
constexpr uint64_t StopCheckWords = uint64_t{1} << 17;

// Writes size bytes; false with errno set when the system refuses, or with errno 0 once
// stop is set.
bool WriteAll(int fd, const void* data, std::size_t size, const std::atomic<bool>* stop = nullptr) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            errno = 0;
            return false;
        }
        const ssize_t put =
            ::write(fd, bytes, std::min<std::size_t>(size, StopCheckWords * sizeof(uint64_t)));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

constexpr const char* RemoveToRebuild = "; remove it, and the table is built again";
constexpr const char* NotATable =
    ", not a table file; move it away, and the table is built in its place";

// The temporary file being written, and the folder it is in, removed when SIGINT or
// SIGTERM ends the program meanwhile, or the program exits. One write at a time holds it.
std::mutex InterruptibleWrite;
std::atomic<const char*> Writing{nullptr};
std::atomic<int> WritingFolder{-1};
bool RemovalAtExit = false; // guarded by InterruptibleWrite
static_assert(std::atomic<const char*>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
constexpr int Interrupts[] = {SIGINT, SIGTERM};

extern "C" void RemoveWritingAndStop(int signal) {
    if (const char* name = Writing.load()) ::unlinkat(WritingFolder.load(), name, 0);
    // sigaction, not signal(), whose effect in a program with threads is unspecified.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

extern "C" void RemoveWritingAtExit() {
    if (const char* name = Writing.exchange(nullptr)) ::unlinkat(WritingFolder.load(), name, 0);
}

// Six letters or digits for a temporary name, from the clock, the process and the attempt.
void FillUnique(char* letters, int attempt) {
    constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t bits =
        Mix(Mix(static_cast<uint64_t>(now.tv_nsec), reinterpret_cast<uintptr_t>(letters)),
            static_cast<uint64_t>(now.tv_sec) ^ static_cast<uint64_t>(::getpid()) ^
                static_cast<uint64_t>(attempt));
    for (int i = 0; i < 6; ++i, bits /= 62) letters[i] = Alphabet[bits % 62];
}

// Keeps Name, a temporary file in the folder open as Folder, registered for removal
// on an interrupt and at exit while it lives (its letters may change in place, its
// length not); an interrupt the program ignores stays ignored.
class RemovedOnInterrupt {
public:
    RemovedOnInterrupt(int folder, std::string name)
        : Name(std::move(name)), Hold(InterruptibleWrite) {
        if (!RemovalAtExit) RemovalAtExit = std::atexit(RemoveWritingAtExit) == 0;
        WritingFolder = folder;
        Writing = Name.c_str();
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
    ~RemovedOnInterrupt() {
        for (int i = 0; i < 2; ++i) ::sigaction(Interrupts[i], &Saved[i], nullptr);
        Writing = nullptr;
    }

    std::string Name;

private:
    std::lock_guard<std::mutex> Hold;
    struct sigaction Saved[2]{};
};

// The mapped tables, for the handler of SIGBUS: a table file cut short while mapped
// (which only its owner or root can do: this program replaces files by renaming)
// would otherwise end the program, and whatever it had not yet saved with it.
struct MappedRange {
    std::atomic<uintptr_t> Begin{0}, End{0};
};
constexpr int MaxMapped = 16;
MappedRange Mapped[MaxMapped];
std::atomic<bool> PagesLost{false};
std::mutex HandlerSetting;
bool HandlerSet = false; // guarded by HandlerSetting
struct sigaction Previous {};
uintptr_t PageSize = 4096;

// Puts zeros where the pages of a table cut short were, from the page that failed to
// the mapping's end, so that the reader goes on, and says that the tables are lost.
extern "C" void ReplaceLostPages(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (const MappedRange& range : Mapped) {
        const uintptr_t begin = range.Begin.load(), end = range.End.load();
        if (address < begin || address >= end) continue;
        const uintptr_t page = address & ~(PageSize - 1);
        if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            PagesLost = true;
            return;
        }
    }
    // Not a table's: as the program would have had it.
    if ((Previous.sa_flags & SA_SIGINFO) && Previous.sa_sigaction) {
        Previous.sa_sigaction(signal, info, context);
        return;
    }
    ::sigaction(signal, &Previous, nullptr); // the fault comes again and is handled so
}

void RegisterMapping(void* base, uint64_t bytes) {
    {
        const std::lock_guard<std::mutex> hold(HandlerSetting);
        if (!HandlerSet) {
            PageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
            struct sigaction handler {};
            handler.sa_sigaction = ReplaceLostPages;
            handler.sa_flags = SA_SIGINFO;
            HandlerSet = ::sigaction(SIGBUS, &handler, &Previous) == 0;
        }
    }
    const auto begin = reinterpret_cast<uintptr_t>(base);
    for (MappedRange& range : Mapped) {
        uintptr_t free = 0;
        if (range.Begin.compare_exchange_strong(free, begin)) {
            range.End = begin + bytes;
            return;
        }
    }
}

void UnregisterMapping(void* base) {
    for (MappedRange& range : Mapped)
        if (range.Begin.load() == reinterpret_cast<uintptr_t>(base)) {
            range.End = 0;
            range.Begin = 0;
        }
}

// What a stamp keeps of a table file: while they are the same, so is the file.
struct TableStamp {
    char Magic[8];
    uint64_t Device, Inode, Size;
    int64_t Modified[2], Changed[2]; // seconds and nanoseconds
    uint64_t Checksum;
    uint64_t SelfCheck; // TableChecksum of the words before it
};
constexpr char StampMagic[8] = {'S', 'L', 'I', 'D', 'E', '1', '5', 'S'};
constexpr uint64_t StampWords = offsetof(TableStamp, SelfCheck) / sizeof(uint64_t);

TableStamp MakeStamp(const struct stat& info, uint64_t checksum) {
    TableStamp stamp{};
    std::memcpy(stamp.Magic, StampMagic, sizeof StampMagic);
    stamp.Device = info.st_dev;
    stamp.Inode = info.st_ino;
    stamp.Size = static_cast<uint64_t>(info.st_size);
    stamp.Modified[0] = info.st_mtim.tv_sec;
    stamp.Modified[1] = info.st_mtim.tv_nsec;
    stamp.Changed[0] = info.st_ctim.tv_sec;
    stamp.Changed[1] = info.st_ctim.tv_nsec;
    stamp.Checksum = checksum;
    stamp.SelfCheck = TableChecksum(reinterpret_cast<const uint64_t*>(&stamp), StampWords);
    return stamp;
}

// True when the stamp of the table file name vouches for the file as it is now,
// with the checksum it has.
bool Stamped(int folder, const std::string& name, const struct stat& info, uint64_t checksum) {
    const int fd =
        ::openat(folder, StampName(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    TableStamp stamp{};
    struct stat own {};
    const bool read = ::fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && Distrust(own).empty() &&
                      own.st_size == sizeof stamp && ReadAll(fd, &stamp, sizeof stamp);
    ::close(fd);
    const TableStamp now = MakeStamp(info, checksum);
    return read && std::memcmp(&stamp, &now, sizeof stamp) == 0;
}

// Leaves a stamp for the file, once it has been left alone long enough that a change
// would show in its times; one that cannot be written only costs the next start a sum.
void Stamp(int folder, const std::string& name, const struct stat& info, uint64_t checksum) {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        now.tv_sec - info.st_ctim.tv_sec < StampSettleSeconds ||
        now.tv_sec - info.st_mtim.tv_sec < StampSettleSeconds)
        return;
    const TableStamp stamp = MakeStamp(info, checksum);
    const int fd =
        ::openat(folder, StampName(name).c_str(),
                 O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    const bool written = WriteAll(fd, &stamp, sizeof stamp);
    if (::close(fd) != 0 || !written) ::unlinkat(folder, StampName(name).c_str(), 0);
}

// Creates the temporary file name, NAME.tmp-PID-XXXXXX with its letters filled, in
// folder; its descriptor, or -1 with errno set.
int CreateTemporary(int folder, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        FillUnique(name.data() + name.size() - 6, attempt);
        const int fd = ::openat(folder, name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::string TemporaryName(const std::string& name) {
    return name + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
}

} // namespace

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

uint64_t TableChecksum(const uint64_t* words, uint64_t count) {
    uint64_t sum = 0;
    TableChecksum(words, count, sum, nullptr);
    return sum;
}

bool TableChecksum(const uint64_t* words, uint64_t count, uint64_t& result,
                   const std::atomic<bool>* stop) {
    // Four independent lanes keep the multipliers busy.
    uint64_t lanes[4] = {Prime1 + Prime2, Prime2, 0, 0 - Prime1};
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        if (i % StopCheckWords == 0 && stop && stop->load(std::memory_order_relaxed)) return false;
        for (int lane = 0; lane < 4; ++lane) lanes[lane] = Mix(lanes[lane], words[i + lane]);
    }
    for (; i < count; ++i) lanes[0] = Mix(lanes[0], words[i]);
    uint64_t sum = count * Prime1;
    for (uint64_t lane : lanes) sum = std::rotl(sum ^ Mix(0, lane), 27) * Prime1 + Prime2;
    sum ^= sum >> 33;
    sum *= Prime2;
    result = sum ^ (sum >> 29);
    return true;
}

const std::atomic<bool>& TablePagesLost() {
    return PagesLost;
}

std::string StampName(const std::string& tableName) {
    return tableName + ".stamp";
}

MappedTable::MappedTable(MappedTable&& other) noexcept
    : Base(std::exchange(other.Base, nullptr)), Bytes(std::exchange(other.Bytes, 0)) {}

MappedTable& MappedTable::operator=(MappedTable&& other) noexcept {
    if (this != &other) {
        Release();
        Base = std::exchange(other.Base, nullptr);
        Bytes = std::exchange(other.Bytes, 0);
    }
    return *this;
}

MappedTable::~MappedTable() {
    Release();
}

const uint64_t* MappedTable::Words() const {
    return Base ? reinterpret_cast<const uint64_t*>(static_cast<const char*>(Base) +
                                                    TableHeaderBytes)
                : nullptr;
}

uint64_t MappedTable::Count() const {
    return Base ? (Bytes - TableHeaderBytes) / sizeof(uint64_t) : 0;
}

void MappedTable::Release() {
    if (Base) {
        UnregisterMapping(Base);
        ::munmap(Base, Bytes);
    }
    Base = nullptr;
    Bytes = 0;
}

bool MappedTable::Map(int fd, uint64_t bytes) {
    Release();
    void* base = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) return false;
    // The search reads at random: in 4 KB pages, a translation miss on almost every
    // read costs it a tenth. Asked before the pages are read in, the page cache takes
    // the file in huge pages (and maps them so); a file already read in small pages is
    // gathered into huge ones. Only hints: without them the table is still whole.
    ::madvise(base, bytes, MADV_HUGEPAGE);
    // Mapped now, not at the search's first reads; a file cut short meanwhile fails here.
    if (::madvise(base, bytes, MADV_POPULATE_READ) != 0 && errno == EFAULT) {
        ::munmap(base, bytes);
        errno = EFAULT;
        return false;
    }
    constexpr int Collapse = 25; // MADV_COLLAPSE, which older C libraries do not name
    ::madvise(base, bytes, Collapse);
    RegisterMapping(base, bytes);
    Base = base;
    Bytes = bytes;
    return true;
}

TableFileStatus ReadTableFile(const TableFolder& folder, const std::string& name,
                              const Pattern& pattern, MappedTable& table, std::string& problem) {
    table.Release();
    // A pipe at the name would block the open, a link lead anywhere.
    const int fd =
        ::openat(folder.Fd(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        const int openError = errno;
        struct stat entry {};
        if (openError == ELOOP) {
            problem = std::string("is a symbolic link, which is not followed") + RemoveToRebuild;
            return TableFileStatus::Refused;
        }
        // A socket cannot be opened at all.
        if (openError != ENOENT &&
            ::fstatat(folder.Fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(entry.st_mode)) {
            problem = std::string("is ") + KindOfFile(entry.st_mode) + NotATable;
            return TableFileStatus::Refused;
        }
        problem = std::strerror(openError);
        return openError == ENOENT ? TableFileStatus::Missing : TableFileStatus::Unreadable;
    }
    const TableHeader expected = MakeHeader(pattern);
    TableHeader header{};
    TableFileStatus status = TableFileStatus::Ok;
    struct stat info {};
    // The header is read before the size is checked, so that a file of another
    // format is told by its version.
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
        status = TableFileStatus::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        problem = std::string("is ") + KindOfFile(info.st_mode) + NotATable;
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
    } else if (!table.Map(fd, static_cast<uint64_t>(info.st_size))) {
        problem = errno == EFAULT   ? "the file ends early"
                  : errno == ENOMEM ? "not enough memory"
                                    : std::strerror(errno);
        status = errno == EFAULT ? TableFileStatus::Invalid : TableFileStatus::Unreadable;
    } else if (!Stamped(folder.Fd(), name, info, header.Checksum)) {
        if (TableChecksum(table.Words(), table.Count()) != header.Checksum) {
            problem = "the checksum does not match: the data is damaged";
            status = TableFileStatus::Invalid;
        } else {
            Stamp(folder.Fd(), name, info, header.Checksum);
        }
    }
    ::close(fd);
    if (status != TableFileStatus::Ok) table.Release();
    return status;
}

bool TableCanBeCreated(const TableFolder& folder, const std::string& name, std::string& error) {
    std::string probe = TemporaryName(name);
    const int fd = CreateTemporary(folder.Fd(), probe);
    if (fd < 0) {
        error = "cannot create a file in " + folder.Shown() + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlinkat(folder.Fd(), probe.c_str(), 0);
    return true;
}

bool WriteTableFile(const TableFolder& folder, const std::string& name, const Pattern& pattern,
                    const uint64_t* words, std::string& error, MappedTable* written,
                    const std::atomic<bool>* stop) {
    TableHeader header = MakeHeader(pattern);
    if (!TableChecksum(words, TableWords(pattern.TileCount), header.Checksum, stop)) {
        error = "stopped";
        return false;
    }

    RemovedOnInterrupt temporary(folder.Fd(), TemporaryName(name));
    const std::string& part = temporary.Name;
    const int fd = CreateTemporary(folder.Fd(), temporary.Name);
    if (fd < 0) {
        error = "cannot create a file beside " + folder.Shown(name) + ": " + std::strerror(errno);
        return false;
    }
    const uint64_t bytes = sizeof header + header.DataBytes;
    bool done = ::fchmod(fd, 0644) == 0 && WriteAll(fd, &header, sizeof header) &&
                WriteAll(fd, words, header.DataBytes, stop) && ::fdatasync(fd) == 0;
    // Mapping a written table takes a moment of its own; not once stopped.
    if (done && stop && *stop) {
        errno = 0;
        done = false;
    }
    done = done && (!written || written->Map(fd, bytes));
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!done && writeErrno == 0) {
        error = "stopped";
    } else if (!done || !closed) {
        error =
            "cannot write " + folder.Shown(part) + ": " + std::strerror(done ? errno : writeErrno);
    } else if (::renameat(folder.Fd(), part.c_str(), folder.Fd(), name.c_str()) != 0) {
        error = "cannot rename " + folder.Shown(part) + " to " + folder.Shown(name) + ": " +
                std::strerror(errno);
        done = false;
    }
    if (!done || !closed) {
        if (written) written->Release();
        ::unlinkat(folder.Fd(), part.c_str(), 0);
        return false;
    }
    return true;
}
