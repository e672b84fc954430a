// SPDX-License-Identifier: MIT
#include "tools/shortest.h"

#include "optimal/search.h"

#include <unistd.h>

namespace {

// The search reads the shared tables only, so a worker's solver is a plain call.
class ShortestSolver final : public BoardSolver {
public:
    bool Solve(const BoardCells& cells, std::string& letters) override {
        return SolveOptimal(cells, letters);
    }
};

// Width of a build's bar, in characters.
constexpr int BarWidth = 40;

} // namespace

std::unique_ptr<BoardSolver> MakeShortestSolver() {
    return std::make_unique<ShortestSolver>();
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
    if (build.Stage == BuildStage::Started) PercentShown = -1;
    if (build.Stage == BuildStage::Ended) Bar.Keep();
    if (build.Stage != BuildStage::Running) return;
    const int percent = static_cast<int>(build.Reached * 100 / build.Total);
    if (percent == PercentShown) return;
    PercentShown = percent;
    char text[200];
    std::snprintf(text, sizeof text, "slide15-solve: building the table of tiles %s [%s] %3d%%",
                  build.Tiles.c_str(),
                  BarCells(static_cast<uint64_t>(percent), 100, BarWidth, '#', '.').c_str(),
                  percent);
    Bar.Show(text);
}
