#include "KillRun.h"
#include "Acknowledgements.h"
#include "KillProcedures.h"
#include "Ledgers.h"
#include "Venue.h"
#include "WorkerProcess.h"
#include "db/Connection.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>

namespace killcampaign {

namespace {

// The ledgers, the procedure's own rules and every call acknowledged to the
// workers (counted calls: beyond countedBefore) on the venue as it is now.
QStringList faultsNow(const KillProcedure &procedure, const Venue &venue, const QString &folder, qint64 countedBefore)
{
    db::Connection conn;
    venue.open(conn);
    KillContext ctx{conn, venue.connectionString(), folder};
    QStringList faults = ledgerFaults(conn);
    if (procedure.check)
        faults << procedure.check(ctx);
    faults << unbookedAcknowledgements(procedure, ctx, countedBefore);
    return faults;
}

} // namespace

KillFigures killRepeatedly(const KillProcedure &procedure, int kills, const Venue &venue, const QString &worker,
                           const QString &folder)
{
    KillFigures figures;
    qint64 countedBefore = 0;
    {
        db::Connection conn;
        venue.open(conn);
        KillContext ctx{conn, venue.connectionString(), folder};
        if (procedure.setup)
            procedure.setup(ctx);
        countedBefore = countedCalls(procedure, ctx);
    }
    figures.faults = faultsNow(procedure, venue, folder, countedBefore);
    if (!figures.faults.isEmpty()) {
        figures.faults.prepend(QStringLiteral("before the first kill:"));
        return figures;
    }
    const WorkerArguments arguments{worker, procedure.name, venue.connectionString(), folder};
    // After the last kill one more worker shows that the procedure still runs.
    for (int kill = 0; kill <= kills; ++kill) {
        const QString ready = QDir(folder).filePath(QStringLiteral("ready-%1").arg(kill));
        WorkerProcess process(arguments, ready);
        const qint64 iterationMicros = process.waitUntilReady();
        if (iterationMicros < 0) {
            figures.faults << QStringLiteral("after kill %1 the procedure failed: %2").arg(kill).arg(process.output());
            return figures;
        }
        if (kill == kills)
            break;
        // A moment within the next three calls: any point of one of them.
        QThread::usleep(QRandomGenerator::global()->bounded(quint64(iterationMicros) * 3 + 1));
        process.kill();
        ++figures.kills;
        for (const QString &fault : faultsNow(procedure, venue, folder, countedBefore))
            figures.faults << QStringLiteral("after kill %1: %2").arg(kill + 1).arg(fault);
        if (!figures.faults.isEmpty())
            return figures;
    }
    return figures;
}

} // namespace killcampaign
