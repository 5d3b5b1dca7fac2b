#pragma once
#include <QList>
#include <QStringList>
#include <vector>

// The command line of a benchmark program: sizes as plain numbers, --quick
// (few short runs, for CI), everything else goes to Google Benchmark.
// Repetitions of all measures run randomly interleaved.
struct BenchOptions {
    QList<int> sizes;
    bool quick = false;
    int iterations = 0;
    int repetitions = 0;
    std::vector<char *> benchmarkArgs; // argv for benchmark::Initialize (argv[0] first)

    // defaultSizes when none is given; throws std::invalid_argument on a bad size.
    static BenchOptions parse(int argc, char **argv, const QList<int> &defaultSizes, int iterations, int repetitions);
};
