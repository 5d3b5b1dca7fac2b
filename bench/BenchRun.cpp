/*
 * Carries a benchmark program from its command line to its ratio lines. Options are parsed first,
 * the two sides of each measure are registered with them, and runRegisteredBenchmarks then runs
 * everything and prints the recorder. During the run recordIterations feeds that recorder with
 * seconds per iteration.
 */
#include "BenchRun.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

std::optional<BenchOptions> parseBenchOptions(int argc, char **argv, const QList<int> &defaultSizes, int iterations,
                                              int repetitions, const char *usage)
{
    try {
        return BenchOptions::parse(argc, argv, defaultSizes, iterations, repetitions);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nusage: %s\n", e.what(), usage);
        return std::nullopt;
    }
}

int runRegisteredBenchmarks(BenchOptions &options, const RatioRecorder &recorder)
{
    // The closing nullptr of benchmarkArgs is not an argument, so it is left out of the count.
    int benchArgc = int(options.benchmarkArgs.size()) - 1;
    benchmark::Initialize(&benchArgc, options.benchmarkArgs.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    recorder.print();
    return 0;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void recordIterations(benchmark::State &state, RatioRecorder &recorder, const QString &name, bool project,
                      double (*clock)(), const std::function<void()> &once)
{
    try {
        const double start = clock();
        for (auto _ : state)
            once();
        // The mean over the whole run: 200 iterations in 0.5 s record 0.0025 s. If `once` throws,
        // this line is skipped and the recorder gets no figure for the run.
        recorder.add(name, project, (clock() - start) / double(state.iterations()));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

void registerSides(const QString &name, const BenchOptions &options, benchmark::TimeUnit unit,
                   const std::function<void(benchmark::State &, bool project)> &run)
{
    for (bool project : {true, false}) {
        // The lambda copies `run`, since it is called only after registerSides has returned.
        benchmark::RegisterBenchmark(QStringLiteral("%1/%2").arg(name, project ? "project" : "floor").toUtf8().constData(),
                                     [=](benchmark::State &state) { run(state, project); })
            ->Iterations(options.iterations)
            ->Repetitions(options.repetitions)
            ->Unit(unit);
    }
}
