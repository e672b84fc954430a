// SPDX-License-Identifier: MIT
// Start-up of the game against a bare Qt window: each started under QT_QPA_PLATFORM=offscreen
// and ended after its first painted frame, timed on the wall clock, with its peak resident
// memory. The runs alternate, so that both meet the same load; the counters give the game's
// figures as ratios to the bare window's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double Seconds;
    long MaxRssKb;
};

// Starts program (with one argument when given) with the first-frame library preloaded and
// waits for its end; a negative time when it could not be started or did not end well.
Run StartToFirstFrame(const std::string& program, const char* argument = nullptr) {
    std::vector<std::string> variables = {"QT_QPA_PLATFORM=offscreen",
                                          "LD_PRELOAD=" SLIDE15_FIRST_FRAME_PATH};
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("LD_PRELOAD=", 0) != 0)
            variables.push_back(text);
    }
    std::vector<char*> env;
    for (std::string& variable : variables) env.push_back(variable.data());
    env.push_back(nullptr);
    std::string path = program;
    std::string given = argument ? argument : "";
    char* argv[] = {path.data(), argument ? given.data() : nullptr, nullptr};

    // The programs' own chatter (Qt's notes on a missing runtime folder) is not shown.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return {-1, 0};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return {-1, 0};
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0};
    return {took.count(), usage.ru_maxrss};
}

// One start of program (with argument when given) per iteration, each after a start of the
// bare window.
void StartUp(benchmark::State& state, const std::string& program, const char* argument) {
    double seconds = 0, bareSeconds = 0;
    long rss = 0, bareRss = 0;
    for (auto _ : state) {
        const Run bare = StartToFirstFrame(SLIDE15_BARE_WINDOW_PATH);
        const Run run = StartToFirstFrame(program, argument);
        if (bare.Seconds < 0 || run.Seconds < 0) {
            state.SkipWithError(("cannot start " + program).c_str());
            return;
        }
        state.SetIterationTime(run.Seconds);
        seconds += run.Seconds;
        bareSeconds += bare.Seconds;
        rss += run.MaxRssKb;
        bareRss += bare.MaxRssKb;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["max_rss_kb"] = static_cast<double>(rss) / runs;
    state.counters["bare_rss_kb"] = static_cast<double>(bareRss) / runs;
    state.counters["bare_ms"] = bareSeconds * 1000 / runs;
    state.counters["time_vs_bare"] = seconds / bareSeconds;
    state.counters["rss_vs_bare"] = static_cast<double>(rss) / static_cast<double>(bareRss);
}

// The bare window against itself: the spread of the measurement.
BENCHMARK_CAPTURE(StartUp, BareWindow, SLIDE15_BARE_WINDOW_PATH, nullptr)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// A bare window with one labelled button: what loading the fonts adds.
BENCHMARK_CAPTURE(StartUp, BareWindowWithButton, SLIDE15_BARE_WINDOW_PATH, "--button")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartUp, Game, SLIDE15_GAME_PATH, nullptr)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Another build of the game, named by SLIDE15_STARTUP_OTHER, measured the same way.
void RegisterOther() {
    const char* other = std::getenv("SLIDE15_STARTUP_OTHER");
    if (!other || !*other) return;
    benchmark::RegisterBenchmark("StartUp/Other", StartUp, std::string(other), nullptr)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    RegisterOther();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
