// A cash sale (open a bill, three lines, settle in cash) at a number of bills
// already in the day, through the procedures on the embedded database on disk,
// against the floor: the same row writes with statements prepared once.
#include "BenchRun.h"
#include "CashSaleDatabase.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>

namespace {

RatioRecorder recorder;

void runSales(benchmark::State &state, CashSaleDatabase &db, bool project, const QString &name)
{
    try {
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            if (project)
                db.projectSale();
            else
                db.floorSale();
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        recorder.add(name, project, spent.count() / double(state.iterations()));
        db.reset();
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
        options = BenchOptions::parse(argc, argv, {1000, 20000}, 200, 5);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nusage: bench_cash_sale [--quick] [bills-in-day ...] [--benchmark_...]\n", e.what());
        return 2;
    }
    QTemporaryDir dir;
    std::map<int, std::unique_ptr<CashSaleDatabase>> databases;
    for (int size : options.sizes) {
        if (databases.count(size))
            continue;
        try {
            auto db = std::make_unique<CashSaleDatabase>(dir.filePath(QStringLiteral("sale-%1.sqlite").arg(size)), size);
            db->projectSale(); // learns what the floor writes
            db->reset();
            databases[size] = std::move(db);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "setting up %d bills: %s\n", size, e.what());
            return 1;
        }
        CashSaleDatabase *db = databases[size].get();
        const QString name = QStringLiteral("cash_sale_%1").arg(size);
        for (bool project : {true, false}) {
            benchmark::RegisterBenchmark(
                QStringLiteral("%1/%2").arg(name, project ? "project" : "floor").toUtf8().constData(),
                [=](benchmark::State &state) { runSales(state, *db, project, name); })
                ->Iterations(options.iterations)
                ->Repetitions(options.repetitions)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return runRegisteredBenchmarks(options, recorder);
}
