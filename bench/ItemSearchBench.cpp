// The item search with an empty name box, as the sales screen does it: a key
// pressed in the empty name/pinyin box loads every active item of the catalogue
// into the data module's item query, the item grid takes the new rows and
// paints what it shows. Against the floor: the same SQL stepped through
// sqlite3 on its own connection, every column of every row read. Both sides
// are computation in this thread, timed by the thread's CPU clock, which a
// machine shared with other work does not stretch. The window is on Qt's
// offscreen platform unless QT_QPA_PLATFORM names another.
#include "BenchRun.h"
#include "DataGrid.h"
#include "ItemCatalogueDatabase.h"
#include "LikePattern.h"
#include "TfrmOrderDish.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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

class FloorSearch {
public:
    explicit FloorSearch(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~FloorSearch() { sqlite3_close(m_db); }
    FloorSearch(const FloorSearch &) = delete;
    FloorSearch &operator=(const FloorSearch &) = delete;

    // Rows read; every value is touched so that none can be skipped.
    int run(const QByteArray &pattern)
    {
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

struct Catalogue {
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

void run(benchmark::State &state, Catalogue &catalogue, bool project, const QString &name, int items)
{
    const QByteArray pattern = tillora::startsWithPattern(QString()).toUtf8();
    recordIterations(state, recorder, name, project, threadCpuSeconds, [&] {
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
    for (int items : options.sizes) {
        auto catalogue = std::make_unique<Catalogue>();
        try {
            catalogue->db = std::make_unique<ItemCatalogueDatabase>(dir.path(), items);
            catalogue->screen = std::make_unique<tillora::TfrmOrderDish>(catalogue->db->dataModule(),
                                                                          ItemCatalogueDatabase::kBill);
            catalogue->screen->show();
            QCoreApplication::processEvents();
            catalogue->floor = std::make_unique<FloorSearch>(catalogue->db->file());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "setting up %d items: %s\n", items, e.what());
            return 1;
        }
        const QString name = QStringLiteral("item_search_%1").arg(items);
        for (bool project : {true, false}) {
            Catalogue *c = catalogue.get();
            benchmark::RegisterBenchmark(
                QStringLiteral("%1/%2").arg(name, project ? "project" : "floor").toUtf8().constData(),
                [=](benchmark::State &state) { run(state, *c, project, name, items); })
                ->Iterations(options.iterations)
                ->Repetitions(options.repetitions)
                ->Unit(benchmark::kMillisecond);
        }
        catalogues.push_back(std::move(catalogue));
    }
    return runRegisteredBenchmarks(options, recorder);
}
