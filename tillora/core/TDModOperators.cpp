// The data module's operator operations: log-on, password checks and changes.
#include "TDMod.h"
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include <iterator>

namespace tillora {

bool TDMod::IsSystemOperator() const
{
    return m_userID == patronvault::kSystemOperatorCode;
}

void TDMod::SetOperator(const QString &code, const QString &name)
{
    m_userID = code;
    m_userName = name;
}

// Reads through the shared ADOQuery, so a result that a caller still has open there is replaced.
QList<OperatorEntry> TDMod::EnabledOperators()
{
    RunSQL(ADOQuery, "select 员工姓名, 员工代码 from T_收银员 where 启用状态 = 1", {}, true);
    QList<OperatorEntry> operators;
    for (ADOQuery.first(); !ADOQuery.eof(); ADOQuery.next())
        operators.append({ADOQuery.asString("员工代码"), ADOQuery.asString("员工姓名")});
    return operators;
}

// An unknown code and a disabled operator both give no row and return false. Code and name are set
// before the password is checked, so the return value, not m_userID, tells whether the log-on
// succeeded.
bool TDMod::LogOn(const QString &code, const QString &password)
{
    db::Dataset &q = ADOQuery;
    const int rows = RunSQL(q, "select * from T_收银员 where 启用状态 = 1 and 员工代码 = ?", {code}, true);
    // The name comes from the operator's row, never from the typed text.
    SetOperator(code, rows >= 1 ? q.asString("员工姓名") : QString());
    if (rows < 1 || !patronvault::verifyPassword(password, q.asString("密码")))
        return false;
    const QStringList &columns = patronvault::operatorRightsColumns();
    // Flags and rights columns are paired by position alone: Flags[2] takes its value from
    // columns.at(2). A right added to one list needs its partner at the same index in the other.
    for (qsizetype i = 0; i < qsizetype(std::size(OperatorRights::Flags)); ++i)
        m_rights.*(OperatorRights::Flags[i]) = q.asBoolean(columns.at(i));
    return true;
}

// Makes the given code the current operator, then stores the new password only if the old one
// verifies. False covers both an unknown code and a wrong old password.
bool TDMod::ChangeOperatorPassword(const QString &code, const QString &oldPassword, const QString &newPassword)
{
    db::Dataset &q = ADOQuery;
    const int rows = RunSQL(q, "select 员工姓名, 密码 from T_收银员 where 员工代码 = ?", {code}, true);
    SetOperator(code, rows >= 1 ? q.asString("员工姓名") : QString());
    if (rows < 1 || !patronvault::verifyPassword(oldPassword, q.asString("密码")))
        return false;
    patronvault::setOperatorPassword(m_connection, code, newPassword);
    return true;
}

// Reads the hash again on each call, so a password changed meanwhile counts at once.
bool TDMod::PasswordMatches(const QString &password)
{
    const int rows = RunSQL(ADOQuery, "select 密码 from T_收银员 where 员工代码 = ?", {m_userID}, true);
    return rows >= 1 && patronvault::verifyPassword(password, ADOQuery.asString("密码"));
}

void TDMod::SetOwnPassword(const QString &newPassword)
{
    patronvault::setOperatorPassword(m_connection, m_userID, newPassword);
}

void TDMod::OpenOperators()
{
    ADOTableOperUserSet.close();
    ADOTableOperUserSet.setTableName(QStringLiteral("T_收银员"));
    ADOTableOperUserSet.open();
}

void TDMod::AppendOperator(const QString &code, int avatar)
{
    db::Dataset &ds = ADOTableOperUserSet;
    // Hashed before append(), so a failure here leaves no half-filled row behind.
    const QString emptyPasswordHash = patronvault::hashPassword(QString());
    ds.append();
    m_rowsAsRead.remove(&ds);
    ds.setFieldValue(QStringLiteral("员工代码"), code);
    ds.setFieldValue(QStringLiteral("员工姓名"), QString());
    ds.setFieldValue(QStringLiteral("密码"), emptyPasswordHash);
    ds.setFieldValue(QStringLiteral("头像代码"), avatar);
    ds.setFieldValue(QStringLiteral("启用状态"), 1);
    // A new operator starts without rights; each has to be granted explicitly.
    for (const QString &column : patronvault::operatorRightsColumns())
        ds.setFieldValue(column, 0);
}

// Without newPassword the column is left out of the row. An empty string is still a password: it
// is hashed and stored.
TDMod::RowSave TDMod::SaveOperator(const QVariantMap &values, const std::optional<QString> &newPassword)
{
    QVariantMap row = values;
    row.remove(QStringLiteral("密码")); // only a typed password changes it, and only as its hash
    if (newPassword)
        row.insert(QStringLiteral("密码"), patronvault::hashPassword(*newPassword));
    return SaveRow(ADOTableOperUserSet, row);
}

// The procedure receives the current operator, so SetOperator or LogOn must have run before. The
// new number comes back in an output parameter.
QString TDMod::CreateAccount()
{
    m_createAccount.close();
    m_createAccount.setParam("@UserName", m_userName);
    m_createAccount.setParam("@UserID", m_userID);
    m_createAccount.execProc();
    return m_createAccount.param("@AccountNo").toString();
}

void TDMod::SysInitialize()
{
    m_sysInitialize.close();
    m_sysInitialize.execProc();
}

} // namespace tillora
