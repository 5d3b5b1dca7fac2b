// The item search with an empty name box, as the sales screen does it: a key
// pressed in the empty name/pinyin box loads every active item of the catalogue
// into the data module's item query, the item grid takes the new rows and
// paints what it shows. Against the floor: the same SQL stepped through
// sqlite3 on its own connection, every column of every row read. Both sides
// are computation in this thread, timed by the thread's CPU clock, which a
// machine shared with other work does not stretch. On the PostgreSQL test
// server, when one is named, the data module connects to a database there and
// the floor steps through the same SQL with Qt's driver on its own connection;
// the server's work is in its own process, so both sides are timed on the
// wall clock. The window is on Qt's offscreen platform unless QT_QPA_PLATFORM
// names another.
#include "BenchEngines.h"
#include "BenchRun.h"
#include "DataGrid.h"
#include "ItemCatalogueDatabase.h"
#include "LikePattern.h"
#include "TfrmOrderDish.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace {

RatioRecorder recorder;

// The item search's statement as the engine receives it.
const char kSearchSql[] =
    "Select * from T_菜品库 WHERE 启用状态=1 and "
    "(lower(拼音) like lower(?) escape '\\' or lower(菜品名称) like lower(?) escape '\\') "
    "order by 菜品代码";

// The floor's search: the rows read, every value touched so that none can be skipped.
class FloorSearch {
public:
    virtual ~FloorSearch() = default;
    virtual int run(const QString &pattern) = 0;
};

class SqliteFloorSearch final : public FloorSearch {
public:
    explicit SqliteFloorSearch(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~SqliteFloorSearch() override { sqlite3_close(m_db); }
    SqliteFloorSearch(const SqliteFloorSearch &) = delete;
    SqliteFloorSearch &operator=(const SqliteFloorSearch &) = delete;

    int run(const QString &text) override
    {
        const QByteArray pattern = text.toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, kSearchSql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_bind_text(statement, 1, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, pattern.constData(), int(pattern.size()), SQLITE_STATIC);
        int rows = 0;
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER: m_sum += sqlite3_column_int64(statement, i); break;
                case SQLITE_FLOAT: m_sum += qint64(sqlite3_column_double(statement, i)); break;
                case SQLITE_NULL: break;
                default:
                    m_sum += sqlite3_column_text(statement, i)[0];
                    m_sum += sqlite3_column_bytes(statement, i);
                }
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(m_sum);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
    qint64 m_sum = 0;
};

class ServerFloorSearch final : public FloorSearch {
public:
    explicit ServerFloorSearch(const QString &connectionString)
    {
        m_conn.setConnectionString(connectionString);
        m_conn.open();
    }

    int run(const QString &pattern) override
    {
        QSqlQuery query = m_conn.query(QString::fromUtf8(kSearchSql), {pattern, pattern});
        const int columns = query.record().count();
        int rows = 0;
        while (query.next()) {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(query.value(i));
            ++rows;
        }
        return rows;
    }

private:
    db::Connection m_conn;
};

struct Catalogue {
    std::unique_ptr<BenchDatabase> store;
    std::unique_ptr<ItemCatalogueDatabase> db;
    std::unique_ptr<tillora::TfrmOrderDish> screen;
    std::unique_ptr<FloorSearch> floor;
};

// A key in the empty name box searches with the text typed so far (none); the
// grid then paints its visible rows.
int searchOnScreen(tillora::TfrmOrderDish &screen, tillora::TDMod &dm)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.EditMenuName, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.EditMenuName, &release);
    screen.DBGridMenu->viewport()->repaint();
    return dm.ADOQueryMenu.recordCount();
}

void run(benchmark::State &state, Catalogue &catalogue, bool project, const QString &name, int items, double (*clock)())
{
    const QString pattern = tillora::startsWithPattern(QString());
    recordIterations(state, recorder, name, project, clock, [&] {
        if (project && !catalogue.screen->EditMenuName->text().isEmpty())
            throw std::runtime_error("the name box is not empty");
        const int rows = project ? searchOnScreen(*catalogue.screen, catalogue.db->dataModule())
                                 : catalogue.floor->run(pattern);
        if (rows != items)
            throw std::runtime_error("the search did not find every item");
    });
    state.counters["rows"] = items;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::optional<BenchOptions> parsed = parseBenchOptions(argc, argv, {50000}, 20, 7, "bench_item_search [--quick] [items ...] [--benchmark_...]");
    if (!parsed)
        return 2;
    BenchOptions &options = *parsed;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<Catalogue>> catalogues;
    for (const BenchEngine &engine : benchEngines()) {
        for (int items : options.sizes) {
            auto catalogue = std::make_unique<Catalogue>();
            try {
                catalogue->store = std::make_unique<BenchDatabase>(
                    engine, dir.path(), QStringLiteral("catalogue-%1-%2").arg(items).arg(engine.name));
                catalogue->db =
                    std::make_unique<ItemCatalogueDatabase>(dir.path(), catalogue->store->connectionString(), items);
                catalogue->screen = std::make_unique<tillora::TfrmOrderDish>(catalogue->db->dataModule(),
                                                                              ItemCatalogueDatabase::kBill);
                catalogue->screen->show();
                QCoreApplication::processEvents();
                if (engine.onServer)
                    catalogue->floor = std::make_unique<ServerFloorSearch>(catalogue->store->connectionString());
                else
                    catalogue->floor = std::make_unique<SqliteFloorSearch>(
                        catalogue->db->dataModule().ADOConnection().databaseFile());
            } catch (const std::exception &e) {
                std::fprintf(stderr, "setting up %d items on %s: %s\n", items, qPrintable(engine.name), e.what());
                return 1;
            }
            const QString name = engineMeasureName(QStringLiteral("item_search_%1").arg(items), engine);
            double (*clock)() = engine.onServer ? wallSeconds : threadCpuSeconds;
            Catalogue *c = catalogue.get();
            registerSides(name, options, benchmark::kMillisecond, [=](benchmark::State &state, bool project) {
                run(state, *c, project, name, items, clock);
            });
            catalogues.push_back(std::move(catalogue));
        }
    }
    return runRegisteredBenchmarks(options, recorder);
}
