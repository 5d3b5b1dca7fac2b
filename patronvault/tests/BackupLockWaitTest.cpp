#include "BackupDatabase.h"
#include <chrono>

// A server backup behind a table that another program holds locked (a schema
// change, a restore elsewhere) gives up after a bounded wait, says what it
// waited for and leaves no file; once the lock is gone the backup works.
class BackupLockWait : public BackupTest {};

TEST_F(BackupLockWait, ABackupBehindALockedTableGivesUpSayingWhyAndWorksOnceItIsFree)
{
    if (!db::testing::serverSelected())
        GTEST_SKIP() << "the embedded engine's backup takes no table locks";
    db::Connection other;
    database->open(other);
    other.begin();
    other.execute(QStringLiteral("LOCK TABLE T_帐单库 IN ACCESS EXCLUSIVE MODE"));

    const QString file = backupFile(QStringLiteral("locked"));
    const auto start = std::chrono::steady_clock::now();
    try {
        patronvault::backupDatabase(conn, file);
        ADD_FAILURE() << "the backup was written behind the lock";
    } catch (const patronvault::BackupError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("another program held a table locked for more than 10 s")))
            << e.what();
    }
    // Only that it ends: the bound is 10 s, the rest room for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());

    other.rollback();
    patronvault::backupDatabase(conn, file);
    EXPECT_TRUE(QFileInfo(file).size() > 0);
}
