// The stock queries on a year of movements, each as the stock keeper gets it
// from the program's window (shown; the search run, the list filled and
// narrowed, the footer sums, the events processed): the movement summary of
// one month (Totalsbook), the receipts of one month (Linesbook), the receipts
// of one goods in that month (Linesbook: the month's receipts narrowed by
// the goods' pinyin code, as the window narrows on the client) and the stock
// level of one warehouse (Levelsbook: the goods with stock). The floor: the
// same rows with the same figures by bare SQL on the tables (amounts rounded
// per movement in integer arithmetic, no views), stepped through with
// QSqlQuery; one goods' receipts are the month's, narrowed on the client as
// the window narrows them. Each side's rows and one amount total are compared before the
// timing starts. On the embedded engine on disk, and on the PostgreSQL test
// server when one is named (the programs connect through their data-link file).
#include "BenchEngines.h"
#include "BenchRun.h"
#include "DataLinkFile.h"
#include "StockQueryDatabase.h"
#include "stock/ShareUnit.h"
#include "stock/SysDataModule.h"
#include "stock/levelsbook/TfrmLevelsbook.h"
#include "stock/linesbook/TfrmLinesbook.h"
#include "stock/totalsbook/TfrmTotalsbook.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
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

// What one run hands back: the rows shown and the total of one amount column.
struct Outcome {
    int rows = 0;
    qint64 total = 0;
};

QString day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The amount q * price rounded to 2 decimals, in ten-thousandths, by integer SQL.
QString rounded(const QString &q, const QString &price)
{
    return QStringLiteral("((%1 * %2 + CASE WHEN %1 * %2 < 0 THEN -500000 ELSE 500000 END) / 1000000 * 100)")
        .arg(q, price);
}

// The stock programs' windows on one database, as the programs open them.
struct Programs {
    StockQueryDatabase *db = nullptr;
    std::unique_ptr<stock::TSysDataModule> data;
    stock::totalsbook::TfrmTotalsbook *summary = nullptr;
    stock::linesbook::TfrmLinesbook *receipts = nullptr;
    stock::linesbook::TfrmLinesbook *goodsReceipts = nullptr;
    stock::levelsbook::TfrmLevelsbook *levels = nullptr;
    QString pinyin; // the pinyin code of the goods received last
    QDate start;

    // dataLink: the connection string of the programs' data-link file.
    Programs(StockQueryDatabase &database, const QString &folder, const QString &dataLink)
        : db(&database), start(database.today().addDays(-29))
    {
        QDir().mkpath(folder);
        stock::InitShareUnit(folder);
        stock::writeDataLinkFile(QDir(folder).filePath(stock::kDataLinkFileName), dataLink);
        data = std::make_unique<stock::TSysDataModule>();
        stock::SysData = data.get();
        QSqlQuery goodsQuery = database.connection().query(
            QStringLiteral("SELECT a.PinYinMa FROM SR_AccountSum j JOIN SR_Sys_Article a "
                           "ON a.ShangPinBM = j.ShangPinBM WHERE j.KuFangBM = ? AND j.FangXiang = 1 "
                           "ORDER BY j.RQ DESC LIMIT 1"),
            {database.warehouse()});
        if (!goodsQuery.next())
            throw std::runtime_error("no receipts");
        pinyin = goodsQuery.value(0).toString();

        summary = open(new stock::totalsbook::TfrmTotalsbook);
        receipts = open(new stock::linesbook::TfrmLinesbook);
        goodsReceipts = open(new stock::linesbook::TfrmLinesbook);
        for (stock::linesbook::TfrmLinesbook *w : {receipts, goodsReceipts}) {
            w->RzType->setCurrentIndex(1); // "入库"
            w->dtpQsrq->setDate(start);
        }
        summary->dtpQsrq->setDate(start);
        goodsReceipts->edtPym->setText(pinyin);
        levels = new stock::levelsbook::TfrmLevelsbook;
        levels->KuFangArgument = database.warehouse();
        levels->InitForm();
        levels->show();
        QCoreApplication::processEvents();
    }

