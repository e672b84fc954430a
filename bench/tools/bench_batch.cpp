// SPDX-License-Identifier: MIT
// Speed of slide15-solve's batch: dealt boards read from a file in memory, parsed,
// solved on N threads and written, in input order, to /dev/null; and the positions
// that need 80 moves, solved shortest, where each board takes seconds.
#include "core/history.h"
#include "core/processors.h"
#include "core/shuffle.h"
#include "draws.h"
#include "optimal/solver_tables.h"
#include "tools/shortest.h"
#include "tools/solve_batch.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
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

// Solves input (rewound) in a batch of options, to /dev/null, once per iteration;
// every one of its boards must be solved.
void RunBatches(benchmark::State& state, int input, BatchOptions& options, long boards) {
    std::FILE* out = std::fopen("/dev/null", "w");
    if (input < 0 || !out) {
        state.SkipWithError("cannot prepare the input or the output");
        return;
    }
    options.Jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        lseek(input, 0, SEEK_SET);
        const BatchCounts counts = SolveBatch({BatchInput{input, nullptr}}, options, out, stderr);
        if (counts.Solved != boards) state.SkipWithError("a board was not solved");
    }
    state.SetItemsProcessed(state.iterations() * boards);
    std::fclose(out);
    close(input);
}

// One iteration is the whole batch; the argument is the number of jobs.
void BM_Batch(benchmark::State& state) {
    BatchOptions options;
    RunBatches(state, DealtInput(), options, BoardCount);
}
BENCHMARK(BM_Batch)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(UsableProcessors())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The 17 positions that need 80 moves, solved shortest in one batch; the argument is
// the number of jobs. With as many jobs as positions the batch takes about as long as
// the hardest one. The tables come from $SLIDE15_TABLES, else the cache folder.
void BM_BatchDepth80(benchmark::State& state) {
    std::string folder, error;
    if (const char* chosen = std::getenv("SLIDE15_TABLES")) folder = chosen;
    const TableReport quiet{[](const std::string&) {}, [](const TableBuild&) {}};
    static SolverTables tables;
    if (!tables.Ready() && !((!folder.empty() || DefaultTableFolder(folder, error)) &&
                             tables.Prepare(folder, 1, quiet, error))) {
        state.SkipWithError(error.c_str());
        return;
    }
    BatchOptions options;
    options.MakeSolver = [] { return MakeShortestSolver(tables); };
    RunBatches(state, open(SLIDE15_DEPTH80, O_RDONLY | O_CLOEXEC), options, 17);
}
BENCHMARK(BM_BatchDepth80)
    ->Arg(1)
    ->Arg(UsableProcessors())
    ->Arg(17)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
