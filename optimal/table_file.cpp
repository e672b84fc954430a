// SPDX-License-Identifier: MIT
#include "optimal/table_file.h"

#include "optimal/table.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The words are written as they lie in memory.
static_assert(std::endian::native == std::endian::little, "table files are little-endian");

namespace {

constexpr char Magic[8] = {'S', 'L', 'I', 'D', 'E', '1', '5', 'T'};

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
            if (put == 0) errno = ENOSPC;
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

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
    // Four independent lanes keep the multipliers busy.
    uint64_t lanes[4] = {Prime1 + Prime2, Prime2, 0, 0 - Prime1};
    uint64_t i = 0;
    for (; i + 4 <= count; i += 4)
        for (int lane = 0; lane < 4; ++lane) lanes[lane] = Mix(lanes[lane], words[i + lane]);
    for (; i < count; ++i) lanes[0] = Mix(lanes[0], words[i]);
    uint64_t sum = count * Prime1;
    for (uint64_t lane : lanes) sum = std::rotl(sum ^ Mix(0, lane), 27) * Prime1 + Prime2;
    sum ^= sum >> 33;
    sum *= Prime2;
    return sum ^ (sum >> 29);
}

TableFileStatus ReadTableFile(const std::string& path, const Pattern& pattern, TableMemory& memory,
                              std::string& problem) {
    memory.Release();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return errno == ENOENT ? TableFileStatus::Missing : TableFileStatus::Unreadable;
    }
    const TableHeader expected = MakeHeader(pattern);
    TableHeader header{};
    TableFileStatus status = TableFileStatus::Ok;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
        status = TableFileStatus::Unreadable;
    } else if (static_cast<uint64_t>(info.st_size) != TableHeaderBytes + expected.DataBytes) {
        problem = "the file has " + std::to_string(info.st_size) + " bytes, not " +
                  std::to_string(TableHeaderBytes + expected.DataBytes);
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
    } else if (!memory.Allocate(TableWords(pattern.TileCount))) {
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

bool WriteTableFile(const std::string& path, const Pattern& pattern, const uint64_t* words,
                    std::string& error) {
    TableHeader header = MakeHeader(pattern);
    header.Checksum = TableChecksum(words, TableWords(pattern.TileCount));

    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, &header, sizeof header) &&
                         WriteAll(fd, words, header.DataBytes) && ::fdatasync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        error = "cannot write " + temporary + ": " + std::strerror(written ? errno : writeErrno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}
