#pragma once
#include <QFileDevice>
#include <QList>
#include <QString>
#include <optional>

namespace settings {

// One value of a Windows-style settings file: sections and keys match without
// regard to case, blanks around keys and values are dropped, a value wrapped
// in matching quotes loses them, and everything else (backslashes, commas,
// semicolons) is kept as written. Lines starting with ';' are comments.
// nullopt when the file cannot be read, is larger than kMaxSettingsFileSize
// (BoundedRead.h) or holds no such key.
std::optional<QString> readIniValue(const QString &path, const QString &section,
                                    const QString &key);

// A settings file read once for several values; value() answers as
// readIniValue() would for the file as it was read. The file is UTF-8 or
// UTF-16 (SettingsText.h).
class IniValues {
public:
    static IniValues read(const QString &path);
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Why the file could not be read (it exists but cannot be opened or read,
    // is larger than kMaxSettingsFileSize, or holds broken UTF-16); it then
    // holds no values. Empty when it was read or does not exist.
    QString problem() const { return m_problem; }

private:
    QString m_problem;
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    QList<Entry> m_entries; // in file order
};

// Writes a new settings file holding the given values (section, key, value)
// with the given permissions set before anything is written. Does nothing when
// the file exists; false when it cannot be created.
struct IniEntry {
    QString section;
    QString key;
    QString value;
};
bool createIniFile(const QString &path, const QList<IniEntry> &entries, QFileDevice::Permissions permissions);

} // namespace settings
