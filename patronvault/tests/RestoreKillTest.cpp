#include "BackupDatabase.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

const char *const kRestoreDatabase = "PATRONVAULT_RESTORE_DATABASE";
const char *const kRestoreFile = "PATRONVAULT_RESTORE_FILE";
const char *const kReadyFile = "PATRONVAULT_RESTORE_READY";
// More runs than the default: tools/restore-kill-loop.sh sets it.
const char *const kRuns = "PATRONVAULT_RESTORE_KILL_RUNS";

// This test program, running only this test as a restoring child, in a
// process group of its own so that a kill reaches the tools it started too.
std::unique_ptr<QProcess> startRestorer(const QString &connectionString, const QString &file, const QString &ready)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRestoreDatabase, connectionString);
    env.insert(kRestoreFile, file);
    env.insert(kReadyFile, ready);
    child->setProcessEnvironment(env);
    child->setProgram(QFileInfo("/proc/self/exe").canonicalFilePath());
    child->setArguments({"--gtest_filter=RestoreKill.KilledRestoreNeverLeavesABrokenOrIncompleteDatabase"});
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->setChildProcessModifier([] { ::setpgid(0, 0); });
    child->start();
    EXPECT_TRUE(child->waitForStarted());
    return child;
}

} // namespace

class RestoreKill : public BackupTest {
protected:
    void SetUp() override
    {
        // The restoring child works on the parent's database only.
        if (!qEnvironmentVariableIsSet(kRestoreDatabase))
            BackupTest::SetUp();
    }

    void TearDown() override
    {
        if (!qEnvironmentVariableIsSet(kRestoreDatabase))
            BackupTest::TearDown();
    }
};

TEST_F(RestoreKill, KilledRestoreNeverLeavesABrokenOrIncompleteDatabase)
{
    if (qEnvironmentVariableIsSet(kRestoreDatabase)) {
        dir.remove(); // the child is killed: it leaves nothing behind
        db::Connection live;
        live.setConnectionString(qEnvironmentVariable(kRestoreDatabase));
        live.open();
        QFile(qEnvironmentVariable(kReadyFile)).open(QIODevice::WriteOnly);
        patronvault::restoreDatabase(live, qEnvironmentVariable(kRestoreFile));
        return;
    }
    const int runs = qMax(20, qEnvironmentVariableIntValue(kRuns));

    // Two states of the venue, each committed and backed up.
    for (int i = 0; i < 3; ++i)
        cashSale();
    const QString first = fingerprint();
    const QString firstFile = backupFile("patronvault-first");
    patronvault::backupDatabase(conn, firstFile);
    for (int i = 0; i < 3; ++i)
        cashSale();
    conn.execute("UPDATE T_会员卡信息 SET 余额 = 余额 + 10000");
    const QString second = fingerprint();
    const QString secondFile = backupFile("patronvault-second");
    patronvault::backupDatabase(conn, secondFile);

    // How long one whole restore takes here: the kills fall within it.
    QElapsedTimer timer;
    timer.start();
    patronvault::restoreDatabase(conn, firstFile);
    const qint64 restoreMs = qMax<qint64>(timer.elapsed() * 6 / 5, 5);
    QString current = fingerprint();
    ASSERT_EQ(current, first);
    conn.close(); // a server restore waits for every other connection to go

    int restored = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const QString ready = dir.filePath(QString("ready-%1").arg(run));
        auto child = startRestorer(connectionString(), current == first ? secondFile : firstFile, ready);
        for (int i = 0; i < 30000 && !QFile::exists(ready) && child->state() == QProcess::Running; ++i)
            QThread::usleep(200);
        QThread::usleep(QRandomGenerator::global()->bounded(quint64(restoreMs) * 1000));
        ::kill(-pid_t(child->processId()), SIGKILL);
        child->waitForFinished(30000);

        open(conn);
        EXPECT_TRUE(integrityOk());
        const QString was = current;
        current = fingerprint();
        if (current != was)
            ++restored;
        EXPECT_TRUE(current == first || current == second) << current.toStdString();
        EXPECT_NO_THROW(patronvault::prepareDatabase(conn));
        conn.close();
        if (HasFailure())
            break;
    }
    open(conn);
    std::printf("%d of %d killed restores had completed\n", restored, runs);
}
