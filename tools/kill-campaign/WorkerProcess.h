#pragma once
#include <QProcess>
#include <QString>

namespace killcampaign {

// The environment variable that hands the worker its connection string (with
// the server password): never the command line, which every user of the
// machine can read in the process list.
inline constexpr char kWorkerConnectionVariable[] = "KILL_CAMPAIGN_CONNECTION";

// What a killed worker is started with.
struct WorkerArguments {
    QString program;
    QString procedure;
    QString connectionString;
    QString folder;
};

// The worker program running one procedure in a loop, in a process group of
// its own so that a kill reaches the programs it starts too (pg_dump, say).
// The worker writes the ready file, holding the mean time of one call in
// microseconds, once four calls have succeeded.
class WorkerProcess {
public:
    WorkerProcess(const WorkerArguments &arguments, const QString &readyFile);
    ~WorkerProcess(); // kills the worker when it still runs
    WorkerProcess(const WorkerProcess &) = delete;
    WorkerProcess &operator=(const WorkerProcess &) = delete;

    // The mean time of one call once the worker is ready; -1 when it ended
    // or was not ready within two minutes.
    qint64 waitUntilReady();
    // SIGKILL to the worker's process group; returns when the worker is gone.
    void kill();
    // What the worker wrote to standard output and error.
    QString output();

private:
    QProcess m_process;
    QString m_ready;
};

} // namespace killcampaign
