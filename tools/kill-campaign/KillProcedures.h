#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Connection;
}

namespace killcampaign {

class StockBillWriter;

// What a procedure of the campaign works with: the venue's database, a folder
// of the campaign's own, and (made on first use in the worker) the stock bill window.
struct KillContext {
    db::Connection &conn;
    QString connectionString;
    QString folder;
    std::shared_ptr<StockBillWriter> stockWriter = {};
};

// One procedure that writes, as the campaign kills it:
//  setup   runs once on the new venue before the first kill (may be empty);
//  run     is one call of it as a program makes it, run in a loop by the
//          worker and killed there; throws on any failure; returns what the
//          call was told it did (a bill or card number), or an empty text
//          for a call that leaves nothing to name;
//  check   names what, beyond ledgerFaults, must hold after a kill (may be empty);
//  booked  true when the books hold the work of the call that returned the
//          name (a bill, a card, a backup file);
//  counted a statement whose first value grows by one with each call that
//          returns an empty text (used when run names nothing).
// Every call the worker was told succeeded is in the books after any kill.
struct KillProcedure {
    QString name;
    std::function<void(KillContext &)> setup;
    std::function<QString(KillContext &, int iteration)> run;
    std::function<QStringList(KillContext &)> check;
    std::function<bool(KillContext &, const QString &name)> booked = {};
    QString counted = {};
};

// Every procedure of the campaign, in the order it runs them.
const std::vector<KillProcedure> &killProcedures();

// The entry named name; nullptr when there is none.
const KillProcedure *findKillProcedure(const QString &name);

} // namespace killcampaign
