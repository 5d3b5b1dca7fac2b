#pragma once
#include <QString>
#include <QStringList>

namespace killcampaign {

struct KillProcedure;
class Venue;

// What a round of kills of one procedure came to.
struct KillFigures {
    int kills = 0;       // workers killed while running the procedure
    QStringList faults;  // what broke, each with the kill after which it was found; empty when nothing did
};

// Runs the procedure in the worker program (worker) on the venue again and
// again and kills it with SIGKILL at a random moment, kills times; after each
// kill checks the ledgers, the procedure's own rules and that every call the
// workers were told succeeded is in the books, and the next worker
// must run the procedure four times before it may be killed (the next run
// succeeds). Stops at the first fault. folder is the campaign's own.
// Throws db::DbError when the venue cannot be reached.
KillFigures killRepeatedly(const KillProcedure &procedure, int kills, const Venue &venue, const QString &worker,
                           const QString &folder);

} // namespace killcampaign
