// SPDX-License-Identifier: MIT
// libFuzzer target for reading table files: any bytes are refused or read
// whole, never read past, and a file read whole holds exactly the bytes given.
#include "optimal/pattern_table.h"
#include "optimal/table_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Two tiles keep the table at 240 entries, so whole files are small inputs.
constexpr Pattern TwoTiles{2, {1, 2}};

const std::string& InputPath() {
    static const std::string path = [] {
        char name[] = "/tmp/slide15-fuzz-table-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) std::abort();
        ::close(fd);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = InputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    TableMemory memory;
    std::string problem;
    const TableFileStatus status = ReadTableFile(path, TwoTiles, memory, problem);
    if (status == TableFileStatus::Ok) {
        const std::size_t bytes = TableWords(TwoTiles.TileCount) * sizeof(uint64_t);
        if (size != TableHeaderBytes + bytes) std::abort();
        if (std::memcmp(memory.Words(), data + TableHeaderBytes, bytes) != 0) std::abort();
    } else if (problem.empty() || memory.Words() != nullptr) {
        std::abort();
    }
    return 0;
}