    ~Programs()
    {
        for (QWidget *w : std::initializer_list<QWidget *>{summary, receipts, goodsReceipts, levels})
            delete w;
        if (stock::SysData == data.get())
            stock::SysData = nullptr;
    }

    template <class Window>
    Window *open(Window *window)
    {
        window->KuFangArgument = db->warehouse();
        window->InitForm();
        window->show();
        return window;
    }

    void use() { stock::SysData = data.get(); }
};

qint64 total(const db::Dataset &list, const QString &field)
{
    qint64 sum = 0;
    for (int row = 0; row < list.recordCount(); ++row) {
        if (const auto value = money::Money::fromStoredVariant(list.valueAt(row, field)))
            sum += value->stored();
    }
    return sum;
}

// A search of a movement query window over the month.
Outcome search(Programs &p, stock::TfrmMovementQuery &window, const QString &field)
{
    p.use();
    window.dtpJzrq->setDate(p.db->today());
    window.btnSearchClick();
    QCoreApplication::processEvents();
    return {window.QryList->recordCount(), total(*window.QryList, field)};
}

// Reads every value of every row of a bare statement that `keep` keeps (all
// when none); total: the sum of column totalColumn.
Outcome readAll(StockQueryDatabase &db, const QString &sql, const QVariantList &params, int totalColumn,
                const std::function<bool(const QSqlQuery &)> &keep = {})
{
    QSqlQuery query = db.connection().query(sql, params);
    const int columns = query.record().count();
    Outcome outcome;
    while (query.next()) {
        if (keep && !keep(query))
            continue;
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(query.value(i));
        outcome.total += query.value(totalColumn).toLongLong();
        ++outcome.rows;
    }
    return outcome;
}

// The receipts of the month with the detail view's columns; with a pinyin
// code, only the goods whose code begins with it, kept on the client as the
// window keeps them (the window loads the month and narrows it as the code is
// typed, without a new query).
Outcome bareReceipts(Programs &p, const QString &pinyin)
{
    const QVariantList params{p.db->warehouse(), day(p.start), day(p.db->today().addDays(1))};
    const auto kept = [&](const QSqlQuery &row) {
        return row.value(13).toString().startsWith(pinyin, Qt::CaseInsensitive);
    };
    return readAll(
        *p.db,
        QStringLiteral(
            "SELECT j.KuFangBM, j.RQ, j.ShangPinBM, coalesce(a.ShangPinMC, j.ShangPinMC), lb.DaiMaMC, "
            "CASE WHEN i.ChuKuDW IS NULL OR i.ChuKuDW = '' THEN NULL "
            "WHEN k.KuFangLB = 0 AND i.RuKuLB IN (0, 1) THEN sup.GongYingSMC ELSE k2.KuFangMC END, "
            "j.PiHao, j.DanWei, j.ShuLiang, j.CBDJ, j.LingShouDJ, a.LeiBieBM, a.MingXiLBBM, a.PinYinMa, "
            "j.FangXiang, j.DanJuLB, j.YeWuLB, j.DanJuHM, j.QiJianBM FROM SR_AccountSum j "
            "LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = j.ShangPinBM "
            "LEFT JOIN SR_Sys_PubCode lb ON lb.ShangJiBM = CASE j.DanJuLB WHEN 1 THEN 8 WHEN 3 THEN 12 ELSE 10 END "
            "AND lb.DaiMaBM = CAST(j.YeWuLB AS TEXT) "
            "LEFT JOIN SR_Import i ON j.DanJuLB = 1 AND i.RuKuDH = j.DanJuHM "
            "LEFT JOIN SR_Sys_StoreRoom k ON k.KuFangBM = i.KuFangBM "
            "LEFT JOIN SR_Sys_StoreRoom k2 ON k2.KuFangBM = i.ChuKuDW "
            "LEFT JOIN SR_Sys_Supplier sup ON sup.GongYingSBM = i.ChuKuDW "
            "WHERE j.KuFangBM = ? AND j.RQ >= ? AND j.RQ < ? AND j.FangXiang = 1 "
            "ORDER BY j.ShangPinBM, a.MingXiLBBM, a.LeiBieBM"),
        params, 8, pinyin.isEmpty() ? std::function<bool(const QSqlQuery &)>() : kept);
}

