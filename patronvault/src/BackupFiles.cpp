/*
 * Creates, publishes and inspects backup files so that a finished name never stands for partial
 * content. The content is written to a uniquely named file in the target's folder, flushed,
 * hard-linked to the final name, and then loses its temporary name. An empty m_path means that the
 * object owns no file any more, which is the state after discarding, publishing or releasing.
 */
#include "BackupFiles.h"
#include "patronvault/Backup.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace patronvault::backupfiles {

namespace {

// Backups of one second: more than this many are no operator's doing.
constexpr int kMaxCopies = 1000;

// Reads errno, so it must run before another system call can overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Syncing the folder makes the new directory entry itself survive a power loss; syncing the file
// covers only its content.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the rename itself is done; a folder that cannot be opened is no failure of it
    ::fsync(fd);
    ::close(fd);
}

} // namespace

PartFile::PartFile(const QString &target, const QString &tag) : m_target(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(m_target);
    if (!info.dir().exists())
        throw BackupError(QStringLiteral("The folder %1 does not exist.").arg(info.absolutePath()));
    // With the tag part, /b/x becomes /b/x.part- and 12 random hex digits; staying in one folder
    // also keeps link() on one file system.
    m_path = info.absoluteFilePath() + QStringLiteral(".%1-%2").arg(tag, QUuid::createUuid().toString(QUuid::Id128).left(12));
    // O_EXCL fails on an existing file instead of opening it, and 0600 keeps others out.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        const QString why = systemError();
        m_path.clear();
        throw BackupError(QStringLiteral("Cannot create a file in %1: %2").arg(info.absolutePath(), why));
    }
    ::close(fd);
}

PartFile::~PartFile()
{
    discard();
}

void PartFile::discard()
{
    // The empty path makes a second call harmless, as when the destructor follows publish().
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}

QString PartFile::release()
{
    QString path = m_path;
    m_path.clear();
    return path;
}

void PartFile::publish()
{
    // Flushed before linking, or a crash could leave the final name on incomplete content.
    syncFile(m_path);
    if (!linkTo(m_target))
        throw BackupError(
            QStringLiteral("Cannot create %1: %2").arg(m_target, QString::fromLocal8Bit(std::strerror(EEXIST))));
    finishPublishing(m_target);
}

QString PartFile::publishUnderFreeName()
{
    syncFile(m_path);
    QString name = m_target;
    // Tries the plain name, then (2) to (1000): 1000 names in all before it gives up.
    for (int copy = 2; !linkTo(name); ++copy) {
        if (copy > kMaxCopies)
            throw BackupError(
                QStringLiteral("Cannot create %1: %2 files of that name exist.").arg(m_target).arg(kMaxCopies));
        name = m_target + QStringLiteral(" (%1)").arg(copy);
    }
    finishPublishing(name);
    return name;
}

bool PartFile::linkTo(const QString &name)
{
    // link() never replaces an existing file, unlike rename().
    if (::link(QFile::encodeName(m_path).constData(), QFile::encodeName(name).constData()) == 0)
        return true;
    // Only a taken name is an ordinary answer that lets the caller try another; other errors
    // throw.
    if (errno == EEXIST)
        return false;
    throw BackupError(QStringLiteral("Cannot create %1: %2").arg(name, systemError()));
}

void PartFile::finishPublishing(const QString &name)
{
    // Removes just the temporary name; the content lives on under the new link.
    discard();
    syncFolder(QFileInfo(name).absolutePath());
}

QByteArray leadingBytes(const QString &file, int count)
{
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Cannot read the backup file %1.").arg(file));
    return f.read(count);
}

bool isSqliteFile(const QByteArray &head)
{
    // The explicit length keeps the zero byte that ends the signature in the comparison.
    return head.startsWith(QByteArray("SQLite format 3\0", 16));
}

bool isPgDumpArchive(const QByteArray &head)
{
    return head.startsWith("PGDMP");
}

void syncFile(const QString &file)
{
    // A read-only descriptor is enough: fsync() flushes the file's data whichever process wrote
    // it.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved before close(), which may change errno.
        const QString why = systemError();
        if (fd >= 0)
            ::close(fd);
        throw BackupError(QStringLiteral("Cannot write %1 to the disk: %2").arg(file, why));
    }
    ::close(fd);
}

} // namespace patronvault::backupfiles
