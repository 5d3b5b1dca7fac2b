/*
 * Starts a worker program, waits for the file by which it reports ready, and kills it together
 * with its children. The ready file's path goes to the worker as its last argument and is polled
 * here until it can be read.
 */
#include "WorkerProcess.h"
#include <QFile>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace killcampaign {

WorkerProcess::WorkerProcess(const WorkerArguments &arguments, const QString &readyFile) : m_ready(readyFile)
{
    // A file left by an earlier worker would make this one look ready at once.
    QFile::remove(m_ready);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kWorkerConnectionVariable), arguments.connectionString);
    m_process.setProcessEnvironment(env);
    m_process.setProgram(arguments.program);
    m_process.setArguments({QStringLiteral("kill"), arguments.procedure, arguments.folder, m_ready});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before the program starts, and makes the group's id equal to the worker's
    // pid, which kill() relies on.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start();
}

WorkerProcess::~WorkerProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

qint64 WorkerProcess::waitUntilReady()
{
    if (!m_process.waitForStarted(30000))
        return -1;
    for (int i = 0; i < 120000 && m_process.state() == QProcess::Running; ++i) {
        QFile ready(m_ready);
        if (ready.open(QIODevice::ReadOnly))
            return ready.readAll().trimmed().toLongLong();
        // Serves as the one-millisecond pause, 120000 of them at most, and lets QProcess notice
        // that the worker has ended.
        m_process.waitForFinished(1);
    }
    return -1;
}

void WorkerProcess::kill()
{
    const qint64 pid = m_process.processId();
    // The pid is 0 when nothing runs, and signalling group 0 would kill the campaign itself.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    m_process.waitForFinished(30000);
}

QString WorkerProcess::output()
{
    m_process.waitForFinished(1000);
    return QString::fromUtf8(m_process.readAll()).trimmed();
}

} // namespace killcampaign
