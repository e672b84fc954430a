// SPDX-License-Identifier: MIT
#include "tools/shortest.h"

#include "optimal/search.h"

#include <chrono>
#include <unistd.h>

namespace {

// "N nodes in S s", the seconds to the microsecond.
std::string CostText(uint64_t nodes, uint64_t nanoseconds) {
    char text[64];
    // The longest result, with both values at their 64-bit maximum, is 50 characters, so 64 bytes
    // hold it. 1500000 nanoseconds come out as "0.001500 s".
    std::snprintf(text, sizeof text, "%llu nodes in %.6f s", static_cast<unsigned long long>(nodes),
                  static_cast<double>(nanoseconds) / 1e9);
    return text;
}

// The search reads the shared tables only, so a worker's solver is a plain call.
class ShortestSolver final : public BoardSolver {
public:
    ShortestSolver(const SolverTables& tables, SearchTotals* totals)
        : Tables(tables), Totals(totals) {}

    // An answer found while a table file was cut short is not given.
    bool Solve(const Board& cells, std::string& letters) override {
        // Both paths below ask Intact only after the search has returned true, as && goes left to
        // right, so a loss during the search still turns the result into false.
        const std::atomic<bool>* lost = &TablePagesLost();
        if (!Totals)
            return SolveOptimal(Tables, cells, letters, nullptr, lost, Threads) && Tables.Intact();
        const auto start = std::chrono::steady_clock::now();
        // Cleared for each board, so that no count from the board before can enter this one's Cost
        // or the totals.
        Nodes = 0;
        const bool solved =
            SolveOptimal(Tables, cells, letters, &Nodes, lost, Threads) && Tables.Intact();
        Nanoseconds = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                std::chrono::steady_clock::now() - start)
                                                .count());
        // Unsolved boards are counted too. Workers add their times side by side, so two searches
        // of 1 s running together add 2 s, more than the time that passed.
        ++Totals->Boards;
        Totals->Nodes += Nodes;
        Totals->Nanoseconds += Nanoseconds;
        return solved;
    }

    // Takes effect at the next Solve; until it is called, a search gets one thread.
    void OfferThreads(int threads) override { Threads = threads; }

    // Tells of the latest Solve only, so it has to be read before the next board is solved.
    std::string Cost() const override { return Totals ? CostText(Nodes, Nanoseconds) : ""; }

private:
    const SolverTables& Tables;
    SearchTotals* Totals;
    uint64_t Nodes = 0;
    uint64_t Nanoseconds = 0;
    int Threads = 1;
};

// Width of a build's bar, in characters.
constexpr int BarWidth = 40;

} // namespace

std::unique_ptr<BoardSolver> MakeShortestSolver(const SolverTables& tables, SearchTotals* totals) {
    return std::make_unique<ShortestSolver>(tables, totals);
}

std::string TotalCost(const SearchTotals& totals) {
    return CostText(totals.Nodes, totals.Nanoseconds) + " for " + std::to_string(totals.Boards) +
           (totals.Boards == 1 ? " board" : " boards");
}

TableBuildDisplay::TableBuildDisplay(std::FILE* err)
    : Err(err), Terminal(isatty(fileno(err)) == 1), Bar(err) {}

TableReport TableBuildDisplay::Report() {
    return {[this](const std::string& notice) {
                std::fprintf(Err, "slide15-solve: %s\n", notice.c_str());
            },
            [this](const TableBuild& build) { Show(build); }};
}

void TableBuildDisplay::Show(const TableBuild& build) {
    if (!Terminal) {
        if (build.Stage == BuildStage::Started)
            std::fprintf(Err, "slide15-solve: building the table of tiles %s in %s\n",
                         build.Tiles.c_str(), build.Folder.c_str());
        return;
    }
    // No percentage equals -1, so the first Running report of each build draws the bar, even at
    // 0%.
    if (build.Stage == BuildStage::Started) PercentShown = -1;
    if (build.Stage == BuildStage::Ended) Bar.Keep();
    if (build.Stage != BuildStage::Running) return;
    // Multiplying first keeps the fraction: 199 of 200 gives 99, where dividing first would give
    // 0. Total must not be 0.
    const int percent = static_cast<int>(build.Reached * 100 / build.Total);
    // Reports within the same percent draw nothing, which keeps frequent ones from flooding the
    // terminal.
    if (percent == PercentShown) return;
    PercentShown = percent;
    char text[200];
    std::snprintf(text, sizeof text, "slide15-solve: building the table of tiles %s [%s] %3d%%",
                  build.Tiles.c_str(),
                  BarCells(static_cast<uint64_t>(percent), 100, BarWidth, '#', '.').c_str(),
                  percent);
    Bar.Show(text);
}
