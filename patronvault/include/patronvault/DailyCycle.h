#pragma once
#include <QDate>
#include <QString>

namespace db {
class Connection;
}

namespace patronvault {

// Rules of the daily cycle shared by the procedures that open bills, book
// recharges and close the business day (see README "The business day").
// Each runs inside the caller's transaction; `today` is the business date of
// now (businessDateOf).

// True while T_帐单库 holds a bill of a business date before today: the
// previous business day has not been closed.
bool previousDayOpen(db::Connection &conn, const QDate &today);

// The open business day after the roll-forward: business_day.work_date
// becomes today when it is earlier and no bill of an earlier day is left in
// T_帐单库. Returns work_date ('yyyy-MM-dd').
QString rollWorkDateForward(db::Connection &conn, const QDate &today);

// The open business day after closing `closed`: the day after it, but never
// before today and never more than one day after today, so that repeated
// closings within one night do not run the business date ahead.
QDate workDateAfterClosing(const QDate &closed, const QDate &today);

// A new 15-character bill number of the business date: 'yyyyMMdd' and a
// 7-digit sequence of that date (the last 6 characters are the receipt's
// 单号). It is higher than every number of that date in the current and
// history bill, line and payment tables. Called inside the transaction that
// inserts the bill, which keeps concurrent callers apart.
QString nextBillNumber(db::Connection &conn, const QDate &businessDate);

} // namespace patronvault
