// SPDX-License-Identifier: MIT
// Speed of the optimal solver: Korf's 100 in process and as a whole run of
// slide15-solve, reading the tables, their checksum, the hardest positions and
// building the tables. The tables come from $SLIDE15_TABLES, else from the
// user's cache folder, and are built there first when missing.
#include "core/processors.h"
#include "optimal/pattern_table.h"
#include "optimal/search.h"
#include "optimal/solver_tables.h"
#include "optimal/table_file.h"
#include "tests/optimal/boards.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string TableFolder() {
    if (const char* folder = std::getenv("SLIDE15_TABLES")) return folder;
    std::string folder, error;
    if (!DefaultTableFolder(folder, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return folder;
}

// Notices and the start of each build, one line each on standard error.
const TableReport Report{
    [](const std::string& notice) { std::fprintf(stderr, "bench_optimal: %s\n", notice.c_str()); },
    [](const TableBuild& build) {
        if (build.Stage == BuildStage::Started)
            std::fprintf(stderr, "bench_optimal: building the table of tiles %s in %s\n",
                         build.Tiles.c_str(), build.Folder.c_str());
    }};

// The tables every benchmark but the builds' shares, prepared once.
SolverTables Tables;

void Prepare() {
    if (Tables.Ready()) return;
    std::string error;
    const int threads = UsableProcessors();
    if (!Tables.Prepare(TableFolder(), threads, Report, error)) {
        std::fprintf(stderr, "bench_optimal: %s\n", error.c_str());
        std::exit(1);
    }
}

// One iteration solves all of Korf's 100 positions, the tables in memory already.
void BM_SearchKorf100(benchmark::State& state) {
    Prepare();
    const std::vector<Position> boards = ReadPositions(SLIDE15_KORF100);
    std::vector<uint64_t> nodes(boards.size());
    std::string letters;
    for (auto _ : state)
        for (std::size_t i = 0; i < boards.size(); ++i) {
            nodes[i] = 0;
            SolveOptimal(Tables, boards[i].Board, letters, &nodes[i]);
        }
    uint64_t sum = 0;
    for (const uint64_t count : nodes) sum += count;
    state.counters["nodes_per_position"] =
        static_cast<double>(sum) / static_cast<double>(boards.size());
    std::sort(nodes.begin(), nodes.end());
    state.counters["nodes_median"] =
        static_cast<double>(nodes[nodes.size() / 2 - 1] + nodes[nodes.size() / 2]) / 2;
    state.counters["positions_per_s"] = benchmark::Counter(
        static_cast<double>(boards.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchKorf100)->Unit(benchmark::kMillisecond);

// One iteration runs slide15-solve --optimal on Korf's 100 from start to exit:
// reading the tables and solving. Run it under taskset for one core.
void BM_WholeProcessKorf100(benchmark::State& state) {
    Prepare();
    const std::string input = std::filesystem::temp_directory_path() / "slide15-bench-korf100.txt";
    {
        std::ofstream out(input);
        for (const Position& position : ReadPositions(SLIDE15_KORF100)) {
            for (int i = 0; i < 16; ++i)
                out << (i ? " " : "") << int{position.Board[static_cast<std::size_t>(i)]};
            out << '\n';
        }
    }
    const std::string folder = TableFolder();
    std::vector<std::string> arguments = {SLIDE15_SOLVE_PATH, "--optimal", "--tables", folder,
                                          input};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("slide15-solve --optimal failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove(input);
}
BENCHMARK(BM_WholeProcessKorf100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading both table files into memory, checksums included.
void BM_ReadTables(benchmark::State& state) {
    Prepare();
    const std::string folder = TableFolder();
    for (auto _ : state) {
        Tables.Release();
        std::string error;
        if (!Tables.Prepare(folder, 1, Report, error)) state.SkipWithError(error.c_str());
    }
    uint64_t words = 0;
    for (const Pattern& pattern : SolverPatterns) words += TableWords(pattern.TileCount);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(words * 8));
}
BENCHMARK(BM_ReadTables)->Unit(benchmark::kMillisecond)->UseRealTime();

// The checksum alone over the large table.
void BM_ChecksumLowTable(benchmark::State& state) {
    Prepare();
    const uint64_t words = TableWords(LowTiles.TileCount);
    for (auto _ : state) benchmark::DoNotOptimize(TableChecksum(Tables.LowTiles(), words));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(words * 8));
}
BENCHMARK(BM_ChecksumLowTable)->Unit(benchmark::kMillisecond);

// The 17 positions that need 80 moves, one iteration each.
void BM_SearchDepth80(benchmark::State& state) {
    Prepare();
    const Position position =
        ReadPositions(SLIDE15_DEPTH80)[static_cast<std::size_t>(state.range(0))];
    uint64_t nodes = 0;
    std::string letters;
    for (auto _ : state) {
        nodes = 0;
        SolveOptimal(Tables, position.Board, letters, &nodes);
    }
    if (letters.size() != 80) state.SkipWithError("not 80 moves");
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_SearchDepth80)->DenseRange(0, 16)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both tables built from nothing on all threads, into a fresh folder.
void BM_BuildTables(benchmark::State& state) {
    const int threads = UsableProcessors();
    for (auto _ : state) {
        char name[] = "/tmp/slide15-bench-tables-XXXXXX";
        if (!::mkdtemp(name)) {
            state.SkipWithError("no temporary folder");
            break;
        }
        std::string error;
        SolverTables built;
        if (!built.Prepare(name, threads, Report, error)) state.SkipWithError(error.c_str());
        built.Release();
        std::filesystem::remove_all(name);
    }
    state.counters["threads"] = threads;
    state.counters["scratch_MB"] = static_cast<double>(BuildScratchBytes(LowTiles.TileCount)) / 1e6;
}
BENCHMARK(BM_BuildTables)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
