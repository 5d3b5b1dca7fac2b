// The data module's operations for backup, restore and the opening
// initialisation of the system menu.
#include "TDMod.h"
#include "patronvault/Backup.h"
#include "patronvault/Operators.h"
#include "patronvault/Password.h"
#include "db/RetriedTransaction.h"
#include <QDir>

namespace tillora {

QString TDMod::BackupFolder() const
{
    return QDir(m_baseDir).filePath(QStringLiteral("dbbackup")) + u'/';
}

QString TDMod::BackupDatabase(const QDateTime &when)
{
    return patronvault::backupDatabaseInto(m_connection, BackupFolder(), when);
}

bool TDMod::SystemPasswordMatches(const QString &password)
{
    const int rows = RunSQL(ADOQuery, "select 密码 from T_收银员 where 员工代码 = ?", {patronvault::kSystemOperatorCode}, true);
    return rows >= 1 && patronvault::verifyPassword(password, ADOQuery.asString("密码"));
}

void TDMod::RestoreDatabase(const QString &file)
{
    // The data sets are bound to the connection that the restore closes.
    for (db::Dataset *dataset : {&ADOQuery, &ADOQuery1, &ADOQueryTemp, &ADOQueryMenuType, &ADOQueryMenu,
                                 &ADOQueryConsume, &ADOQueryAccountUnit, &ADOQueryPrintConsume_LargessDetail,
                                 &ADOTableMemberCardClass, &ADOTableOperUserSet, &ADOTableMenuTypeTotalClass,
                                 &ADOTableSysPare, &ADOQueryServices, &ADOQueryServiceCharge})
        dataset->close();
    patronvault::restoreDatabase(m_connection, file);
}

void TDMod::DemoSysInitialize(bool history, bool members)
{
    if (!history && !members)
        return;
    // A server may undo the wipe as a serialization failure; it is run again, as procedures are.
    db::inRetriedTransaction(m_connection, [&] {
        if (history)
            RunSQL(ADOQuery1, "exec KR_DemoSysInitialize 1", {}, false);
        if (members)
            RunSQL(ADOQuery1, "exec KR_DemoSysInitialize 2", {}, false);
    });
}

} // namespace tillora
