/*
 * Keeps a log file of the calls that returned and compares it with the database after a kill. The
 * worker's side appends one line per call; the checking side reads the whole lines back, looks up
 * the named ones through the procedure's booked function and compares the number of unnamed ones
 * with the growth of its counted value.
 */
#include "Acknowledgements.h"
#include "KillProcedures.h"
#include "db/Connection.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace killcampaign {

namespace {

QString logOf(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("acknowledged.log"));
}

} // namespace

void recordAcknowledgement(const QString &folder, const QString &name)
{
    // The newline travels in the same write as the name, as it marks the line complete; a name
    // must not contain one itself.
    const QByteArray line = name.toUtf8() + '\n';
    const int fd = ::open(QFile::encodeName(logOf(folder)).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open the acknowledgement log: " + std::to_string(errno));
    const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    ::close(fd);
    // A short write counts as a failure too, not just the -1 of an error.
    if (written != line.size())
        throw std::runtime_error("cannot write the acknowledgement log");
}

QStringList acknowledgements(const QString &folder)
{
    QFile log(logOf(folder));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = log.readAll();
    // A line without its end was cut by a kill: the call was not yet acknowledged.
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    // The text is now empty or ends in a newline, so split leaves an empty last element to drop:
    // "A\nB\n" gives A, B and an empty one. Empty lines before it stay, as they stand for unnamed
    // calls.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    lines.removeLast();
    return lines;
}

qint64 countedCalls(const KillProcedure &procedure, KillContext &ctx)
{
    return procedure.counted.isEmpty() ? 0 : ctx.conn.scalar(procedure.counted).toLongLong();
}

QStringList unbookedAcknowledgements(const KillProcedure &procedure, KillContext &ctx, qint64 countedBefore)
{
    QStringList faults;
    qint64 unnamed = 0;
    for (const QString &name : acknowledgements(ctx.folder)) {
        if (name.isEmpty())
            ++unnamed;
        else if (!procedure.booked || !procedure.booked(ctx, name))
            faults << QStringLiteral("acknowledged %1 %2 is not in the books").arg(procedure.name, name);
    }
    const qint64 counted = countedCalls(procedure, ctx) - countedBefore;
    // Only a shortfall is a fault. A call killed after its work was stored but before it was
    // logged leaves more counted than acknowledged: 7 against 6 passes, 5 against 6 does not.
    if (counted < unnamed)
        faults << QStringLiteral("%1 calls of %2 acknowledged, %3 in the books").arg(unnamed).arg(procedure.name).arg(counted);
    return faults;
}

} // namespace killcampaign
