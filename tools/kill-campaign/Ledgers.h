#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// What must hold in the venue's database after any crash, on both engines:
//  - the engine's integrity check is clean;
//  - no bill number is used twice (open day and history together);
//  - every bill is whole: a settled bill has its lines and payments adding up
//    to what it received, an open bill no payment, no line or payment
//    without its bill;
//  - every card's balance is its ledger: recharges credited less card payments;
//  - every warehouse's stock of a good is its account book (SR_AccountSum).
namespace killcampaign {

// One line per fault found, naming the rule and a few of the rows that break
// it; empty when all holds. Throws db::DbError when a query cannot run.
QStringList ledgerFaults(db::Connection &conn);

// The rows of query (one key each, its first column) as one fault under the
// name of the rule, with a few of the keys; empty when there are none.
QStringList offenders(db::Connection &conn, const QString &rule, const QString &query);

// Sets every card's balance to its ledger, so that a venue whose cards were
// loaded without recharge records starts the campaign consistent.
void balanceCardsToLedger(db::Connection &conn);

} // namespace killcampaign
