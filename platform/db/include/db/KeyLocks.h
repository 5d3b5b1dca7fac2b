#pragma once
#include <QList>
#include <QStringList>

namespace db {

class Connection;

// Locks on the names of what one transaction is about to change (say the
// stock rows of the goods a sale takes), held by conn's session from before
// its BEGIN until after it has ended. On a server a transaction that would
// conflict for certain with one holding a name waits before its snapshot, so
// it sees what the other wrote instead of being undone, while transactions of
// different names run side by side. Names are locked in one fixed order (no
// deadlock between two holders) and never inside an open transaction, so a
// holder never waits for a name while a transaction running alone
// (beginAlone) waits for it. A killed session frees its locks. On SQLite,
// which lets one writer in at a time, and with the transaction rule switched
// off for a test, nothing is locked.
class KeyLocks {
public:
    // Waits for and locks `names` (the program's own, never input). Throws
    // DbError with nothing held, also when a transaction is open.
    KeyLocks(Connection &conn, const QStringList &names);
    // Releases them; a session that cannot is a lost one, its locks went with it.
    ~KeyLocks();
    KeyLocks(const KeyLocks &) = delete;
    KeyLocks &operator=(const KeyLocks &) = delete;

    // Whether conn locks names at all (not on SQLite, not with the rule off).
    static bool usedOn(const Connection &conn);

    // The server's keys of `names`, in the order they are locked.
    static QList<qint32> keysOf(const QStringList &names);

private:
    Connection &m_conn;
    QList<qint32> m_keys; // held
};

} // namespace db
