#pragma once
#include "SettlementDatabase.h"
#include "db/testing/Integrity.h"
#include "db/testing/TestDatabase.h"
#include "patronvault/Backup.h"
#include <QDir>
#include <QFile>
#include <QSqlDatabase>

// The demo venue trading today, a backup folder, and what a test needs to
// tell a database whole: its integrity and a fingerprint of its rows.
class BackupTest : public SettlementTest {
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    void TearDown() override
    {
        if (db::testing::serverSelected() && database)
            dropSideDatabases();
    }

    QString folder() const { return dir.filePath(QStringLiteral("dbbackup")); }
    QString backupFile(const QString &name) const { return QDir(folder()).filePath(name); }

    // A settled cash sale of one beer through the procedures: its bill number.
    QString cashSale()
    {
        const QString bill = createBillWithLine("0101");
        const int result = settle({.bill = bill, .total = 15, .cash = 15});
        EXPECT_EQ(result, 0) << lastError.toStdString();
        return bill;
    }

    // Rows of the tables a sale, the catalogue and the operators write.
    QString fingerprint()
    {
        QStringList parts;
        for (const char *sql : {"SELECT COUNT(*) FROM T_帐单库", "SELECT COALESCE(SUM(实收金额), 0) FROM T_帐单库",
                                "SELECT COUNT(*) FROM T_消费明细库", "SELECT COUNT(*) FROM T_帐单付款方式明细",
                                "SELECT COUNT(*) FROM T_收银员", "SELECT COUNT(*) FROM T_菜品库",
                                "SELECT COALESCE(SUM(余额), 0) FROM T_会员卡信息",
                                "SELECT COALESCE(SUM(KuCunShu), 0) FROM SR_Store",
                                "SELECT COALESCE(MAX(帐单号), '') FROM T_帐单库"})
            parts << conn.scalar(QString::fromUtf8(sql)).toString();
        return parts.join(QStringLiteral("|"));
    }

    bool integrityOk() { return db::testing::databaseIntact(conn); }

    // A newer schema than the program knows, as the database records it.
    int newerVersion() const { return patronvault::latestSchemaVersion() + 1; }

    // Databases a killed restore left beside the test's own on the server.
    void dropSideDatabases()
    {
        db::Connection admin;
        const db::testing::ServerLogin login = db::testing::testServerLogin();
        db::Connection probe;
        open(probe);
        const QString catalog = probe.database().databaseName();
        probe.close();
        admin.setConnectionString(QStringLiteral("Data Source=\"%1\";Initial Catalog=postgres;User ID=\"%2\";Password=\"%3\"")
                                      .arg(login.serverName, login.userId, login.password));
        admin.open();
        QSqlQuery names = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, ?)"),
                                      {catalog + u'_'});
        QStringList side;
        while (names.next())
            side << names.value(0).toString();
        for (const QString &name : side)
            db::testing::dropServerDatabase(name);
    }
};
