#pragma once
#include <QStringList>

namespace db {

class Connection;

// Opens the outermost transaction on conn with `tables` locked before it
// reads anything, held until it ends. On a server, calls that would conflict
// for certain (two taking the next bill number of a day, two taking the same
// goods from stock) lock the same table and so wait for each other instead of
// one undoing the other. The tables are kept for the purpose: no transaction
// writes them, since a transaction running alone (beginAlone) takes no such
// lock and must not wait for one held by a call that waits for it. Tables are
// locked in name order. On SQLite, which lets one writer in at a time, it is
// begin(). Names are the program's own, never input. Throws DbError, also
// when a transaction is open already.
void beginLocking(Connection &conn, const QStringList &tables);

// Locks `tables` as beginLocking does, from now until the transaction ends.
// In a read-committed transaction (Isolation::ReadCommitted) the statements
// after it see what the previous holder committed; a serializable one goes
// on reading its snapshot, kept exact by the server's conflict detection as
// before. Nothing in a transaction that runs alone, on SQLite, or with the
// transaction rule switched off for a test. Throws DbError when no
// transaction is open.
void lockTables(Connection &conn, const QStringList &tables);

// Whether the open transaction on conn writes with nobody beside it: on
// SQLite, which lets one writer in at a time, and in a transaction that runs
// alone. Rows it reads need no lock of their own then. Throws DbError when no
// transaction is open.
bool writesAlone(const Connection &conn);

} // namespace db
