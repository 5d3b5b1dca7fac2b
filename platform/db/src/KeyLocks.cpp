#include "db/KeyLocks.h"
#include "ConnectionImpl.h"
#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>

namespace db {

QList<qint32> KeyLocks::keysOf(const QStringList &names)
{
    // A stable key of every program on every machine: the first four bytes of the name's SHA-1.
    QList<qint32> keys;
    for (const QString &name : names) {
        const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
        keys << qFromBigEndian<qint32>(digest.constData());
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

bool KeyLocks::usedOn(const Connection &conn)
{
    return !conn.unguardedTransactionsForTesting() && !engineDriver(conn).keyLockStatements({}).held.isEmpty();
}

namespace {

// After a failed lock statement: releases what the session got of `keys`.
void releaseGot(const Connection &conn, const QList<qint32> &keys)
{
    const EngineDriver::KeyLockStatements statements = engineDriver(conn).keyLockStatements({});
    QList<qint32> got;
    QSqlQuery held = ConnectionAccess::run(conn, statements.held, {});
    while (held.next()) {
        const auto key = qint32(quint32(held.value(0).toLongLong()));
        if (keys.contains(key))
            got << key;
    }
    held.finish();
    if (!got.isEmpty())
        ConnectionAccess::run(conn, engineDriver(conn).keyLockStatements(got).unlock, {});
}

} // namespace

KeyLocks::KeyLocks(Connection &conn, const QStringList &names) : m_conn(conn)
{
    if (conn.inTransaction())
        throw DbError(QStringLiteral("Names are locked before a transaction opens; one is open."));
    if (names.isEmpty() || !usedOn(conn))
        return;
    const QList<qint32> keys = keysOf(names);
    const QString lock = engineDriver(conn).keyLockStatements(keys).lock;
    try {
        ConnectionAccess::run(conn, lock, {});
    } catch (const DbError &e) {
        // Keys locked before the failure stay with the session unless released.
        if (!e.isConnectionLost()) {
            try {
                releaseGot(conn, keys);
            } catch (...) {
                // A session that cannot release is a lost one.
            }
        }
        throw;
    }
    m_keys = keys;
}

KeyLocks::~KeyLocks()
{
    if (m_keys.isEmpty() || ConnectionAccess::lost(m_conn))
        return; // a lost session's locks went with it
    try {
        ConnectionAccess::run(m_conn, engineDriver(m_conn).keyLockStatements(m_keys).unlock, {});
    } catch (...) {
        // A session that cannot unlock is a lost one: its locks go with it.
    }
}

} // namespace db
