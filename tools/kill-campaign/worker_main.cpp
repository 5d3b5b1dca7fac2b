// The campaign's worker: runs one procedure of the campaign in a loop on a
// database until it is killed, or makes a program's share of mixed writes.
//   kill-campaign-worker kill PROCEDURE FOLDER READY_FILE
//   kill-campaign-worker mix FOLDER INDEX WRITES
// The connection string comes from the environment (KILL_CAMPAIGN_CONNECTION),
// so that its password stays out of the process list.
#include "Acknowledgements.h"
#include "KillProcedures.h"
#include "MixedWrites.h"
#include "WorkerProcess.h"
#include "Venue.h"
#include "db/Connection.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSaveFile>
#include <cstdio>

namespace {

// Calls the procedure until killed, recording what each call was told it
// did; writes the ready file after the fourth success, with the mean
// microseconds of the three calls after the first (which opens what the
// procedure needs). Returns 1 at the first failure.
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
            killcampaign::recordAcknowledgement(folder, procedure->run(ctx, call));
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
    const QString connection = qEnvironmentVariable(killcampaign::kWorkerConnectionVariable);
    try {
        if (connection.isEmpty()) {
            std::fprintf(stderr, "%s names no database\n", killcampaign::kWorkerConnectionVariable);
            return 2;
        }
        if (args.size() == 5 && args[1] == QLatin1String("kill"))
            return runUntilKilled(args[2], connection, args[3], args[4]);
        if (args.size() == 5 && args[1] == QLatin1String("mix")) {
            killcampaign::writeMixed(connection, args[2], args[3].toInt(), args[4].toInt());
            return 0;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: kill-campaign-worker kill PROCEDURE FOLDER READY_FILE\n"
                         "       kill-campaign-worker mix FOLDER INDEX WRITES\n"
                         "with the connection string in %s\n",
                 killcampaign::kWorkerConnectionVariable);
    return 2;
}
