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
    // As publish(), but a target that exists is no failure: the file takes the
    // first free name of target followed by " (2)", " (3)", ...; returns it.
    QString publishUnderFreeName();
    void discard();
    // Keeps the file: the object forgets it and hands back its path.
    QString release();

private:
    // Links the content to name; false when name exists. Throws BackupError.
    bool linkTo(const QString &name);
    void finishPublishing(const QString &name);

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
