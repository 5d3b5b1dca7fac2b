#pragma once
#include <QVariant>

namespace db {
class Connection;
}

namespace patronvault::proc {

// Locks the row of an open bill (帐单状态代码 0) for the rest of the
// transaction by writing it unchanged; false, nothing locked, when the bill
// is missing or not open. A read-committed call that adds a line to a bill or
// settles it does this before it reads the bill's lines: two such calls on
// one bill take turns and the second sees what the first committed, and a
// serializable transaction that changes the bill row after reading its lines
// is undone by the server when such a call committed in between. A
// transaction that writes alone (db::writesAlone) only reads the row.
bool lockOpenBill(db::Connection &conn, const QVariant &bill);

} // namespace patronvault::proc
