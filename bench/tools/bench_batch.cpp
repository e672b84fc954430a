// SPDX-License-Identifier: MIT
// Speed of slide15-solve's batch: dealt boards read from a file in memory, parsed,
// solved on N threads and written, in input order, to /dev/null.
#include "core/history.h"
#include "core/shuffle.h"
#include "draws.h"
#include "tools/solve_batch.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace {

// Enough boards that starting the threads does not count.
constexpr int BoardCount = 20000;

// A file in memory holding BoardCount dealt boards, one per line.
int DealtInput() {
    const auto history = std::make_unique<History>();
    const SeededDeals deals(*history, 15);
    std::string text;
    for (int n = 0; n < BoardCount; ++n) {
        history->ShuffleTable(true);
        for (int i = 0; i < 16; ++i) text += std::to_string(history->Table(i % 4, i / 4, 0)) + ' ';
        text += '\n';
    }
    const int fd = memfd_create("boards", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return -1;
    return fd;
}

// One iteration is the whole batch; the argument is the number of jobs.
void BM_Batch(benchmark::State& state) {
    const int input = DealtInput();
    std::FILE* out = std::fopen("/dev/null", "w");
    if (input < 0 || !out) {
        state.SkipWithError("cannot prepare the input or the output");
        return;
    }
    BatchOptions options;
    options.Jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        lseek(input, 0, SEEK_SET);
        const BatchCounts counts = SolveBatch({BatchInput{input, nullptr}}, options, out, stderr);
        if (counts.Solved != BoardCount) state.SkipWithError("a board was not solved");
    }
    state.SetItemsProcessed(state.iterations() * BoardCount);
    std::fclose(out);
    close(input);
}
BENCHMARK(BM_Batch)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
