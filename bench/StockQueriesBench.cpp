// The stock queries on a year of movements: the movement summary of one
// month (Totalsbook's statement), the details of one goods in that month
// (Linesbook's view) and the stock level of one warehouse (Levelsbook's
// view), each opened into a data set as the windows do, against the floor:
// the same rows by the bare SQL aggregate or select on the same tables (plain
// integer products instead of the amounts rounded per movement, no views),
// read value by value with QSqlQuery. A ratio near 1 shows the views,
// statements and data sets add little to what the tables and indexes cost.
#include "BenchRun.h"
#include "StockQueryDatabase.h"
#include "stock/SysDataModule.h"
#include "stock/totalsbook/TotalsbookStatement.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

namespace {

RatioRecorder recorder;

using Operation = std::function<int(StockQueryDatabase &)>; // returns the rows read

QString day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Opens a statement into a data set, decimals as money fields, as a window does.
int openDataset(StockQueryDatabase &db, const stock::TSelectStatement &statement, const QStringList &decimals)
{
    db::Dataset data(&db.connection());
    data.setMoneyFields(decimals);
    return stock::TSysDataModule::RunSQL(data, statement);
}

// Reads every value of every row of a bare statement.
int readAll(StockQueryDatabase &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery query = db.connection().query(sql, params);
    const int columns = query.record().count();
    int rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(query.value(i));
        ++rows;
    }
    return rows;
}

struct Measure {
    const char *name;
    Operation project;
    Operation floor;
};

const Measure kMeasures[] = {
    {"summary_month",
     [](StockQueryDatabase &db) {
         const QDate start = db.today().addDays(-29);
         return openDataset(db, stock::totalsbook::TotalsbookStatement(db.warehouse(), start, db.today().addDays(1)),
                            stock::totalsbook::TotalsbookDecimalFields());
     },
     [](StockQueryDatabase &db) {
         const QString start = day(db.today().addDays(-29));
         QVariantList params;
         for (int i = 0; i < 9; ++i)
             params << start;
         params << db.warehouse() << day(db.today().addDays(1));
         return readAll(
             db,
             QStringLiteral(
                 "SELECT m.*, m.qs + m.rs - m.zs, m.qc + m.rc - m.zc, m.ql + m.rl - m.zl, a.ShangPinMC, a.DanWei, "
                 "a.LeiBieBM, a.MingXiLBBM, a.PinYinMa FROM (SELECT ShangPinBM, "
                 "sum(CASE WHEN RQ < ? THEN CASE FangXiang WHEN 1 THEN ShuLiang ELSE -ShuLiang END END) AS qs, "
                 "sum(CASE WHEN RQ < ? THEN CASE FangXiang WHEN 1 THEN ShuLiang * CBDJ ELSE -ShuLiang * CBDJ END END) AS qc, "
                 "sum(CASE WHEN RQ < ? THEN CASE FangXiang WHEN 1 THEN ShuLiang * LingShouDJ ELSE -ShuLiang * LingShouDJ END END) AS ql, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 1 THEN ShuLiang END) AS rs, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 1 THEN ShuLiang * CBDJ END) AS rc, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 1 THEN ShuLiang * LingShouDJ END) AS rl, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 0 THEN ShuLiang END) AS zs, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 0 THEN ShuLiang * CBDJ END) AS zc, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 0 THEN ShuLiang * LingShouDJ END) AS zl "
                 "FROM SR_AccountSum WHERE KuFangBM = ? AND RQ < ? GROUP BY ShangPinBM) m "
                 "LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = m.ShangPinBM ORDER BY m.ShangPinBM"),
             params);
     }},
    {"details_goods_month",
     [](StockQueryDatabase &db) {
         return openDataset(db,
                            stock::TSelectStatement(
                                QStringLiteral("select * from v_SR_LinesbookImport where KuFangBM = ? and "
                                               "ShangPinBM = ? and RQ >= ? and RQ < ? order by RQ"),
                                {db.warehouse(), db.goodsCode(7), day(db.today().addDays(-29)),
                                 day(db.today().addDays(1))}),
                            {QStringLiteral("ShuLiang"), QStringLiteral("CBDJ"), QStringLiteral("LingShouDJ")});
     },
     [](StockQueryDatabase &db) {
         return readAll(db,
                        QStringLiteral("SELECT j.RQ, j.ShangPinBM, a.ShangPinMC, j.DanWei, j.PiHao, j.ShuLiang, j.CBDJ, "
                                       "j.LingShouDJ, a.LeiBieBM, a.MingXiLBBM, a.PinYinMa FROM SR_AccountSum j "
                                       "LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = j.ShangPinBM "
                                       "WHERE j.KuFangBM = ? AND j.ShangPinBM = ? AND j.RQ >= ? AND j.RQ < ? "
                                       "AND j.FangXiang = 1 ORDER BY j.RQ"),
                        {db.warehouse(), db.goodsCode(7), day(db.today().addDays(-29)), day(db.today().addDays(1))});
     }},
    {"levels_warehouse",
     [](StockQueryDatabase &db) {
         return openDataset(db,
                            stock::TSelectStatement(QStringLiteral("select * from v_SR_Store where KuFangBM = ? "
                                                                   "order by LeiBieBM, MingXiLBBM, ShangPinBM"),
                                                    {db.warehouse()}),
                            {QStringLiteral("ChengBenDJ"), QStringLiteral("LingShouDJ"), QStringLiteral("KuCunShu"),
                             QStringLiteral("ChengBenJE"), QStringLiteral("LingShouJE")});
     },
     [](StockQueryDatabase &db) {
         return readAll(db,
                        QStringLiteral("SELECT s.ShangPinBM, a.ShangPinMC, a.DanWei, s.ChengBenDJ, s.LingShouDJ, "
                                       "s.KuCunShu, s.KuCunShu * s.ChengBenDJ, s.KuCunShu * s.LingShouDJ, a.LeiBieBM, "
                                       "a.MingXiLBBM, a.PinYinMa FROM SR_Store s JOIN SR_Sys_Article a "
                                       "ON a.ShangPinBM = s.ShangPinBM WHERE s.KuFangBM = ? "
                                       "ORDER BY a.LeiBieBM, a.MingXiLBBM, s.ShangPinBM"),
                        {db.warehouse()});
     }},
};

