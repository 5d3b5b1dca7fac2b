#pragma once
#include "db/Isolation.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {

class Connection;

// Rows handed back by a procedure that returns a row set.
struct ResultSet {
    QStringList fields;
    QList<QVariantList> rows;
};

// One call of a stored procedure: its named parameters (names keep their '@'),
// its connection, and what it hands back. Positional arguments of an
// "exec NAME a, b" text arrive as the procedure's declared parameters in order.
class ProcCall {
public:
    ProcCall(Connection &conn, QHash<QString, QVariant> params)
        : m_conn(conn), m_params(std::move(params)) {}

    Connection &connection() { return m_conn; }

    bool has(const QString &name) const { return m_params.contains(name); }
    QVariant in(const QString &name) const { return m_params.value(name); }
    QString text(const QString &name) const { return m_params.value(name).toString(); }
    int integer(const QString &name) const { return m_params.value(name).toInt(); }
    double number(const QString &name) const { return m_params.value(name).toDouble(); }

    void setOut(const QString &name, const QVariant &value) { m_out[name] = value; }
    const QHash<QString, QVariant> &outputs() const { return m_out; }

    void setResult(ResultSet rows) { m_result = std::move(rows); m_hasResult = true; }
    bool hasResult() const { return m_hasResult; }
    const ResultSet &result() const { return m_result; }

private:
    Connection &m_conn;
    QHash<QString, QVariant> m_params;
    QHash<QString, QVariant> m_out;
    ResultSet m_result;
    bool m_hasResult = false;
};

// A procedure returns its @RETURN_VALUE; it runs inside one transaction that
// StoredProc opens (BEGIN IMMEDIATE on SQLite) and throws DbError to fail.
// A negative return value or an @ErrCode output other than 0 is a refusal:
// StoredProc rolls back whatever the call wrote.
using ProcedureFn = std::function<int(ProcCall &)>;

struct ProcedureDef {
    ProcedureFn fn;
    QStringList parameters; // declared input/output names in order, e.g. {"@UserName", "@UserID"}
    // Lock tables the call takes before its first read when it opens the
    // transaction (db::beginLocking): one per conflict its runs meet for certain.
    QStringList lockedFirst = {};
    // A call that keeps itself exact by its row writes and db::lockTables
    // runs read-committed; the rest serializable.
    Isolation isolation = Isolation::Serializable;
};

// Procedures by exact name.
using ProcedureTable = QHash<QString, ProcedureDef>;

} // namespace db
