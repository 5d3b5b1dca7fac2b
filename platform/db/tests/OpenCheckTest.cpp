// Connection::open with a check of the embedded database file: the check sees
// what the file holds before anything writes to it, and a refusal leaves the
// file as it was.
#include "TempDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/SqliteFile.h"
#include "db/testing/ForeignFiles.h"
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

using db::SqliteFileContents;
using db::testing::fileDigest;

namespace {

// Runs statements on the SQLite file through a connection of Qt's own, closed afterwards.
void writeWithQt(const QString &file, const QStringList &statements)
{
    // Qt keeps its connections in one registry by name; a fresh name cannot replace a connection
    // that is in use elsewhere.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends the life of the query and the database handle before
        // removeDatabase(), which Qt requires to come after both are gone.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// One table and two other objects, the view and the index. An INTEGER PRIMARY KEY gets no index of
// its own in SQLite, so the expected count of other objects is 2.
const QStringList kNotes = {"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)",
                            "CREATE VIEW note_bodies AS SELECT body FROM notes",
                            "CREATE INDEX notes_body ON notes (body)",
                            "INSERT INTO notes (body) VALUES ('kept as it is')"};

class OpenCheck : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString file() const { return dir.filePath("venue.sqlite"); }
    // Sorted by name, so that two listings can be compared directly.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    // Opens the file with check; the connection is closed again at the end.
    void openWith(const db::EmbeddedFileCheck &check)
    {
        // The connection is local, so it no longer holds the file when the next case removes it.
        db::Connection conn;
        conn.setConnectionString("Data Source=" + file());
        conn.open(check);
        EXPECT_TRUE(conn.isOpen());
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(OpenCheck, SeesWhatTheFileHoldsBeforeAnythingWritesToIt)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> arrange;
        SqliteFileContents::Kind kind;
        QStringList tables;
        int otherObjects;
    };
    // A missing and an empty file must be told apart, although SQLite would start a new database
    // from either. In the WAL case the writer has closed the file before the check looks at it.
    const Case cases[] = {
        {"missing file", [](const QString &) {}, SqliteFileContents::Kind::Missing, {}, 0},
        {"empty file", [](const QString &f) { QFile(f).open(QIODevice::WriteOnly); }, SqliteFileContents::Kind::Empty, {}, 0},
        {"database", [](const QString &f) { writeWithQt(f, kNotes); }, SqliteFileContents::Kind::Database, {"notes"}, 2},
        {"database in WAL mode",
         [](const QString &f) { writeWithQt(f, QStringList{"PRAGMA journal_mode = WAL"} + kNotes); },
         SqliteFileContents::Kind::Database, {"notes"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        c.arrange(file());
        const QByteArray before = fileDigest(file());
        int calls = 0;
        // The digest is compared inside the check because open() may write to the file once the
        // check has returned.
        openWith([&](const QString &checked, const SqliteFileContents &contents) {
            ++calls;
            EXPECT_EQ(checked, file());
            EXPECT_EQ(contents.kind, c.kind);
            EXPECT_EQ(contents.tables, c.tables);
            EXPECT_EQ(contents.otherObjects, c.otherObjects);
            EXPECT_EQ(fileDigest(file()), before);
        });
        // Without this count the test would also pass if the check were never called, since the
        // expectations above stand inside it.
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(OpenCheck, ARefusalPassesOnAndLeavesTheFileAsItWas)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> arrange;
        QStringList sideFiles; // beside the file, kept as they are
    };
    const Case cases[] = {
        {"no SQLite file", [](const QString &f) { db::testing::writeForeignFile(f, db::testing::ForeignFile::NotSqlite); }, {}},
        {"database", [](const QString &f) { writeWithQt(f, kNotes); }, {}},
        {"database in WAL mode",
         [](const QString &f) { writeWithQt(f, QStringList{"PRAGMA journal_mode = WAL"} + kNotes); }, {}},
        {"database with a journal beside it",
         [](const QString &f) {
             // The journal is an empty file; what matters is that a refused open leaves it in
             // place with its content unchanged.
             writeWithQt(f, kNotes);
             QFile journal(f + "-journal");
             journal.open(QIODevice::WriteOnly);
         },
         {"-journal"}},
        {"database with the log of a writer that ended without closing it",
         [](const QString &f) {
             // The log of an open writer, copied as a crash leaves it.
             const QString source = f + ".source";
             // The copies are taken while this writer is still open: closing the last connection
             // to a WAL database normally moves the log into the main file and deletes it, and
             // there would be no log left to test.
             QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
             db.setDatabaseName(source);
             ASSERT_TRUE(db.open());
             QSqlQuery query(db);
             for (const QString &statement : QStringList{"PRAGMA journal_mode = WAL"} + kNotes)
                 ASSERT_TRUE(query.exec(statement));
             ASSERT_TRUE(QFile::copy(source, f));
             ASSERT_TRUE(QFile::copy(source + "-wal", f + "-wal"));
             ASSERT_TRUE(QFile::copy(source + "-shm", f + "-shm"));
             query.finish();
             db.close();
             // The handle is still in scope here, so it is emptied by hand before the connection's
             // name is removed.
             db = QSqlDatabase();
             QSqlDatabase::removeDatabase("writer");
             // The source files go away again, which leaves only the copies in the directory.
             for (const char *suffix : {"", "-wal", "-shm"})
                 QFile::remove(source + suffix);
         },
         {"-wal"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the whole directory, since a log or journal left by an earlier case would be
        // taken as belonging to the new file.
        for (const QString &name : files())
            QFile::remove(dir.filePath(name));
        c.arrange(file());
        // The empty suffix stands for the database file itself; the side files of the case follow
        // in a fixed order, so the lists before and after can be compared item by item.
        QStringList digests;
        for (const QString &suffix : QStringList{""} + c.sideFiles)
            digests << fileDigest(file() + suffix).toHex();
        // An empty digest is taken as a file that is not there; two missing files would otherwise
        // compare as equal and prove nothing.
        ASSERT_FALSE(digests.contains(QByteArray().toHex())) << "every file is there";
        const QStringList filesBefore = files();

        db::Connection conn;
        conn.setConnectionString("Data Source=" + file());
        try {
            // The check refuses by throwing; the error has to reach the caller of open() with its
            // message unchanged, and the connection has to stay closed.
            conn.open([](const QString &, const SqliteFileContents &) { throw db::DbError("refused"); });
            ADD_FAILURE() << "opened";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.message(), "refused");
        }
        EXPECT_FALSE(conn.isOpen());
        QStringList digestsAfter;
        for (const QString &suffix : QStringList{""} + c.sideFiles)
            digestsAfter << fileDigest(file() + suffix).toHex();
        EXPECT_EQ(digestsAfter, digests);
        // Only cases without side files must show the same listing, so a refused open may not
        // leave a new log or journal there. With side files just the named ones are compared,
        // which leaves the copied -shm file out.
        if (c.sideFiles.isEmpty()) {
            EXPECT_EQ(files(), filesBefore);
        }
    }
}

// On either engine: only an embedded file is shown to the check.
class OpenCheckEngines : public TempDatabaseTest {};

TEST_F(OpenCheckEngines, OnlyAnEmbeddedFileIsShownToTheCheck)
{
    // Made through the fixture's connection, so the second one can find it only if it opens the
    // same database.
    conn.execute("CREATE TABLE made_here (id INTEGER PRIMARY KEY)");
    db::Connection other;
    other.setBaseDir(dir.path());
    other.setConnectionString(database->connectionString());
    int calls = 0;
    other.open([&](const QString &file, const SqliteFileContents &contents) {
        ++calls;
        EXPECT_EQ(file, conn.databaseFile());
        EXPECT_EQ(contents.kind, SqliteFileContents::Kind::Database);
        EXPECT_TRUE(contents.tables.contains("made_here"));
    });
    EXPECT_TRUE(other.isOpen());
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM made_here").toInt(), 0);
    // On a server the check is not called and its expectations do not run; there the test rests on
    // the open connection and the query above.
    EXPECT_EQ(calls, embedded() ? 1 : 0);
}
