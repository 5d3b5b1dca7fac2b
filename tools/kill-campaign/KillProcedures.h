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
//  setup  runs once on the new venue before the first kill (may be empty);
//  run    is one call of it as a program makes it, run in a loop by the
//         worker and killed there; throws on any failure;
//  check  names what, beyond ledgerFaults, must hold after a kill (may be empty).
struct KillProcedure {
    QString name;
    std::function<void(KillContext &)> setup;
    std::function<void(KillContext &, int iteration)> run;
    std::function<QStringList(KillContext &)> check;
};

// Every procedure of the campaign, in the order it runs them.
const std::vector<KillProcedure> &killProcedures();

// The entry named name; nullptr when there is none.
const KillProcedure *findKillProcedure(const QString &name);

} // namespace killcampaign
