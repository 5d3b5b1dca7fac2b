/*
 * Checks that a backup is a consistent snapshot and that a restore either brings that snapshot
 * back whole or leaves the database in use as it was. The tests take a fingerprint, call backup or
 * restore, and compare afterwards. The first test also runs as its own child process: an
 * environment variable switches it to the seller's role, and the two processes talk through a log
 * and a stop file in a shared folder. The same tests serve SQLite and the PostgreSQL server, with
 * branches where the engines differ.
 */
#include "BackupDatabase.h"
#include "db/testing/ChildTestProcess.h"
#include "db/testing/FileSizeLimit.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

namespace {

// Set only for the child. The first variable holds the connection string, and its presence selects
// the seller's role; the second names the shared folder.
const char *const kSellerDatabase = "PATRONVAULT_SELLER_DATABASE";
const char *const kSellerFolder = "PATRONVAULT_SELLER_FOLDER";

// The seller's log: "B <bill>" before a bill is settled, "C <bill>" once committed.
QStringList logLines(const QString &folder)
{
    // Read afresh on each call. A log the seller has not created yet counts as empty, so callers
    // can poll from the start.
    QFile log(QDir(folder).filePath("sales.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

// Takes the bills with one mark from line index `from` on, in log order. For "C 123" mid(2) drops
// the mark and the space and gives "123".
QStringList billsMarked(const QStringList &lines, const QString &mark, qsizetype from = 0)
{
    QStringList bills;
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(mark + u' '))
            bills << lines.at(i).mid(2);
    }
    return bills;
}

// Waits until the log holds at least count committed bills after line `from`.
bool waitForCommitted(const QString &folder, int count, qsizetype from = 0)
{
    // 6000 rounds of 10 ms give the seller at least a minute before the wait fails.
    for (int i = 0; i < 6000; ++i) {
        if (billsMarked(logLines(folder), "C", from).size() >= count)
            return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

// Adds to the backup fixture the seller that runs in the child process and the check that a
// refused or failed restore did no harm.
class BackupRestore : public BackupTest {
protected:
    // The child: settles cash sales one after another until told to stop.
    void runSeller(const QString &connectionString, const QString &folder)
    {
        // The child's own set-up opened a database of its own; the seller leaves it and connects
        // to the parent's.
        conn.close();
        conn.setConnectionString(connectionString);
        conn.open();
        patronvault::prepareDatabase(conn);
        ASSERT_TRUE(db::testing::waitForStart(folder));
        QFile log(QDir(folder).filePath("sales.log"));
        ASSERT_TRUE(log.open(QIODevice::Append));
        // The stop file is looked for only between sales, so the last bill begun is also settled
        // and logged.
        while (!QFile::exists(QDir(folder).filePath("stop"))) {
            const QString bill = createBillWithLine("0101");
            // Written and flushed before settling starts, with C following only after success. A
            // bill with C is surely committed, one without B has surely not begun to settle, and
            // one with B alone is undecided. The flush makes the line visible to the other process
            // at once.
            log.write(("B " + bill + "\n").toUtf8());
            log.flush();
            ASSERT_EQ(settle({.bill = bill, .total = 15, .cash = 15}), 0) << lastError.toStdString();
            log.write(("C " + bill + "\n").toUtf8());
            log.flush();
        }
    }

    // Call it after a restore that should have failed: the connection must be open again, the
    // database intact and the fingerprint the same as before.
    void expectWholeAndUnchanged(const QString &before)
    {
        ASSERT_TRUE(conn.isOpen());
        EXPECT_TRUE(integrityOk());
        EXPECT_EQ(fingerprint(), before);
    }
};

TEST_F(BackupRestore, BackupDuringSalesHoldsExactlyTheSalesCommittedBeforeIt)
{
    // Must come first and return: the child runs this same test by name and would otherwise start
    // a seller of its own.
    if (qEnvironmentVariableIsSet(kSellerDatabase)) {
        runSeller(qEnvironmentVariable(kSellerDatabase), qEnvironmentVariable(kSellerFolder));
        return;
    }
    const QString sales = dir.filePath("sales");
    ASSERT_TRUE(QDir().mkpath(sales));
    // Stock for every sale the seller makes while a slow backup runs (the demo's 120 last seconds on a fast server).
    conn.execute("UPDATE SR_Store SET KuCunShu = KuCunShu * 1000 WHERE KuFangBM = '00001' AND ShangPinBM = '0101'");
    QProcessEnvironment env;
    env.insert(kSellerFolder, sales);
    auto seller = db::testing::startChildTest("BackupRestore.BackupDuringSalesHoldsExactlyTheSalesCommittedBeforeIt",
                                              kSellerDatabase, connectionString(), env);
    db::testing::signalStart(sales);
    ASSERT_TRUE(waitForCommitted(sales, 10));

    // Read before the backup begins, while the line count below is taken after it ends. Bills
    // settled between the two readings may fall on either side of the snapshot and are not judged.
    const QStringList committedBefore = billsMarked(logLines(sales), "C");
    const QString file = backupFile(patronvault::backupFileName(QDateTime::currentDateTime()));
    patronvault::backupDatabase(conn, file);
    const qsizetype endLine = logLines(sales).size();
    // Waits for five more sales after the backup, so that there are bills it must not contain.
    ASSERT_TRUE(waitForCommitted(sales, 5, endLine));
    QFile(QDir(sales).filePath("stop")).open(QIODevice::WriteOnly);
    // The seller has to be gone before the restore replaces the database it sells in.
    ASSERT_EQ(db::testing::waitForChild(*seller), 0);
    const QStringList lines = logLines(sales);
    const QStringList begunAfter = billsMarked(lines, "B", endLine);
    ASSERT_FALSE(begunAfter.isEmpty());

    // From here on the queries see the state held in the backup, not the one the seller left.
    patronvault::restoreDatabase(conn, file);
    ASSERT_TRUE(conn.isOpen());
    EXPECT_TRUE(integrityOk());
    QSet<QString> settled;
    for (const QVariantList &row : table("SELECT 帐单号 FROM T_帐单库 WHERE 帐单状态代码 = 1"))
        settled << row.value(0).toString();
    for (const QString &bill : committedBefore) {
        SCOPED_TRACE(bill.toStdString());
        EXPECT_TRUE(settled.contains(bill));
    }
    // Only settled bills are looked up. The seller creates a bill before logging B, so an open one
    // may well be in the snapshot.
    for (const QString &bill : begunAfter) {
        SCOPED_TRACE(bill.toStdString());
        EXPECT_FALSE(settled.contains(bill));
    }
    // A snapshot, not a mixture: every settled bill with its line and payment.
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单库 b WHERE 帐单状态代码 = 1 AND "
                    "(SELECT COUNT(*) FROM T_帐单付款方式明细 p WHERE p.帐单号 = b.帐单号) = 1 AND "
                    "(SELECT COUNT(*) FROM T_消费明细库 l WHERE l.帐单号 = b.帐单号) = 1")
                  .toInt(),
              settled.size());
    // Together with the check above this leaves no payment over for a bill that is not settled.
    EXPECT_EQ(value("SELECT COUNT(*) FROM T_帐单付款方式明细").toInt(), settled.size());
}

TEST_F(BackupRestore, BackupIsNamedByItsTimeReadableByItsOwnerAndNeverOverwritten)
{
    EXPECT_EQ(patronvault::backupFileName(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 7))),
              "patronvault2024-05-01 23-59-07");
    const QString file = backupFile(patronvault::backupFileName(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 7))));
    patronvault::backupDatabase(conn, file);
    // Masks out the owner's bits; what is left must be empty.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_NO_THROW(patronvault::checkBackupFile(conn, file));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});

    const QByteArray first = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Changes the database, so a second backup written over the first would give different bytes.
    cashSale();
    EXPECT_THROW(patronvault::backupDatabase(conn, file), patronvault::BackupError);
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), first);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 1);

    // A missing folder is an error and is not created along the way.
    EXPECT_THROW(patronvault::backupDatabase(conn, dir.filePath("missing/patronvault")), patronvault::BackupError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

TEST_F(BackupRestore, BackupsOfOneSecondTakeNumberedNamesAndAreEachRestorable)
{
    // One fixed time for three backups makes their names collide; the number in brackets begins at
    // 2.
    const QDateTime when(QDate(2024, 5, 1), QTime(23, 59, 7));
    const QString first = patronvault::backupDatabaseInto(conn, folder(), when);
    EXPECT_EQ(first, backupFile("patronvault2024-05-01 23-59-07"));
    const QString atFirst = fingerprint();
    cashSale();
    const QString second = patronvault::backupDatabaseInto(conn, folder(), when);
    EXPECT_EQ(second, backupFile("patronvault2024-05-01 23-59-07 (2)"));
    const QString atSecond = fingerprint();
    cashSale();
    EXPECT_EQ(patronvault::backupDatabaseInto(conn, folder(), when), backupFile("patronvault2024-05-01 23-59-07 (3)"));
    EXPECT_EQ(patronvault::backupDatabaseInto(conn, folder(), when.addSecs(1)),
              backupFile("patronvault2024-05-01 23-59-08"));
    // Three backups of the one second and one of the next.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 4) << "no part file is left";
    for (const QString &file : {first, second}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        EXPECT_NO_THROW(patronvault::checkBackupFile(conn, file));
    }

    // Each is the database of its own moment.
    patronvault::restoreDatabase(conn, first);
    EXPECT_EQ(fingerprint(), atFirst);
    patronvault::restoreDatabase(conn, second);
    EXPECT_EQ(fingerprint(), atSecond);
}

TEST_F(BackupRestore, RestoreBringsBackTheBackedUpDatabaseAndLeavesNothingBeside)
{
    cashSale();
    const QString atBackup = fingerprint();
    const QString file = backupFile("patronvault2024-05-01 10-00-00");
    patronvault::backupDatabase(conn, file);
    cashSale();
    // The fingerprint only counts the rows of this table and would miss a changed name, so the
    // name is checked on its own after the restore.
    conn.execute("UPDATE T_菜品库 SET 菜品名称 = '改名' WHERE 菜品代码 = '0101'");
    // Makes sure there is a difference to undo; without one a restore that did nothing would pass.
    ASSERT_NE(fingerprint(), atBackup);

    patronvault::restoreDatabase(conn, file);
    ASSERT_TRUE(conn.isOpen());
    EXPECT_TRUE(integrityOk());
    EXPECT_EQ(fingerprint(), atBackup);
    EXPECT_EQ(value("SELECT 菜品名称 FROM T_菜品库 WHERE 菜品代码 = '0101'").toString(), "青岛啤酒");
    EXPECT_NO_THROW(patronvault::prepareDatabase(conn));
    // A sale writes through the procedures, so the restored database is shown to be usable and not
    // just readable.
    EXPECT_NO_THROW(cashSale());
    // Nothing kept beside the database once the restored one is in use.
    if (!database->onServer()) {
        EXPECT_EQ(QDir(dir.path()).entryList({"test.sqlite.*"}, QDir::Files), QStringList());
    }
}

TEST_F(BackupRestore, BadBackupFilesAreRefusedAndTheDatabaseInUseStaysWhole)
{
    const QString good = backupFile("patronvault-good");
    patronvault::backupDatabase(conn, good);
    const bool embedded = !database->onServer();

    // A backup of a newer schema: recorded in the database, backed up, taken back.
    const QString newer = backupFile("patronvault-newer");
    // Records a version one above the latest only while the backup is made; the DELETE below
    // brings the live database back.
    conn.execute("INSERT INTO schema_version (version, applied_at) VALUES (?, '2030-01-01 00:00:00')", {newerVersion()});
    patronvault::backupDatabase(conn, newer);
    conn.execute("DELETE FROM schema_version WHERE version = ?", {newerVersion()});

    // Writes the bytes into the backup folder and gives the path. The file is closed when the
    // lambda returns, before a restore reads it.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(backupFile(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    const QString truncated = write("truncated", goodBytes.left(goodBytes.size() / 2));
    const QString text = write("notes.txt", "营业额 1234\n");
    const QString empty = write("empty", QByteArray());
    // Begins with the signature of whichever engine is not in use. The SQLite one is 16 bytes with
    // its closing NUL, filled up with zeros to 4096.
    const QString otherEngine = write("other-engine", embedded ? QByteArray("PGDMP\x01\x0e\x00\x04\x08\x01\x01", 12)
                                                               : QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'));
    // Another database of the engine that is no database of this system.
    QString foreign;
    if (embedded) {
        db::Connection other;
        other.setConnectionString("Data Source=" + dir.filePath("foreign.sqlite"));
        other.open();
        other.execute("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)");
        other.execute("INSERT INTO notes (text) VALUES ('x')");
        foreign = backupFile("foreign");
        // Gives a healthy SQLite file, so the refusal must come from its contents and not from
        // damage.
        other.execute("VACUUM INTO ?", {foreign});
    } else {
        // On the server the test's own database serves: with its version table renamed during the
        // backup it looks like a database of another system.
        conn.execute("ALTER TABLE schema_version RENAME TO schema_version_kept");
        foreign = backupFile("foreign");
        patronvault::backupDatabase(conn, foreign);
        conn.execute("ALTER TABLE schema_version_kept RENAME TO schema_version");
    }

    // Backups of a database changed outside the schema files, taken back by
    // restoring the good backup: one table fewer (hollow), one trigger more.
    const QString hollow = backupFile("patronvault-hollow");
    conn.execute("DROP TABLE bill_number");
    patronvault::backupDatabase(conn, hollow);
    // Undoes the dropped table, so the next backup differs from a good one by the extra trigger
    // alone.
    patronvault::restoreDatabase(conn, good);
    const QString extra = backupFile("patronvault-extra");
    if (embedded) {
        conn.execute("CREATE TRIGGER 收银员_extra AFTER INSERT ON T_收银员 BEGIN SELECT 1; END");
    } else {
        // PostgreSQL triggers call a function, so one is needed first; SQLite takes the body in
        // the trigger itself.
        conn.execute("CREATE FUNCTION extra_fn() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NEW; END'");
        conn.execute("CREATE TRIGGER 收银员_extra AFTER INSERT ON T_收银员 FOR EACH ROW EXECUTE FUNCTION extra_fn()");
    }
    patronvault::backupDatabase(conn, extra);
    patronvault::restoreDatabase(conn, good);

    // Taken after the last restore of the good backup, so it describes the state the refusals
    // below must preserve.
    const QString before = fingerprint();
    // The expected texts are regular expressions, hence the doubled backslashes. Some depend on
    // the engine, as the two notice a cut file or a foreign one in different ways.
    const struct {
        const char *name;
        QString file;
        const char *says;
    } cases[] = {
        {"hollow backup", hollow, "does not hold the whole schema of version \\d+ .* missing \\([^)]*bill_number"},
        {"extra trigger", extra, "does not hold the whole schema.*not of this system \\(.*收银员_extra"},
        {"missing file", backupFile("patronvault2000-01-01 00-00-00"), "Cannot read the backup file"},
        {"folder instead of a file", folder(), "Cannot read the backup file"},
        {"text file", text, "is not a backup of this system"},
        {"empty file", empty, "is not a backup of this system"},
        {"truncated backup", truncated, embedded ? "damaged" : "not a readable backup|could not be restored"},
        {"backup of the other engine", otherEngine, embedded ? "PostgreSQL server" : "embedded database"},
        {"database of another system", foreign, "is not a database of this system"},
        {"newer schema", newer, "this program knows versions up to"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            patronvault::restoreDatabase(conn, c.file);
            ADD_FAILURE() << "restored";
        } catch (const patronvault::BackupError &e) {
            EXPECT_TRUE(e.message().contains(QRegularExpression(c.says))) << e.message().toStdString();
        }
        // Checked after each file, so the trace names the case that did the harm.
        expectWholeAndUnchanged(before);
    }
    // After all the refusals a good backup must still restore.
    EXPECT_NO_THROW(patronvault::restoreDatabase(conn, good));
}

TEST_F(BackupRestore, FullDiskFailsBackupAndRestoreWithoutHarm)
{
    const QString good = backupFile("patronvault-good");
    patronvault::backupDatabase(conn, good);
    cashSale();
    const QString before = fingerprint();
    {
        // The limit holds until the end of the block. With at most 4096 bytes per file the backup
        // cannot be written whole and fails as on a full disk.
        const db::testing::FileSizeLimit full(4096);
        SCOPED_TRACE("backup");
        EXPECT_THROW(patronvault::backupDatabase(conn, backupFile("patronvault-full")), patronvault::BackupError);
    }
    // The part written before the failure must be gone again, leaving only the earlier backup.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"patronvault-good"});
    expectWholeAndUnchanged(before);

    if (!database->onServer()) {
        // The server writes a restored database itself; here the workstation's disk fills up.
        const db::testing::FileSizeLimit full(4096);
        SCOPED_TRACE("restore");
        EXPECT_THROW(patronvault::restoreDatabase(conn, good), patronvault::BackupError);
    }
    // With the disk full even opening may fail; once there is room again the database is whole.
    if (!conn.isOpen())
        open(conn);
    expectWholeAndUnchanged(before);
    if (!database->onServer()) {
        // A restore that broke off must not leave its working copies beside the database.
        EXPECT_EQ(QDir(dir.path()).entryList({"test.sqlite.*"}, QDir::Files), QStringList());
    }
}
