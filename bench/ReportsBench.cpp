// The reports over years of history: the bill query of one day, the history
// summary of a year and the card report of a month, each through the front
// desk's data module on a database holding `days` closed days of ~1000 bills
// (3 lines each), against the floor: the same operation on a database that
// holds only the summary rows of the last year and the bills of the last
// month, so little more than what the operations return. A ratio near 1 shows
// that the time grows with the rows returned, not with the rows stored. On the
// embedded engine on disk, and on the PostgreSQL test server when one is named.
#include "BenchEngines.h"
#include "BenchRun.h"
#include "ReportHistoryDatabase.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

RatioRecorder recorder;

constexpr int kFloorSummaryDays = 365;
constexpr int kFloorBillDays = 31;

using Operation = std::function<int(ReportHistoryDatabase &)>; // returns the rows read

const std::pair<const char *, Operation> kOperations[] = {
    {"bill_query_day",
     [](ReportHistoryDatabase &db) {
         tillora::BillQuery query;
         query.from = query.to = db.lastDay();
         db.dataModule().QueryBills(query);
         return db.dataModule().ADOQueryAccountUnit.recordCount();
     }},
    {"history_summary_year",
     [](ReportHistoryDatabase &db) {
         db::Dataset summary;
         db.dataModule().OpenBusinessSummary(summary, {db.lastDay().addDays(-364), db.lastDay()});
         return summary.recordCount();
     }},
    {"card_report_month",
     [](ReportHistoryDatabase &db) {
         db::Dataset report;
         db.dataModule().OpenCardReport(report, tillora::DateRange{db.lastDay().addDays(-29), db.lastDay()});
         return report.recordCount();
     }},
};

void run(benchmark::State &state, ReportHistoryDatabase &db, const Operation &operation, bool project,
         const QString &name)
{
    try {
        int rows = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
            rows = operation(db);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        recorder.add(name, project, spent.count() / double(state.iterations()));
        state.counters["rows"] = rows;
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
        options = BenchOptions::parse(argc, argv, {3 * 365}, 20, 5);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nusage: bench_reports [--quick] [days-of-history ...] [--benchmark_...]\n", e.what());
        return 2;
    }
    const int billsPerDay = options.quick ? 100 : 1000;
    QTemporaryDir dir;
    // Per engine: the floor's database, then one per size.
    struct History {
        std::unique_ptr<BenchDatabase> store;
        std::unique_ptr<ReportHistoryDatabase> db;
    };
    std::vector<History> histories;
    const auto make = [&](const BenchEngine &engine, const QString &name, int summaryDays, int billDays) {
        History h;
        h.store = std::make_unique<BenchDatabase>(engine, dir.path(), name + u'-' + engine.name);
        h.db = std::make_unique<ReportHistoryDatabase>(dir.path(), h.store->connectionString(), summaryDays, billDays,
                                                       billsPerDay);
        histories.push_back(std::move(h));
        return histories.back().db.get();
    };
    for (const BenchEngine &engine : benchEngines()) {
        ReportHistoryDatabase *floor = nullptr;
        QList<ReportHistoryDatabase *> stored;
        try {
            floor = make(engine, QStringLiteral("floor"), kFloorSummaryDays, kFloorBillDays);
            for (int days : options.sizes) {
                const auto start = std::chrono::steady_clock::now();
                stored << make(engine, QStringLiteral("history-%1").arg(days), std::max(days, kFloorSummaryDays),
                               std::max(days, kFloorBillDays));
                const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
                std::fprintf(stderr, "%d days of %d bills written on %s in %.1f s\n", days, billsPerDay,
                             qPrintable(engine.name), spent.count());
            }
            // Both sides return the same rows.
            for (ReportHistoryDatabase *db : stored) {
                for (const auto &[operationName, operation] : kOperations) {
                    const int project = operation(*db);
                    const int bare = operation(*floor);
                    if (project != bare)
                        throw std::runtime_error(QStringLiteral("%1: %2 rows from the history, %3 from the floor")
                                                     .arg(QString::fromLatin1(operationName))
                                                     .arg(project)
                                                     .arg(bare)
                                                     .toStdString());
                }
            }
        } catch (const std::exception &e) {
            std::fprintf(stderr, "setting up the history on %s: %s\n", qPrintable(engine.name), e.what());
            return 1;
        }
        for (int i = 0; i < stored.size(); ++i) {
            for (const auto &[operationName, operation] : kOperations) {
                const QString name = engineMeasureName(
                    QStringLiteral("%1_%2_days").arg(operationName).arg(options.sizes[i]), engine);
                ReportHistoryDatabase *history = stored[i];
                const Operation op = operation;
                registerSides(name, options, benchmark::kMillisecond, [=](benchmark::State &state, bool project) {
                    run(state, project ? *history : *floor, op, project, name);
                });
            }
        }
    }
    return runRegisteredBenchmarks(options, recorder);
}
