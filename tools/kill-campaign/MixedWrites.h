#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace killcampaign {

class Venue;

// Several programs writing one database at once: even-numbered processes are
// front desks (sales paid by card or in cash, recharges, quick deductions,
// stock-out numbers), odd-numbered ones stock programs (new stock-take bills
// and changes of them saved through the bill window, stock-in numbers). A
// stock bill number holds a day's sequence in three digits: 8 x 1000 writes
// stay below 999 numbers of each kind. Each writes a report of what it
// was given and of every error that reached its user.

// In a worker: waits for the start file in folder, then makes writes calls
// (a sale is three: open, order, settle) on the database and writes its report
// to folder. Throws db::DbError when the database cannot be opened.
void writeMixed(const QString &connectionString, const QString &folder, int index, int writes);

// What the programs together came to, counted from their reports and checked
// against the database.
struct MixedFigures {
    int processes = 0;
    int writes = 0;      // calls made, all processes together
    int bills = 0;       // bills opened (sales and deductions)
    int settled = 0;     // bills settled (sales and deductions)
    int recharges = 0;
    int stockNumbers = 0; // stock-in and stock-out numbers taken
    int stockBills = 0;   // new stock-take bills saved
    int stockChanges = 0; // changes of stock-take bills saved
    QStringList faults;  // errors reaching a user, anything lost or doubled; empty when none
};

// Starts processes workers (the worker program) on the venue with writes
// calls each, waits for them and checks: no error reached a user, every bill
// and number given once and found, the card's balance and the stock what
// the reported work makes them, every ledger exact.
MixedFigures runMixedWriters(const Venue &venue, const QString &worker, const QString &folder, int processes,
                             int writes);

} // namespace killcampaign