using Operation = std::function<Outcome(Programs &)>;

struct Measure {
    const char *name;
    Operation project;
    Operation floor;
};

const Measure kMeasures[] = {
    {"summary_month", [](Programs &p) { return search(p, *p.summary, QStringLiteral("JieCunCBJE")); },
     [](Programs &p) {
         const QString start = day(p.start);
         QVariantList params;
         for (int i = 0; i < 9; ++i)
             params << start;
         params << p.db->warehouse() << day(p.db->today().addDays(1)) << p.db->warehouse();
         const QString cost = rounded(QStringLiteral("ShuLiang"), QStringLiteral("CBDJ"));
         const QString retail = rounded(QStringLiteral("ShuLiang"), QStringLiteral("LingShouDJ"));
         return readAll(
             *p.db,
             QStringLiteral(
                 "SELECT m.ShangPinBM, a.ShangPinMC, CASE r.KuFangLB WHEN 1 THEN a.XiaoDanWei ELSE a.DanWei END, "
                 "m.qs, m.qc, m.ql, m.rs, m.rc, m.rl, m.zs, m.zc, m.zl, m.qs + m.rs - m.zs, m.qc + m.rc - m.zc, "
                 "m.ql + m.rl - m.zl, a.LeiBieBM, a.MingXiLBBM, a.PinYinMa FROM (SELECT ShangPinBM, "
                 "sum(CASE WHEN RQ < ? THEN CASE FangXiang WHEN 1 THEN ShuLiang ELSE -ShuLiang END ELSE 0 END) AS qs, "
                 "sum(CASE WHEN RQ < ? THEN CASE FangXiang WHEN 1 THEN %1 ELSE -%1 END ELSE 0 END) AS qc, "
                 "sum(CASE WHEN RQ < ? THEN CASE FangXiang WHEN 1 THEN %2 ELSE -%2 END ELSE 0 END) AS ql, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 1 THEN ShuLiang ELSE 0 END) AS rs, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 1 THEN %1 ELSE 0 END) AS rc, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 1 THEN %2 ELSE 0 END) AS rl, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 0 THEN ShuLiang ELSE 0 END) AS zs, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 0 THEN %1 ELSE 0 END) AS zc, "
                 "sum(CASE WHEN RQ >= ? AND FangXiang = 0 THEN %2 ELSE 0 END) AS zl "
                 "FROM SR_AccountSum WHERE KuFangBM = ? AND RQ < ? GROUP BY ShangPinBM) m "
                 "LEFT JOIN SR_Sys_Article a ON a.ShangPinBM = m.ShangPinBM "
                 "LEFT JOIN SR_Sys_StoreRoom r ON r.KuFangBM = ? ORDER BY m.ShangPinBM")
                 .arg(cost, retail),
             params, 13);
     }},
    {"details_month", [](Programs &p) { return search(p, *p.receipts, QStringLiteral("ShuLiang")); },
     [](Programs &p) { return bareReceipts(p, QString()); }},
    {"details_goods_month", [](Programs &p) { return search(p, *p.goodsReceipts, QStringLiteral("ShuLiang")); },
     [](Programs &p) { return bareReceipts(p, p.pinyin); }},
    {"levels_warehouse",
     [](Programs &p) {
         p.use();
         p.levels->btnSearchClick();
         QCoreApplication::processEvents();
         return Outcome{p.levels->QryStore->recordCount(), total(*p.levels->QryStore, QStringLiteral("LingShouJE"))};
     },
     [](Programs &p) {
         return readAll(*p.db,
                        QStringLiteral("SELECT s.KuFangBM, s.ShangPinBM, a.ShangPinMC, "
                                       "CASE r.KuFangLB WHEN 1 THEN a.XiaoDanWei ELSE a.DanWei END, s.ChengBenDJ, "
                                       "s.LingShouDJ, s.KuCunShu, %1, %2, a.LeiBieBM, a.MingXiLBBM, a.PinYinMa "
                                       "FROM SR_Store s JOIN SR_Sys_StoreRoom r ON r.KuFangBM = s.KuFangBM "
                                       "JOIN SR_Sys_Article a ON a.ShangPinBM = s.ShangPinBM "
                                       "WHERE s.KuFangBM = ? AND s.KuCunShu <> 0 "
                                       "ORDER BY a.LeiBieBM, a.MingXiLBBM, s.ShangPinBM")
                            .arg(rounded(QStringLiteral("s.KuCunShu"), QStringLiteral("s.ChengBenDJ")),
                                 rounded(QStringLiteral("s.KuCunShu"), QStringLiteral("s.LingShouDJ"))),
                        {p.db->warehouse()}, 8);
     }},
};

