#pragma once
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace patronvault {

// Code and name of the system operator.
inline const QString kSystemOperatorCode = QStringLiteral("000000");
inline const QString kSystemOperatorName = QStringLiteral("系统管理员");

// The 15 rights columns of T_收银员, in the order of the log-on flags.
const QStringList &operatorRightsColumns();

// Adds an enabled operator with the hash of password and every right set or none.
void addOperator(db::Connection &conn, const QString &code, const QString &name,
                 const QString &password, bool allRights);

// Adds the system operator "000000" with every right.
void addSystemOperator(db::Connection &conn, const QString &password);

// Stores the hash of password for the operator code; false when no such operator.
bool setOperatorPassword(db::Connection &conn, const QString &code, const QString &password);

// Replaces every 密码 that is not a password hash (clear text, "" included)
// by the hash of that text. Hashes stay untouched.
// Returns the number of operators converted.
int convertClearTextPasswords(db::Connection &conn);

} // namespace patronvault
