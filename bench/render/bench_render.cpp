// SPDX-License-Identifier: MIT
// Speed of drawing on the window's surface: the whole board that every change of the
// shown position repaints, and one frame of a slide, which must fit its 30 ms tick.
#include "ui/render.h"
#include "ui/slide.h"
#include "ui/surface.h"

#include <QApplication>
#include <QPalette>
#include <QString>
#include <benchmark/benchmark.h>

namespace {

// Board 0 is the goal; board 1 has tile 15 moved right into the blank's corner.
const Board Goal = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
const Board Moved = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};

// A surface in the window's colours at the device pixel ratio given by the argument in
// percent.
Surface WindowSurface(const benchmark::State& state) {
    return Surface(static_cast<qreal>(state.range(0)) / 100,
                   QApplication::palette().color(QPalette::Button),
                   QApplication::palette().color(QPalette::ButtonText));
}

// The full redraw of a click, Back or playback step: the board and its counter.
void BM_DrawTable(benchmark::State& state) {
    Surface surface = WindowSurface(state);
    const QString counter = QStringLiteral("Ход 12/96");
    for (auto _ : state) {
        DrawTable(surface, Goal);
        PrintCounter(surface, counter);
        benchmark::DoNotOptimize(surface.Image().constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawTable)->Arg(100)->Arg(200)->ArgName("ratio%");

// One tick of the slide animation, frames 1 to 6 in turn.
void BM_SlideFrame(benchmark::State& state) {
    Surface surface = WindowSurface(state);
    DrawTable(surface, Goal);
    int frame = 0;
    for (auto _ : state) {
        frame = frame % 6 + 1;
        DrawSlideFrame(surface, Goal, Moved, frame);
        benchmark::DoNotOptimize(surface.Image().constBits());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlideFrame)->Arg(100)->Arg(200)->ArgName("ratio%");

} // namespace

int main(int argc, char** argv) {
    // The surface needs fonts and a palette, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
