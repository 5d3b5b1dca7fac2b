#pragma once
#include "db/Connection.h"
#include "db/Procedure.h"
#include <QString>
#include <QVariant>

namespace db {

// A stored procedure called by exact name, with named input/output parameters
// and a return value (parameter "@RETURN_VALUE"). execProc() runs it in one
// transaction on its connection; a procedure that returns rows leaves them in result().
// A call that fails (DbError) or is refused (a negative return value, or an
// @ErrCode output other than 0) leaves nothing written; a refused call still
// hands back its return value and outputs.
// A call that opens the transaction itself runs again when the engine undoes
// it for a conflict, by the rule of runRetriedTransaction (RetriedTransaction.h);
// a call inside an open transaction throws that retryable DbError to its caller.
class StoredProc {
public:
    explicit StoredProc(Connection *conn = nullptr, const QString &name = {});

    void setConnection(Connection *conn);
    void setProcedureName(const QString &name);
    QString procedureName() const;

    void close(); // clears parameter values and outputs
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const; // input or output value after execProc
    int returnValue() const;

    void execProc(); // throws DbError (unknown name, procedure failure)
    const ResultSet &result() const;
    bool hasResult() const; // the last execProc handed back a row set

private:
    void keepOutcome(const ProcCall &call, int rv);

    Connection *m_conn = nullptr;
    QString m_name;
    QHash<QString, QVariant> m_params;
    QHash<QString, QVariant> m_out;
    ResultSet m_result;
    bool m_hasResult = false;
    int m_return = 0;
};

} // namespace db
