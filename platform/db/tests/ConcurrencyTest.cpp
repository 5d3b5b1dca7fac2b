#include "db/Connection.h"
#include "db/DbError.h"
#include "db/StoredProc.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kTransactions = 200;
const char *const kDatabaseVariable = "PLATFORMDB_WRITER_DATABASE";

// Reads the counter and writes it back one higher: a lost update shows as a
// final count below the number of transactions.
int incrementCounter(db::ProcCall &call)
{
    db::Connection &conn = call.connection();
    const int n = conn.scalar("SELECT n FROM counter WHERE id = 1").toInt();
    conn.execute("UPDATE counter SET n = ? WHERE id = 1", {n + 1});
    conn.execute("INSERT INTO writes (pid) VALUES (?)", {qint64(::getpid())});
    return 0;
}

pid_t startWriter(const QString &file)
{
    const QByteArray variable = QByteArray(kDatabaseVariable) + '=' + QFile::encodeName(file);
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(const_cast<char *>(variable.constData()));
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char filter[] = "--gtest_filter=ConcurrentWriters.ProcessesWriteOneDatabaseWithoutLostUpdates";
    char *argv[] = {exe, filter, nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    return pid;
}

int waitForExit(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The writer that runs in each child process.
static void writeCounter(const QString &file)
{
    db::ProcedureTable procs;
    procs["usp_Increment"] = {incrementCounter, {}};
    db::Connection conn;
    conn.setConnectionString("Data Source=" + file);
    conn.setProcedures(&procs);
    conn.open();

    // Start together with the other writer.
    const QString go = QFileInfo(file).dir().filePath("go");
    for (int i = 0; i < 3000 && !QFile::exists(go); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(go));

    for (int i = 0; i < kTransactions; ++i) {
        db::StoredProc proc(&conn, "usp_Increment");
        try {
            proc.execProc();
        } catch (const db::DbError &e) {
            FAIL() << "transaction " << i << ": " << e.what();
        }
    }
}

// The test starts itself twice as the writers (marked by the environment).
TEST(ConcurrentWriters, ProcessesWriteOneDatabaseWithoutLostUpdates)
{
    if (qEnvironmentVariableIsSet(kDatabaseVariable)) {
        writeCounter(QFile::decodeName(qgetenv(kDatabaseVariable)));
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("shared.sqlite");
    {
        db::Connection conn;
        conn.setConnectionString("Data Source=" + file);
        conn.open();
        conn.execute("CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)");
        conn.execute("INSERT INTO counter VALUES (1, 0)");
        conn.execute("CREATE TABLE writes (pid INTEGER NOT NULL)");
    }

    const pid_t first = startWriter(file);
    const pid_t second = startWriter(file);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    QFile go(dir.filePath("go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    EXPECT_EQ(waitForExit(first), 0);
    EXPECT_EQ(waitForExit(second), 0);

    db::Connection conn;
    conn.setConnectionString("Data Source=" + file);
    conn.open();
    EXPECT_EQ(conn.scalar("SELECT n FROM counter WHERE id = 1").toInt(), 2 * kTransactions);
    EXPECT_EQ(conn.scalar("SELECT count(DISTINCT pid) FROM writes").toInt(), 2);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM writes").toInt(), 2 * kTransactions);
}
