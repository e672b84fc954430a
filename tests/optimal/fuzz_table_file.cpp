// SPDX-License-Identifier: MIT
// libFuzzer target for reading table files: any bytes are refused or read
// whole, never read past, and a file read whole holds exactly the bytes given.
#include "optimal/pattern_table.h"
#include "optimal/table_file.h"
#include "optimal/table_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Two tiles keep the table at 240 entries, so whole files are small inputs.
constexpr Pattern TwoTiles{2, {1, 2}};

// The folder of the input file, made once for the run.
const TableFolder& InputFolder() {
    static const TableFolder* folder = [] {
        char name[] = "/tmp/slide15-fuzz-table-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        auto* opened = new TableFolder;
        std::string error;
        if (!opened->Open(name, error)) std::abort();
        return opened;
    }();
    return *folder;
}

constexpr const char* InputName = "input.table";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TableFolder& folder = InputFolder();
    const int fd = ::openat(folder.Fd(), InputName, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
    ::close(fd);

    MappedTable memory;
    std::string problem;
    const TableFileStatus status = ReadTableFile(folder, InputName, TwoTiles, memory, problem);
    if (status == TableFileStatus::Ok) {
        const std::size_t bytes = TableWords(TwoTiles.TileCount) * sizeof(uint64_t);
        if (size != TableHeaderBytes + bytes) std::abort();
        if (std::memcmp(memory.Words(), data + TableHeaderBytes, bytes) != 0) std::abort();
    } else if (problem.empty() || memory.Words() != nullptr) {
        std::abort();
    }
    return 0;
}
