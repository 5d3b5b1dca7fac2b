#pragma once
#include "BenchOptions.h"
#include "RatioRecorder.h"
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>

// The command line of a benchmark program; on a bad one prints the error and
// `usage` and gives nothing.
std::optional<BenchOptions> parseBenchOptions(int argc, char **argv, const QList<int> &defaultSizes, int iterations,
                                              int repetitions, const char *usage);

// Runs the registered benchmarks (repetitions interleaved), then prints the
// recorder's ratio lines; the program's exit code.
int runRegisteredBenchmarks(BenchOptions &options, const RatioRecorder &recorder);

// Seconds on the wall clock and on this thread's CPU clock.
double wallSeconds();
double threadCpuSeconds();

// Runs `once` for every iteration of `state` and records the time per
// iteration, read on `clock`, as one run of the measure's side; an exception
// becomes the benchmark's error.
void recordIterations(benchmark::State &state, RatioRecorder &recorder, const QString &name, bool project,
                      double (*clock)(), const std::function<void()> &once);

// Registers a measure's two sides as "<name>/project" and "<name>/floor" with the
// options' iterations and repetitions; run(state, project) times one side.
void registerSides(const QString &name, const BenchOptions &options, benchmark::TimeUnit unit,
                   const std::function<void(benchmark::State &, bool project)> &run);
