// Opening an embedded database file: only a missing or empty file or a
// database of this system is opened; any other file is refused untouched.
#include "patronvault/Database.h"
#include "patronvault/Schema.h"
#include "db/Connection.h"
#include "db/testing/ForeignFiles.h"
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db::testing;

namespace {

class OpenDatabase : public ::testing::Test {
protected:
    // The assertion stops a test before it starts when no temporary directory could be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Opens the file through patronvault::openDatabase; the failure text, or empty.
    static QString openFile(const QString &file)
    {
        // The connection is local to the call, so it is gone before the caller compares the file
        // or opens it again.
        db::Connection conn;
        conn.setConnectionString("Data Source=" + file);
        try {
            patronvault::openDatabase(conn);
        } catch (const db::DbError &e) {
            // A refusal must also leave the connection closed, or a caller could go on working
            // with the refused file.
            EXPECT_FALSE(conn.isOpen());
            return e.message();
        }
        EXPECT_TRUE(conn.isOpen());
        // Opening includes the upgrade, so success is only accepted when the file has the latest
        // schema version.
        EXPECT_EQ(patronvault::schemaVersion(conn), patronvault::latestSchemaVersion());
        return {};
    }

    // Each test gets its own directory, which is removed with its files when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(OpenDatabase, ForeignFilesAreRefusedAndLeftByteForByte)
{
    for (const ForeignFile kind : kForeignFiles) {
        SCOPED_TRACE(describe(kind));
        const QString file = path("venue.sqlite");
        writeForeignFile(file, kind);
        // The digest and the file list are taken before the attempt. The list also reveals a
        // journal or other side file that opening might leave next to an unchanged database.
        const QByteArray before = fileDigest(file);
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

        const QString error = openFile(file);
        // The message depends on the kind: a file that is no SQLite database at all is named as
        // such, any other kind is a SQLite database of another program.
        EXPECT_EQ(error, kind == ForeignFile::NotSqlite
                             ? "The file " + file + " is not a SQLite database; it was left unchanged."
                             : "The SQLite database " + file + " is not a Patronvault database; it was left unchanged.");
        EXPECT_EQ(fileDigest(file), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    }
}

TEST_F(OpenDatabase, MissingEmptyAndObjectlessFilesGetTheDatabase)
{
    struct Case {
        const char *name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*arrange)(const QString &file);
    };
    const Case cases[] = {
        {"missing", [](const QString &) {}},
        {"empty file", [](const QString &file) { QFile f(file); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }},
        {"SQLite file without objects",
         [](const QString &file) {
             {
                 // The inner block ends the life of the handle before removeDatabase is called, as
                 // Qt requires; otherwise it warns that the connection is still in use.
                 QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "objectless");
                 db.setDatabaseName(file);
                 ASSERT_TRUE(db.open());
                 QSqlQuery(db).exec("PRAGMA user_version = 7"); // writes the file's first page
                 db.close();
             }
             QSqlDatabase::removeDatabase("objectless");
             // Makes sure that the file really has content, or the case would only repeat the one
             // with the empty file.
             ASSERT_GT(QFile(file).size(), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The name of the case becomes the file name, for example empty-file.sqlite, so no case
        // finds the file of another.
        const QString file = path(QString("%1.sqlite").arg(c.name).replace(' ', '-'));
        c.arrange(file);
        EXPECT_EQ(openFile(file), "");
    }
}

TEST_F(OpenDatabase, ADatabaseOfThisSystemIsOpenedAndUpgraded)
{
    const QString file = path("venue.sqlite");
    {
        // The block closes the version 1 database before openFile() opens it a second time;
        // openFile() itself checks that the latest version was reached.
        db::Connection conn;
        conn.setConnectionString("Data Source=" + file);
        conn.open();
        patronvault::migrate(conn, 1);
    }
    EXPECT_EQ(openFile(file), "");
}

TEST_F(OpenDatabase, ADamagedDatabaseIsRefusedUnchangedAndANewOneIsItsOwnersOnly)
{
    const QString file = path("venue.sqlite");
    EXPECT_EQ(openFile(file), "");
    // Masking with the group and other bits must leave nothing, while the owner's own bits are not
    // looked at.
    EXPECT_EQ(QFile(file).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions())
        << "a database made on first start is readable by its owner only";

    damageDatabaseFile(file);
    const QByteArray before = fileDigest(file);
    const QString error = openFile(file);
    // Only the start and end of the message are compared, as the reason in the brackets is not
    // fixed here.
    EXPECT_TRUE(error.startsWith("The database " + file + " is damaged (")) << error.toStdString();
    EXPECT_TRUE(error.endsWith("); it was left unchanged. Restore it from a backup.")) << error.toStdString();
    EXPECT_EQ(fileDigest(file), before);
}