void run(benchmark::State &state, StockQueryDatabase &db, const Operation &operation, bool project,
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
        options = BenchOptions::parse(argc, argv, {1000000}, 5, 5);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nusage: bench_stock_queries [--quick] [movements ...] [--benchmark_...]\n", e.what());
        return 2;
    }
    QTemporaryDir dir;
    std::vector<std::unique_ptr<StockQueryDatabase>> databases;
    try {
        for (int movements : options.sizes) {
            const int goods = options.quick ? 1000 : 100000;
            const int rows = options.quick ? std::min(movements, 10000) : movements;
            const auto start = std::chrono::steady_clock::now();
            databases.push_back(std::make_unique<StockQueryDatabase>(
                dir.filePath(QStringLiteral("stock-%1.sqlite").arg(rows)), goods, rows));
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
            std::fprintf(stderr, "%d movements of %d goods written in %.1f s\n", rows, goods, spent.count());
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "setting up the movements: %s\n", e.what());
        return 1;
    }
    for (std::size_t i = 0; i < databases.size(); ++i) {
        for (const Measure &measure : kMeasures) {
            const QString name = QStringLiteral("%1_%2").arg(QString::fromLatin1(measure.name)).arg(options.sizes[int(i)]);
            for (bool project : {true, false}) {
                StockQueryDatabase *db = databases[i].get();
                const Operation op = project ? measure.project : measure.floor;
                benchmark::RegisterBenchmark(
                    QStringLiteral("%1/%2").arg(name, project ? "project" : "floor").toUtf8().constData(),
                    [=](benchmark::State &state) { run(state, *db, op, project, name); })
                    ->Iterations(options.iterations)
                    ->Repetitions(options.repetitions)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return runRegisteredBenchmarks(options, recorder);
}
