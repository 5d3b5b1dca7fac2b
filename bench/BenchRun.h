#pragma once
#include "BenchOptions.h"
#include "RatioRecorder.h"
#include <functional>
#include <optional>

// The command line of a benchmark program; on a bad one prints the error and
// `usage` and gives nothing.
std::optional<BenchOptions> parseBenchOptions(int argc, char **argv, const QList<int> &defaultSizes, int iterations,
                                              int repetitions, const char *usage);

// Runs the registered benchmarks (repetitions interleaved), then prints the
// recorder's ratio lines; the program's exit code.
int runRegisteredBenchmarks(BenchOptions &options, const RatioRecorder &recorder);

namespace benchmark {
class State;
}

// Seconds on the wall clock and on this thread's CPU clock.
double wallSeconds();
double threadCpuSeconds();

// Runs `once` for every iteration of `state` and records the time per
// iteration, read on `clock`, as one run of the measure's side; an exception
// becomes the benchmark's error.
void recordIterations(benchmark::State &state, RatioRecorder &recorder, const QString &name, bool project,
                      double (*clock)(), const std::function<void()> &once);
