#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace patronvault {

// The business date of a moment: its own date when the time of day is after
// 12:00:00, the day before from midnight up to 12:00:00 inclusive (whole
// seconds count).
QDate businessDateOf(const QDateTime &moment);

// The database server's local date and time to the second (on the embedded
// engine the workstation's). Several workstations sharing one server thus
// share one clock. Throws DbError.
QDateTime databaseNow(db::Connection &conn);

// The same as text, "yyyy-MM-dd HH:mm:ss". Throws DbError.
QString databaseNowText(db::Connection &conn);

// The business date of the open business day ('yyyy-MM-dd') kept in table
// business_day; empty when the row does not exist yet.
QString workDate(db::Connection &conn);

// Creates the business_day row with the business date of now when it is
// missing; an existing row stays as it is.
void ensureWorkDate(db::Connection &conn, const QDateTime &now);

} // namespace patronvault
