#include "settings/IniFile.h"
#include "settings/BoundedRead.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringList>

namespace settings {

namespace {

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<QString> readIniValue(const QString &path, const QString &section,
                                    const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> bytes = readAtMost(file);
    if (!bytes)
        return std::nullopt; // far too large for a settings file: not one
    QString text = QString::fromUtf8(*bytes);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);

    bool inSection = false;
    for (const QString &rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return unquoted(line.mid(equals + 1).trimmed());
    }
    return std::nullopt;
}

bool createIniFile(const QString &path, const QList<IniEntry> &entries, QFileDevice::Permissions permissions)
{
    if (QFile::exists(path))
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(permissions);
    QString text;
    QString section;
    for (const IniEntry &e : entries) {
        if (e.section != section) {
            text += (section.isEmpty() ? "" : "\n") + QStringLiteral("[%1]\n").arg(e.section);
            section = e.section;
        }
        text += e.key + u'=' + e.value + u'\n';
    }
    return file.write(text.toUtf8()) >= 0;
}

} // namespace settings
