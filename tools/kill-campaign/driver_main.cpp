// The campaign by hand: kills every procedure of the campaign (or those
// named) at random moments, then lets several programs write one database at
// once, on the engine TILLORA_TEST_ENGINE selects; prints the figures and
// ends with 1 when anything broke.
#include "KillProcedures.h"
#include "KillRun.h"
#include "MixedWrites.h"
#include "Venue.h"
#include "db/testing/TestDatabase.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    // Shows each result at once, even when the output goes to a pipe or file, where it would
    // otherwise wait in the buffer during a long run.
    std::fflush(stdout);
}

} // namespace

// Runs the kills first and then the concurrent writers, and faults found by the first part don't
// stop the second. Ends with 0 when nothing broke, and with 2 when the campaign could not be
// carried through: engine unavailable, procedure unknown or an exception.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kills the procedures that write at random moments and checks the "
                                                    "database after each kill; then runs several writers at once."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("kills"), QStringLiteral("Kills per procedure (default 100; 0: none)."), QStringLiteral("N"),
         QStringLiteral("100")},
        {QStringLiteral("procedure"), QStringLiteral("Only this procedure (repeatable): ")
                                          + [] {
                                                // Built from the campaign's own table, so a
                                                // procedure added there appears in the help without
                                                // a change here.
                                                QStringList names;
                                                for (const auto &p : killcampaign::killProcedures())
                                                    names << p.name;
                                                return names.join(QStringLiteral(", "));
                                            }(),
         QStringLiteral("NAME")},
        {QStringLiteral("writers"), QStringLiteral("Programs writing at once (default 8; 0: none)."), QStringLiteral("N"),
         QStringLiteral("8")},
        {QStringLiteral("writes"), QStringLiteral("Writes per program (default 1000)."), QStringLiteral("N"),
         QStringLiteral("1000")},
    });
    // Ends the program itself on --help or an unknown option, before any database is made.
    parser.process(app);
    // The worker is looked for beside this program, so the two must stay in one directory.
    const QString worker = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kill-campaign-worker"));
    const QString engine = db::testing::serverSelected() ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    if (const QString why = db::testing::engineUnavailable(); !why.isEmpty()) {
        print(QStringLiteral("%1: %2").arg(engine, why));
        return 2;
    }
    // A name given twice is run twice, each time on a venue of its own.
    QStringList names = parser.values(QStringLiteral("procedure"));
    if (names.isEmpty()) {
        for (const auto &p : killcampaign::killProcedures())
            names << p.name;
    }
    bool broken = false;
    try {
        const int kills = parser.value(QStringLiteral("kills")).toInt();
        // With no kills asked for, the list is empty and the names are not even looked up.
        for (const QString &name : kills > 0 ? names : QStringList()) {
            // Each name is looked up when its turn comes, so the procedures before an unknown one
            // have already run and printed their results.
            const killcampaign::KillProcedure *procedure = killcampaign::findKillProcedure(name);
            if (!procedure) {
                print(QStringLiteral("no procedure %1 in the campaign").arg(name));
                return 2;
            }
            // Declared before the venue and so destroyed after it: the database is removed while
            // its folder still exists.
            QTemporaryDir dir;
            const killcampaign::Venue venue(dir.path());
            const killcampaign::KillFigures figures =
                killcampaign::killRepeatedly(*procedure, kills, venue, worker, dir.path());
            // The faults are filled in last, because a percent sign and digit in their text would
            // otherwise be taken for a place by a later arg().
            print(QStringLiteral("%1 %2: %3 kills, %4").arg(engine, name).arg(figures.kills)
                      .arg(figures.faults.isEmpty() ? QStringLiteral("nothing broken")
                                                    : QStringLiteral("BROKEN:\n  ") + figures.faults.join("\n  ")));
            // Once set it stays set, so a clean procedure later in the list can't hide an earlier
            // fault.
            broken = broken || !figures.faults.isEmpty();
        }
        const int writers = parser.value(QStringLiteral("writers")).toInt();
        if (writers > 0) {
            QTemporaryDir dir;
            // A new venue again, so the writers' figures don't mix with the work of the killed
            // procedures.
            const killcampaign::Venue venue(dir.path());
            const killcampaign::MixedFigures figures = killcampaign::runMixedWriters(
                venue, worker, dir.path(), writers, parser.value(QStringLiteral("writes")).toInt());
            // Each arg() fills the lowest place still open, so the calls must keep the order of
            // the numbers. %10 is read as ten, not as %1 followed by a zero.
            print(QStringLiteral("%1 mixed writes: %2 processes, %3 writes: %4 bills opened, %5 settled, %6 recharges, "
                                 "%7 stock numbers, %8 new stock-take bills, %9 changes of them; %10")
                      .arg(engine)
                      .arg(figures.processes)
                      .arg(figures.writes)
                      .arg(figures.bills)
                      .arg(figures.settled)
                      .arg(figures.recharges)
                      .arg(figures.stockNumbers)
                      .arg(figures.stockBills)
                      .arg(figures.stockChanges)
                      .arg(figures.faults.isEmpty() ? QStringLiteral("nothing lost, doubled or refused")
                                                    : QStringLiteral("BROKEN:\n  ") + figures.faults.join("\n  ")));
            broken = broken || !figures.faults.isEmpty();
        }
    } catch (const std::exception &e) {
        // An exception ends the whole campaign, not just the procedure it came from. The status is
        // then 2 even if faults were printed before.
        print(QStringLiteral("%1: %2").arg(engine, QString::fromUtf8(e.what())));
        return 2;
    }
    return broken ? 1 : 0;
}
