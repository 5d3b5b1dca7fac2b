/*
 * Adds operators to T_收银员, sets their passwords, and turns passwords stored as clear text into
 * hashes. Passwords go through hashPassword() before a statement binds them as the new value. The
 * hashing is done before the write transaction begins, so that its cost does not hold up other
 * writers.
 */
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace patronvault {

// addOperator() builds its column list, its marks and its values from this list, so a right added
// here is written without further change there.
const QStringList &operatorRightsColumns()
{
    static const QStringList columns = {
        QStringLiteral("启用允许点单"),       QStringLiteral("启用允许会员业务"),
        QStringLiteral("启用允许会员卡充值"), QStringLiteral("启用允许汇总"),
        QStringLiteral("启用允许入库"),       QStringLiteral("启用允许退货出库"),
        QStringLiteral("启用允许报损出库"),   QStringLiteral("启用允许期初盘点"),
        QStringLiteral("启用允许期间盘点"),   QStringLiteral("启用允许期末盘点"),
        QStringLiteral("启用允许输入卡号"),   QStringLiteral("启用允许制卡"),
        QStringLiteral("启用允许修改会员信息"), QStringLiteral("启用允许快捷扣款"),
        QStringLiteral("启用允许发送短信"),
    };
    return columns;
}

void addOperator(db::Connection &conn, const QString &code, const QString &name,
                 const QString &password, bool allRights)
{
    const QStringList &rights = operatorRightsColumns();
    QString sql = QStringLiteral("INSERT INTO T_收银员 (员工代码, 员工姓名, 密码, 头像代码, 启用状态");
    for (const QString &column : rights)
        sql += QStringLiteral(", ") + column;
    // Three marks for code, name and hash, two fixed values, then one mark per right: with 15
    // rights, 18 marks for 18 values.
    sql += QStringLiteral(") VALUES (?, ?, ?, 0, 1") + QStringLiteral(", ?").repeated(rights.size()) + u')';

    // The order must match the column list above: code, name, hash, then the rights.
    QVariantList values = {code, name, hashPassword(password)};
    for (qsizetype i = 0; i < rights.size(); ++i)
        values << (allRights ? 1 : 0);
    db::inTransaction(conn, [&] { conn.execute(sql, values); });
}

void addSystemOperator(db::Connection &conn, const QString &password)
{
    addOperator(conn, kSystemOperatorCode, kSystemOperatorName, password, true);
}

// Returns false when no operator has the code; nothing is added in that case.
bool setOperatorPassword(db::Connection &conn, const QString &code, const QString &password)
{
    const QString hash = hashPassword(password);
    return db::inTransaction(conn, [&] {
        return conn.execute(QStringLiteral("UPDATE T_收银员 SET 密码 = ? WHERE 员工代码 = ?"),
                            {hash, code}) > 0;
    });
}

// Returns the number of rows changed. It can be run again: rows that hold a hash are passed over.
int convertClearTextPasswords(db::Connection &conn)
{
    struct ClearText {
        QString code;
        QString stored;
        QString hash;
    };
    QList<ClearText> found;
    {
        // The query lives in this block only, so it is finished before the updates start.
        QSqlQuery query(conn.database());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT 员工代码, 密码 FROM T_收银员")))
            throw db::DbError(query.lastError().text());
        while (query.next()) {
            const QString stored = query.value(1).toString();
            if (!isPasswordHash(stored))
                found.append({query.value(0).toString(), stored, {}});
        }
    }
    if (found.isEmpty())
        return 0;
    // Hashing is slow: it runs outside the write lock, and each update takes
    // the row only while it still holds the text that was read.
    for (ClearText &row : found)
        row.hash = hashPassword(row.stored);
    return db::inTransaction(conn, [&] {
        // A row whose password was changed since the reading no longer matches and adds 0, so the
        // newer password stays.
        int converted = 0;
        for (const ClearText &row : found)
            converted += conn.execute(
                QStringLiteral("UPDATE T_收银员 SET 密码 = ? WHERE 员工代码 = ? AND 密码 = ?"),
                {row.hash, row.code, row.stored});
        return converted;
    });
}

} // namespace patronvault
