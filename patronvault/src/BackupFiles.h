#pragma once
#include <QByteArray>
#include <QString>

// File handling shared by the engines' backup and restore.
namespace patronvault::backupfiles {

// A new empty file beside target (same folder), readable and writable by its
// owner only, that did not exist before; removed when the object goes unless
// published. Throws BackupError.
class PartFile {
public:
    PartFile(const QString &target, const QString &tag);
    ~PartFile();
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    const QString &path() const { return m_path; }
    // Makes the content durable and moves it to target, which must not exist.
    void publish();
    void discard();
    // Keeps the file: the object forgets it and hands back its path.
    QString release();

private:
    QString m_target;
    QString m_path;
};

// The first bytes of a file; throws BackupError when it cannot be read.
QByteArray leadingBytes(const QString &file, int count);
bool isSqliteFile(const QByteArray &head);
bool isPgDumpArchive(const QByteArray &head);

// Flushes a written file to the disk; throws BackupError.
void syncFile(const QString &file);

} // namespace patronvault::backupfiles
