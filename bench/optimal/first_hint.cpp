// SPDX-License-Identifier: MIT
// The first hint on a machine without the solver's tables: for each of a run of seeded
// deals, the time to build the quick tables and to search the deal with them, as the
// game does on its first H. Prints a line per deal and the distribution; with the
// solver's tables in $SLIDE15_TABLES, also checks that both give the same moves.
//
// Usage: first_hint [deals [first seed]]; run it under taskset -c 0,1 for two cores.
#include "core/history.h"
#include "core/processors.h"
#include "optimal/quick_tables.h"
#include "optimal/search.h"
#include "optimal/solver_tables.h"
#include "tests/support/draws.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The solver's tables from $SLIDE15_TABLES, read only; false when unset or not there.
bool ReadSolverTables(SolverTables& tables) {
    const char* folder = std::getenv("SLIDE15_TABLES");
    if (!folder) return false;
    const TableReport quiet{[](const std::string&) {}, [](const TableBuild&) {}};
    std::string error;
    if (tables.Prepare(folder, UsableProcessors(), quiet, error)) return true;
    std::fprintf(stderr, "first_hint: %s\n", error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const int deals = argc > 1 ? std::atoi(argv[1]) : 100;
    const uint64_t firstSeed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const int threads = UsableProcessors();
    SolverTables solver;
    const bool check = ReadSolverTables(solver);
    History history;
    std::vector<double> totals;
    int differ = 0;
    std::printf("seed   build_s  search_s  total_s  moves  nodes\n");
    for (int deal = 0; deal < deals; ++deal) {
        const uint64_t seed = firstSeed + static_cast<uint64_t>(deal);
        {
            const SeededDeals seeded(history, seed);
            history.ShuffleTable(true);
        }
        const Board cells = history.BoardAt(0);
        const auto start = std::chrono::steady_clock::now();
        QuickTables quick;
        if (!quick.Build(threads)) {
            std::fprintf(stderr, "first_hint: the quick tables cannot be built\n");
            return 1;
        }
        const double built = SecondsSince(start);
        std::string letters;
        uint64_t nodes = 0;
        if (!SolveOptimal(quick, cells, letters, &nodes)) {
            std::fprintf(stderr, "first_hint: no solution for seed %llu\n",
                         static_cast<unsigned long long>(seed));
            return 1;
        }
        const double total = SecondsSince(start);
        totals.push_back(total);
        std::printf("%-6llu %7.3f  %8.3f  %7.3f  %5zu  %llu\n",
                    static_cast<unsigned long long>(seed), built, total - built, total,
                    letters.size(), static_cast<unsigned long long>(nodes));
        std::string expected;
        if (check && (!SolveOptimal(solver, cells, expected) || expected != letters)) {
            std::printf("  differs from the solver's tables: %s\n", expected.c_str());
            ++differ;
        }
    }
    std::sort(totals.begin(), totals.end());
    const auto within = [&](double limit) {
        return std::count_if(totals.begin(), totals.end(), [=](double t) { return t <= limit; });
    };
    const std::size_t n = totals.size();
    std::printf("%zu deals on %d threads: median %.3f s, 95th %.3f s, slowest %.3f s; "
                "within 1 s %ld, within 2 s %ld\n",
                n, threads, (totals[(n - 1) / 2] + totals[n / 2]) / 2,
                totals[std::min(n - 1, n * 95 / 100)], totals.back(), within(1.0), within(2.0));
    if (check) std::printf("%d differ from the solver's tables\n", differ);
    return differ == 0 ? 0 : 1;
}
