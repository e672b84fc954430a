// SPDX-License-Identifier: MIT
// Speed of the solver: whole solutions of dealt boards, and single way searches.
#include "core/history.h"
#include "core/shuffle.h"
#include "draws.h"
#include "solver/solve.h"
#include "solver/wave.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

// Enough deals that the solver's speed is not that of a few lucky boards.
constexpr int DealCount = 1000;
Board Deals[DealCount];

// Deals from a fixed seed, so every run solves the same boards.
void DealBoards(History& history) {
    const SeededDeals seeded(history, 15);
    for (Board& deal : Deals) {
        history.ShuffleTable(true);
        deal = history.BoardAt(0);
    }
}

// One iteration is one complete solution of the next dealt board, from board 0.
void BM_Solve(benchmark::State& state) {
    const auto history = std::make_unique<History>();
    Solver solver;
    DealBoards(*history);
    int next = 0;
    double moves = 0;
    for (auto _ : state) {
        history->StartAt(0, Deals[next]);
        const bool solved = solver.Solve(*history);
        benchmark::DoNotOptimize(solved);
        if (!solved) {
            state.SkipWithError("a dealt board was not solved");
            break;
        }
        moves += history->Turn();
        next = (next + 1) % DealCount;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["moves"] = benchmark::Counter(moves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Solve);

// Ways the solver typically asks for: across the open board, and around placed rows.
struct WayCase {
    const char* Label;
    CellPos From;
    CellPos To;
    PosList Walls;
};

const WayCase WayCases[] = {
    {"open board, corner to corner", MakePos(0, 0), MakePos(3, 3), PosList{{}, 0}},
    {"around row 0 and a tile", MakePos(3, 3), MakePos(0, 1),
     PosList{{MakePos(0, 0), MakePos(1, 0), MakePos(2, 0), MakePos(3, 0), MakePos(1, 1)}, 5}},
    {"around rows 0 and 1", MakePos(3, 2), MakePos(0, 3),
     PosList{{MakePos(0, 0), MakePos(1, 0), MakePos(2, 0), MakePos(3, 0), MakePos(0, 1),
              MakePos(1, 1), MakePos(2, 1), MakePos(3, 1)},
             8}},
};

void BM_FindWay(benchmark::State& state) {
    const WayCase& way = WayCases[state.range(0)];
    state.SetLabel(way.Label);
    WaveFinder finder;
    for (auto _ : state) {
        PosList found = finder.FindWay(way.From, way.To, way.Walls);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindWay)->DenseRange(0, 2);

} // namespace
