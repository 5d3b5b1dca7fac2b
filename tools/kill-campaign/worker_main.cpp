// The campaign's worker: runs one procedure of the campaign in a loop on a
// database until it is killed, or makes a program's share of mixed writes.
//   kill-campaign-worker kill PROCEDURE CONNECTION FOLDER READY_FILE
//   kill-campaign-worker mix CONNECTION FOLDER INDEX WRITES
#include "KillProcedures.h"
#include "MixedWrites.h"
#include "Venue.h"
#include "db/Connection.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <cstdio>

namespace {

// Calls the procedure until killed; writes the ready file after the fourth
// success, with the mean microseconds of the three calls after the first
// (which opens what the procedure needs). Returns 1 at the first failure.
int runUntilKilled(const QString &name, const QString &connectionString, const QString &folder, const QString &ready)
{
    const killcampaign::KillProcedure *procedure = killcampaign::findKillProcedure(name);
    if (!procedure) {
        std::fprintf(stderr, "no procedure %s in the campaign\n", qPrintable(name));
        return 2;
    }
    db::Connection conn;
    killcampaign::openForWork(conn, connectionString);
    killcampaign::KillContext ctx{conn, connectionString, folder};
    QElapsedTimer timer;
    for (int call = 0;; ++call) {
        try {
            procedure->run(ctx, call);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s failed at call %d: %s\n", qPrintable(name), call + 1, e.what());
            return 1;
        }
        if (call == 0)
            timer.start();
        if (call == 3) {
            QSaveFile file(ready);
            if (!file.open(QIODevice::WriteOnly))
                return 1;
            file.write(QByteArray::number(timer.nsecsElapsed() / 3000));
            if (!file.commit())
                return 1;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 6 && args[1] == QLatin1String("kill"))
            return runUntilKilled(args[2], args[3], args[4], args[5]);
        if (args.size() == 6 && args[1] == QLatin1String("mix")) {
            killcampaign::writeMixed(args[2], args[3], args[4].toInt(), args[5].toInt());
            return 0;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: kill-campaign-worker kill PROCEDURE CONNECTION FOLDER READY_FILE\n"
                         "       kill-campaign-worker mix CONNECTION FOLDER INDEX WRITES\n");
    return 2;
}
