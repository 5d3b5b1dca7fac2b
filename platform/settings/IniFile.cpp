/*
 * Reads values from INI text and creates new settings files. A read passes through the bounded
 * reader and the text decoder, then is split into a flat list of entries that lookups scan; a
 * failure on the way gives a problem text and no entries. Creating a file does not depend on
 * reading and leaves an existing file as it is.
 */
#include "settings/IniFile.h"
#include "settings/BoundedRead.h"
#include "settings/SettingsText.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringList>

namespace settings {

namespace {

QString unquoted(const QString &value)
{
    // Without the length check a lone quote would match itself as both ends and be dropped.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

IniValues IniValues::read(const QString &path)
{
    IniValues values;
    QFile file(path);
    if (!file.exists())
        return values;
    auto fail = [&](const QString &why) {
        values.m_problem = QStringLiteral("Cannot read the settings file %1: %2").arg(QDir::toNativeSeparators(path), why);
        return values;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const std::optional<QByteArray> bytes = readAtMost(file);
    // A read error ends readAtMost() early with the bytes it has so far, so the device is asked
    // before that content is accepted.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!bytes)
        return fail(QStringLiteral("it holds more than %1 bytes, far more than a settings file.").arg(kMaxSettingsFileSize));
    const std::optional<QString> decoded = decodeSettingsText(*bytes);
    if (!decoded)
        return fail(QStringLiteral("it begins as UTF-16 text but is cut short or broken."));
    const QString &text = *decoded;

    QString section;
    bool inSection = false;
    for (const QString &rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // In "[ A ]" the bracket closes at index 4, so three characters are taken and trimmed
            // to "A". With no closing bracket, -1 takes the rest of the line.
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = true;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0)
            continue;
        // Only the first '=' splits, so "k=a=b" has the value "a=b". Trimming comes before
        // unquoting, which keeps blanks inside the quotes.
        values.m_entries.append({section, line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed())});
    }
    return values;
}

std::optional<QString> IniValues::value(const QString &section, const QString &key) const
{
    // The scan runs in file order, so the first of several equal keys wins.
    for (const Entry &e : m_entries) {
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 && e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    }
    return std::nullopt;
}

std::optional<QString> readIniValue(const QString &path, const QString &section,
                                    const QString &key)
{
    return IniValues::read(path).value(section, key);
}

bool createIniFile(const QString &path, const QList<IniEntry> &entries, QFileDevice::Permissions permissions)
{
    if (QFile::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the check above, so its content
    // is not overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(permissions);
    QString text;
    QString section;
    for (const IniEntry &e : entries) {
        // A header is written when the section differs from the entry before, so entries of one
        // section must be adjacent to share one header.
        if (e.section != section) {
            text += (section.isEmpty() ? "" : "\n") + QStringLiteral("[%1]\n").arg(e.section);
            section = e.section;
        }
        text += e.key + u'=' + e.value + u'\n';
    }
    return file.write(text.toUtf8()) >= 0;
}

} // namespace settings
