// A cash sale (open a bill, three lines, settle in cash) at a number of bills
// already in the day, through the procedures on the embedded database on disk
// (and on the PostgreSQL test server when one is named), against the floor:
// the same row writes with statements prepared once.
#include "BenchEngines.h"
#include "BenchRun.h"
#include "CashSaleDatabase.h"
#include "StatementCounter.h"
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

// Prints the statements one sale runs on each side (embedded engine only).
void printStatementCounts(CashSaleDatabase &db)
{
    int counts[2] = {0, 0};
    for (bool project : {true, false}) {
        StatementCounter counter(db.connection().database());
        if (!counter.active())
            return;
        project ? db.projectSale() : db.floorSale();
        counts[project ? 0 : 1] = counter.count();
        if (qEnvironmentVariableIsSet("BENCH_LIST_STATEMENTS"))
            for (const QString &text : counter.texts())
                std::printf("  %s\n", qPrintable(text.simplified()));
    }
    std::printf("statements cash_sale project %d floor %d\n", counts[0], counts[1]);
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
    std::vector<std::unique_ptr<BenchDatabase>> stores;
    std::map<QString, std::unique_ptr<CashSaleDatabase>> databases;
    for (const BenchEngine &engine : benchEngines())
    for (int size : options.sizes) {
        const QString name = QStringLiteral("cash_sale_%1_%2").arg(size).arg(engine.name);
        if (databases.count(name))
            continue;
        try {
            stores.push_back(std::make_unique<BenchDatabase>(engine, dir.path(), name));
            auto db = std::make_unique<CashSaleDatabase>(stores.back()->connectionString(), size);
            db->projectSale(); // learns what the floor writes
            if (databases.empty())
                printStatementCounts(*db);
            db->reset();
            databases[name] = std::move(db);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "setting up %d bills on %s: %s\n", size, qPrintable(engine.name), e.what());
            return 1;
        }
        CashSaleDatabase *db = databases[name].get();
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
