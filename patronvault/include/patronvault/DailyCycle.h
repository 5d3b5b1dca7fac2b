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

// Takes a new 15-character bill number of the business date: 'yyyyMMdd' and
// a 7-digit sequence of that date (the last 6 characters are the receipt's
// 单号), higher than every number handed out for that date before (kept in
// bill_number) and, for the first of the date, than every number of that
// date in the current and history bill, line and payment tables; never one
// of a closed bill. Called inside the transaction that inserts the bill,
// which holds kBillNumberLock from its start (serializable) or from before
// its first read of the numbers (read-committed); the caller inserts with
// "ON CONFLICT (帐单号) DO NOTHING" and takes the next number while the
// number is in T_帐单库 (only a bill written past this function can hold it).
QString nextBillNumber(db::Connection &conn, const QDate &businessDate);

// The table a procedure that calls nextBillNumber locks (first, or by
// db::lockTables): its callers take numbers one at a time.
inline constexpr char kBillNumberLock[] = "bill_number_lock";

} // namespace patronvault
