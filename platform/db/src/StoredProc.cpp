/*
 * Calls a procedure implemented as a C++ function, in a transaction on the connection. Inputs
 * gather by name until execution, which checks them against the definition, runs the function
 * under runRetriedTransaction and keeps outputs, return value and rows for the getters. A refusal
 * rolls the transaction back without throwing, so callers must look at the return value or the
 * outputs. Inputs persist across executions until close().
 */
#include "db/StoredProc.h"
#include "ProcedureLookup.h"
#include "db/RetriedTransaction.h"
#include <exception>
#include <optional>

namespace db {

namespace {

const QString kReturnValue = QStringLiteral("@RETURN_VALUE");

// Front desk procedures refuse with a negative return value, stock procedures
// with an @ErrCode other than 0.
bool isRefusal(int returnValue, const QHash<QString, QVariant> &outputs)
{
    // A missing or NULL @ErrCode is no refusal: return 0 with @ErrCode 3 rolls back, return 1
    // without @ErrCode commits.
    const QVariant errCode = outputs.value(QStringLiteral("@ErrCode"));
    return returnValue < 0 || (!errCode.isNull() && errCode.toInt() != 0);
}

} // namespace

const ProcedureDef &findProcedure(const Connection &conn, const QString &name)
{
    const ProcedureTable *table = conn.procedures();
    const auto it = table ? table->constFind(name) : ProcedureTable::const_iterator();
    // Without a table the iterator is only default-constructed, so !table must be tested first.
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
    // Outputs hide inputs of the same name, so after a run a parameter that is both reads as the
    // procedure left it.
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
        throw DbError(QStringLiteral("数据库连接没有打开。"));
    const ProcedureDef &def = findProcedure(*m_conn, m_name);
    // A definition that lists no parameters accepts any names; @RETURN_VALUE is let through here
    // and removed from the inputs below.
    if (!def.parameters.isEmpty()) {
        for (auto p = m_params.cbegin(); p != m_params.cend(); ++p) {
            if (p.key() != kReturnValue && !def.parameters.contains(p.key()))
                throw DbError(QStringLiteral("存储过程“%1”没有参数“%2”。")
                                  .arg(m_name, p.key()));
        }
    }

    // Cleared before the run, so that a throwing procedure leaves nothing of an earlier one; a
    // call rejected above keeps the earlier outcome.
    m_out.clear();
    m_result = ResultSet();
    m_hasResult = false;
    m_return = 0;

    QHash<QString, QVariant> inputs = m_params;
    inputs.remove(kReturnValue);
    // A call undone by a conflict runs again with the inputs as given; the
    // outputs and rows are those of the last run.
    std::optional<ProcCall> call;
    int rv = 0;
    try {
        runRetriedTransaction(*m_conn, [&] {
            // emplace destroys the previous attempt's ProcCall, so each attempt starts without its
            // outputs.
            call.emplace(*m_conn, inputs);
            rv = def.fn(*call);
            return isRefusal(rv, call->outputs()) ? TransactionEnd::Rollback : TransactionEnd::Commit;
        }, def.lockedFirst, def.isolation);
    } catch (const DbError &) {
        throw;
    } catch (const std::exception &e) {
        throw DbError(QStringLiteral("存储过程“%1”执行失败：%2").arg(m_name, QString::fromLocal8Bit(e.what())));
    }
    keepOutcome(*call, rv);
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