void run(benchmark::State &state, Programs &programs, const Operation &operation, bool project, const QString &name)
{
    try {
        Outcome outcome;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
            outcome = operation(programs);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        recorder.add(name, project, spent.count() / double(state.iterations()));
        state.counters["rows"] = outcome.rows;
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchOptions options;
    try {
        options = BenchOptions::parse(argc, argv, {1000000}, 5, 5);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nusage: bench_stock_queries [--quick] [movements ...] [--benchmark_...]\n", e.what());
        return 2;
    }
    QTemporaryDir dir;
    std::vector<std::unique_ptr<BenchDatabase>> stores;
    std::vector<std::unique_ptr<StockQueryDatabase>> databases;
    std::vector<std::unique_ptr<Programs>> programs;
    QStringList sizeNames; // the size and engine part of each database's measure names
    try {
        for (const BenchEngine &engine : benchEngines()) {
            for (int movements : options.sizes) {
                const int goods = options.quick ? 1000 : 100000;
                const int rows = options.quick ? std::min(movements, 10000) : movements;
                const auto start = std::chrono::steady_clock::now();
                stores.push_back(std::make_unique<BenchDatabase>(
                    engine, dir.path(), QStringLiteral("stock-%1-%2").arg(rows).arg(engine.name)));
                databases.push_back(std::make_unique<StockQueryDatabase>(stores.back()->connectionString(), goods, rows));
                const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
                std::fprintf(stderr, "%d movements of %d goods written on %s in %.1f s\n", rows, goods,
                             qPrintable(engine.name), spent.count());
                programs.push_back(std::make_unique<Programs>(
                    *databases.back(), dir.filePath(QStringLiteral("program-%1-%2").arg(rows).arg(engine.name)),
                    stores.back()->dataLinkConnectionString()));
                sizeNames << engineMeasureName(QString::number(movements), engine);
            }
        }
        // Both sides show the same rows and figures.
        for (std::size_t i = 0; i < programs.size(); ++i) {
            for (const Measure &measure : kMeasures) {
                const Outcome project = measure.project(*programs[i]);
                const Outcome floor = measure.floor(*programs[i]);
                if (project.rows != floor.rows || project.total != floor.total)
                    throw std::runtime_error(QStringLiteral("%1_%2: the window shows %3 rows totalling %4, the floor "
                                                            "%5 totalling %6")
                                                 .arg(QString::fromLatin1(measure.name), sizeNames[int(i)])
                                                 .arg(project.rows)
                                                 .arg(project.total)
                                                 .arg(floor.rows)
                                                 .arg(floor.total)
                                                 .toStdString());
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "setting up the stock queries: %s\n", e.what());
        return 1;
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        for (const Measure &measure : kMeasures) {
            const QString name = QStringLiteral("%1_%2").arg(QString::fromLatin1(measure.name), sizeNames[int(i)]);
            Programs *p = programs[i].get();
            registerSides(name, options, benchmark::kMillisecond, [=](benchmark::State &state, bool project) {
                run(state, *p, project ? measure.project : measure.floor, project, name);
            });
        }
    }
    const int result = runRegisteredBenchmarks(options, recorder);
    programs.clear();
    return result;
}
