// Several workstations (processes) making cash sales at once on one
// database: sales per second with 1, 2, 4 and 8 workstations on each engine
// (the embedded one always, the PostgreSQL test server when one is named:
// TILLORA_TEST_PGHOST, ...), and on the server its rolled-back transactions
// per sale (serialization retries). A size given is the number of bills
// already in the day.
#include "BenchEngines.h"
#include "BenchOptions.h"
#include "CashSaleDatabase.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace {

// The program plays two roles. Started with this argument alone, main() becomes one workstation;
// otherwise it runs the benchmark and starts copies of itself. The three variables below carry a
// copy's settings through its environment.
const char kWorkstation[] = "--workstation";
const char kDatabaseVariable[] = "BENCH_WORKSTATION_DB";
const char kSecondsVariable[] = "BENCH_WORKSTATION_SECONDS";
const char kStartVariable[] = "BENCH_WORKSTATION_START";

// One workstation: connects, says it is ready (a file beside the start file),
// waits for the start, sells until its time is up, then prints "<sales> <seconds>".
int workstation()
{
    // Opening has a try block of its own, so that the message on stderr tells a failed connection
    // from a failed sale.
    std::unique_ptr<CashSaleDatabase> opened;
    try {
        opened = std::make_unique<CashSaleDatabase>(qEnvironmentVariable(kDatabaseVariable));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "workstation could not open the database: %s\n", e.what());
        return 1;
    }
    CashSaleDatabase &db = *opened;
    try {
        const double seconds = qEnvironmentVariable(kSecondsVariable).toDouble();
        const QString start = qEnvironmentVariable(kStartVariable);
        // The process id keeps the ready files of workstations in one run apart. The name begins
        // with the start file's name because runRound() counts them by that pattern, for example
        // "go-4-0.ready.1234".
        QFile ready(QStringLiteral("%1.ready.%2").arg(start).arg(QCoreApplication::applicationPid()));
        if (!ready.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the ready file");
        // Looks every 10 ms, 6000 times at most, so a workstation does not wait for ever when its
        // parent has gone.
        for (int i = 0; i < 6000 && !QFile::exists(start); ++i)
            QThread::msleep(10);
        QElapsedTimer clock;
        clock.start();
        long sales = 0;
        // The time is checked between sales, so the last sale can run past the limit. That is why
        // the time really taken is printed along with the count.
        while (clock.elapsed() < seconds * 1000) {
            db.projectSale();
            ++sales;
        }
        // runRound() splits this output at the blank and accepts exactly two words, so nothing
        // else may be written to stdout in this role.
        std::printf("%ld %f\n", sales, double(clock.nsecsElapsed()) / 1e9);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "workstation's sale failed: %s\n", e.what());
        return 1;
    }
}

// The sums over the workstations of one run.
struct Round {
    double salesPerSecond = 0;
    long sales = 0;
};

// The server's counter covers the whole database and keeps growing, so a single value says little;
// main() takes the difference of two readings around a run.
qint64 rolledBack(db::Connection &conn)
{
    if (conn.dialect().name() != QLatin1String("postgres"))
        return 0; // one writer at a time: nothing is undone
    return conn.scalar(QStringLiteral("SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()"))
        .toLongLong();
}

