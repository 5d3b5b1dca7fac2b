#include "db/StoredProc.h"
#include "ProcedureLookup.h"
#include "db/TransactionAlone.h"
#include "db/TransactionLocks.h"
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <exception>

namespace db {

namespace {

const QString kReturnValue = QStringLiteral("@RETURN_VALUE");

// Front desk procedures refuse with a negative return value, stock procedures
// with an @ErrCode other than 0.
bool isRefusal(int returnValue, const QHash<QString, QVariant> &outputs)
{
    const QVariant errCode = outputs.value(QStringLiteral("@ErrCode"));
    return returnValue < 0 || (!errCode.isNull() && errCode.toInt() != 0);
}

// A call that a server's serialization failure or deadlock undid runs again,
// this many times at most, after a random pause whose range doubles with each
// attempt (up to half a second), so that workstations that keep meeting each
// other on the same rows spread out.
constexpr int kMaxAttempts = 16;
// From this attempt on the call runs alone (db::beginAlone):
// a long call that shorter ones keep undoing still goes through.
constexpr int kFirstAttemptAlone = 5;

void pauseBeforeRetry(int attempt)
{
    const unsigned range = 8u << std::min(attempt, 6);
    QThread::msleep(QRandomGenerator::global()->bounded(1u, range + 1));
}

// One run of a procedure in its own transaction (or savepoint): committed,
// or rolled back when the procedure fails or refuses.
int runOnce(Connection &conn, const ProcedureDef &def, ProcCall &call, bool alone)
{
    if (alone)
        beginAlone(conn);
    else if (!def.lockedFirst.isEmpty() && !conn.inTransaction())
        beginLocking(conn, def.lockedFirst);
    else
        conn.begin();
    int rv = 0;
    try {
        rv = def.fn(call);
    } catch (...) {
        // The first failure is the one reported; a failing rollback must not hide it.
        try {
            conn.rollback();
        } catch (...) {
        }
        throw;
    }
    isRefusal(rv, call.outputs()) ? conn.rollback() : conn.commit();
    return rv;
}

} // namespace

const ProcedureDef &findProcedure(const Connection &conn, const QString &name)
{
    const ProcedureTable *table = conn.procedures();
    const auto it = table ? table->constFind(name) : ProcedureTable::const_iterator();
    if (!table || it == table->constEnd() || !it->fn)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    return *it;
}

StoredProc::StoredProc(Connection *conn, const QString &name) : m_conn(conn), m_name(name) {}

void StoredProc::setConnection(Connection *conn)
{
    m_conn = conn;
}

void StoredProc::setProcedureName(const QString &name)
{
    m_name = name;
}

QString StoredProc::procedureName() const
{
    return m_name;
}

void StoredProc::close()
{
    m_params.clear();
    m_out.clear();
    m_result = ResultSet();
    m_hasResult = false;
    m_return = 0;
}

void StoredProc::setParam(const QString &name, const QVariant &value)
{
    m_params[name] = value;
}

QVariant StoredProc::param(const QString &name) const
{
    if (name == kReturnValue)
        return m_return;
    if (m_out.contains(name))
        return m_out.value(name);
    return m_params.value(name);
}

int StoredProc::returnValue() const
{
    return m_return;
}

void StoredProc::execProc()
{
    if (!m_conn || !m_conn->isOpen())
        throw DbError(QStringLiteral("The database connection is not open."));
    const ProcedureDef &def = findProcedure(*m_conn, m_name);
    if (!def.parameters.isEmpty()) {
        for (auto p = m_params.cbegin(); p != m_params.cend(); ++p) {
            if (p.key() != kReturnValue && !def.parameters.contains(p.key()))
                throw DbError(QStringLiteral("Procedure '%1' has no parameter '%2'.")
                                  .arg(m_name, p.key()));
        }
    }

    m_out.clear();
    m_result = ResultSet();
    m_hasResult = false;
    m_return = 0;

    QHash<QString, QVariant> inputs = m_params;
    inputs.remove(kReturnValue);
    // Only the outermost call owns its transaction and may run it again; a
    // call inside a caller's transaction leaves the retry to that caller.
    const bool ownsTransaction = !m_conn->inTransaction();
    for (int attempt = 1;; ++attempt) {
        ProcCall call(*m_conn, inputs);
        int rv = 0;
        try {
            rv = runOnce(*m_conn, def, call, ownsTransaction && attempt >= kFirstAttemptAlone);
        } catch (const DbError &e) {
            if (!e.isRetryable() || !ownsTransaction || attempt == kMaxAttempts
                || m_conn->unguardedTransactionsForTesting())
                throw;
            pauseBeforeRetry(attempt);
            continue;
        } catch (const std::exception &e) {
            throw DbError(QStringLiteral("Procedure '%1' failed: %2")
                              .arg(m_name, QString::fromLocal8Bit(e.what())));
        }
        keepOutcome(call, rv);
        return;
    }
}

void StoredProc::keepOutcome(const ProcCall &call, int rv)
{
    m_out = call.outputs();
    m_return = rv;
    m_hasResult = call.hasResult();
    m_result = m_hasResult ? call.result() : ResultSet();
}

const ResultSet &StoredProc::result() const
{
    return m_result;
}

bool StoredProc::hasResult() const
{
    return m_hasResult;
}

} // namespace db
