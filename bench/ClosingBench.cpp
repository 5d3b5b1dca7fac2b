// The daily closing of a day of settled cash bills through the procedure,
// against the floor: INSERT ... SELECT into the history tables, the deletes
// and one summary row in one transaction. Between runs the day is brought
// back (not timed). On the embedded engine on disk, and on the PostgreSQL
// test server when one is named.
#include "BenchEngines.h"
#include "BenchRun.h"
#include "ClosingDatabase.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace {

RatioRecorder recorder;

void runClosings(benchmark::State &state, ClosingDatabase &db, bool project, const QString &name)
{
    try {
        double spent = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            project ? db.projectClosing() : db.floorClosing();
            const std::chrono::duration<double> one = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(one.count());
            spent += one.count();
            db.restore();
        }
        recorder.add(name, project, spent / double(state.iterations()));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchOptions options;
    try {
        options = BenchOptions::parse(argc, argv, {20000}, 3, 5);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nusage: bench_closing [--quick] [bills-in-day ...] [--benchmark_...]\n", e.what());
        return 2;
    }
    QTemporaryDir dir;
    std::vector<std::unique_ptr<BenchDatabase>> stores;
    std::map<QString, std::unique_ptr<ClosingDatabase>> databases;
    for (const BenchEngine &engine : benchEngines()) {
        for (int size : options.sizes) {
            const QString name = QStringLiteral("closing_%1_%2").arg(size).arg(engine.name);
            if (databases.count(name))
                continue;
            try {
                stores.push_back(std::make_unique<BenchDatabase>(engine, dir.path(), name));
                databases[name] = std::make_unique<ClosingDatabase>(stores.back()->connectionString(), size);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "setting up %d bills on %s: %s\n", size, qPrintable(engine.name), e.what());
                return 1;
            }
            ClosingDatabase *db = databases[name].get();
            for (bool project : {true, false}) {
                benchmark::RegisterBenchmark(
                    QStringLiteral("%1/%2").arg(name, project ? "project" : "floor").toUtf8().constData(),
                    [=](benchmark::State &state) { runClosings(state, *db, project, name); })
                    ->Iterations(options.iterations)
                    ->Repetitions(options.repetitions)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return runRegisteredBenchmarks(options, recorder);
}