Round runRound(const QString &connectionString, int count, double seconds, const QString &folder, int round)
{
    // Count and round are part of the name because the runs share one folder: a start file left by
    // an earlier run would set the new workstations off before the others are ready.
    const QString start = QStringLiteral("%1/go-%2-%3").arg(folder).arg(count).arg(round);
    // Owned here, so that when something below throws, the QProcess destructors kill the
    // workstations still running.
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < count; ++i) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDatabaseVariable), connectionString);
        env.insert(QString::fromLatin1(kSecondsVariable), QString::number(seconds));
        env.insert(QString::fromLatin1(kStartVariable), start);
        child->setProcessEnvironment(env);
        // Error messages of a workstation go straight to this program's stderr, while its stdout
        // stays readable here for the result.
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), {QString::fromLatin1(kWorkstation)});
        if (!child->waitForStarted())
            throw std::runtime_error("a workstation did not start");
        children.push_back(std::move(child));
    }
    // Every workstation connected and ready (a minute at most).
    const QFileInfo startInfo(start);
    for (int i = 0; i < 6000; ++i) {
        const QStringList ready = QDir(startInfo.path()).entryList({startInfo.fileName() + QStringLiteral(".ready.*")});
        if (ready.size() >= count)
            break;
        QThread::msleep(10);
    }
    // The file's existence is the signal; it stays empty.
    QFile go(start);
    if (!go.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the start file");
    Round r;
    for (auto &child : children) {
        // A minute beyond the selling time leaves room for a last slow sale. The workstations sell
        // at the same time, so waiting for them one after another costs little more than waiting
        // for the slowest.
        if (!child->waitForFinished(int(seconds * 1000) + 60000) || child->exitStatus() != QProcess::NormalExit
            || child->exitCode() != 0)
            throw std::runtime_error("a workstation failed");
        const QList<QByteArray> words = child->readAllStandardOutput().trimmed().split(' ');
        if (words.size() != 2)
            throw std::runtime_error("a workstation said nothing");
        r.sales += words[0].toLong();
        // Each workstation's rate is taken over its own time and then added: "100 5.0" and "102
        // 5.1" give 20 + 20 = 40 sales per second.
        r.salesPerSecond += words[0].toDouble() / words[1].toDouble();
    }
    return r;
}

// Works on a copy because it sorts. The list must not be empty. {3, 1, 2} gives 2, and {1, 2, 3,
// 4} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Must come before the options are parsed, as the workstation argument is not one of them.
    if (argc == 2 && qstrcmp(argv[1], kWorkstation) == 0)
        return workstation();
    BenchOptions options;
    try {
        options = BenchOptions::parse(argc, argv, {1000}, 1, 3);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\nusage: bench_workstations [--quick] [bills-in-day]\n", e.what());
        return 2;
    }
    // Quick (CI): one workstation keeps the program building and running; several at once
    // on a busy CI machine could still run out of serialization retries and fail by chance.
    const QList<int> counts = options.quick ? QList<int>{1} : QList<int>{1, 2, 4, 8};
    const double seconds = options.quick ? 0.5 : 5;
    for (const BenchEngine &engine : benchEngines()) {
        try {
            // The order of these three matters: they are destroyed in reverse, so the connection
            // closes before its database and the folder go.
            QTemporaryDir dir;
            BenchDatabase store(engine, dir.path(), QStringLiteral("workstations"));
            CashSaleDatabase db(store.connectionString(), options.sizes.first());
            std::map<int, std::vector<double>> rates;
            std::map<int, std::vector<double>> retries;
            // Running all the counts within a round, instead of all rounds of one count in a row,
            // spreads a slow spell of the machine over the counts. The medians are taken per count
            // at the end.
            for (int round = 0; round < options.repetitions; ++round) {
                for (int count : counts) {
                    const qint64 before = rolledBack(db.connection());
                    const Round r = runRound(store.connectionString(), count, seconds, dir.path(), round);
                    const qint64 after = rolledBack(db.connection());
                    rates[count].push_back(r.salesPerSecond);
                    // 30 transactions rolled back during 600 sales give 0.05; a run without sales
                    // gives 0 instead of a division by zero.
                    retries[count].push_back(r.sales ? double(after - before) / double(r.sales) : 0);
                    std::printf("round %d: %s %d workstations %.1f sales/s\n", round + 1, qPrintable(engine.name), count,
                                r.salesPerSecond);
                    std::fflush(stdout);
                }
            }
            for (int count : counts)
                std::printf("workstations_%s %d %.1f sales/s, %.2f rolled-back transactions per sale\n",
                            qPrintable(engine.name), count, median(rates[count]), median(retries[count]));
            // Relates each count to a single workstation: medians of 120 and 40 sales per second
            // give 3.00. A quick run has the count 1 alone and prints no speedup.
            if (rates.count(1))
                for (int count : counts)
                    if (count > 1)
                        std::printf("speedup workstations_%s_%d %.2f\n", qPrintable(engine.name), count,
                                    median(rates[count]) / median(rates[1]));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "workstations (%s): %s\n", qPrintable(engine.name), e.what());
            return 1;
        }
    }
    return 0;
}
