/*
 * Finds and stores the logins of server data links in an INI file under the base folder.
 * dataLinkPassword reads it through settings::IniValues, while storeDataLinkLogin edits the raw
 * lines, so that comments and other sections survive, and then replaces the file in one step. The
 * lines it writes must stay readable for IniValues, which is why values are quoted and line breaks
 * refused.
 */
#include "DataLinkCredentials.h"
#include "settings/BoundedRead.h"
#include "settings/IniFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

namespace stock {

namespace {

const QString kSection = QStringLiteral("DataLink");

[[noreturn]] void failCredentials(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

bool isSectionLine(const QString &line, QString *name = nullptr)
{
    // Blanks around the brackets and the name are ignored: "[ DataLink ]" yields DataLink. name is
    // written only when the line is a section header.
    const QString t = line.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool isKeyLine(const QString &line, const QString &key)
{
    const qsizetype eq = line.indexOf(u'=');
    // Needs some text before the equals sign and skips comment lines, so " password = x" matches
    // Password but "; Password=x" does not and is kept.
    return eq > 0 && !line.trimmed().startsWith(u';') && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

// A value as the settings reader gives it back: wrapped in quotes, which it drops.
QString keyLine(const QString &key, const QString &value)
{
    return key + QStringLiteral("=\"") + value + u'"';
}

} // namespace

QString credentialsFilePath(const QString &baseDir)
{
    return QDir(baseDir).filePath(QStringLiteral("etc/Credentials.ini"));
}

QString dataLinkPassword(const QString &baseDir, const QString &user)
{
    const settings::IniValues values = settings::IniValues::read(credentialsFilePath(baseDir));
    for (const QString &section : {kSection, QStringLiteral("Database")}) {
        const QString stored = values.value(section, QStringLiteral("UserID")).value_or(QString());
        // The user name is compared with case, and an empty user matches no section. The first
        // section that matches decides: if it has no Password, the result is empty and the next
        // section is not tried.
        if (!user.isEmpty() && stored == user)
            return values.value(section, QStringLiteral("Password")).value_or(QString());
    }
    return {};
}

void storeDataLinkLogin(const QString &baseDir, const QString &user, const QString &password)
{
    // Each value has to fit on one INI line; a break would make the rest of it a line of its own.
    if (user.contains(u'\n') || user.contains(u'\r') || password.contains(u'\n') || password.contains(u'\r'))
        failCredentials(QStringLiteral("用户名和密码不能含有换行。"));
    const QString path = credentialsFilePath(baseDir);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        failCredentials(QStringLiteral("无法创建%1所在的文件夹。").arg(path));

    QStringList lines;
    QFile current(path);
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            failCredentials(QStringLiteral("无法读取%1：%2").arg(path, current.errorString()));
        const std::optional<QByteArray> bytes = settings::readAtMost(current);
        // An oversized file is refused, not cut short, because the rewrite below would lose
        // whatever had not been read.
        if (!bytes)
            failCredentials(QStringLiteral("%1大于设置文件的上限。").arg(path));
        lines = QString::fromUtf8(*bytes).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        // Splitting text that ends in a line break leaves an empty last element; without this,
        // blank lines would pile up at the end with each store.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
    }

    // Drop the section's old login, then put the new one at the section's start.
    qsizetype sectionLine = -1;
    QString section;
    // Old logins are dropped from every section of this name, but only the first header is
    // remembered. sectionLine stays valid through the removals because they all lie below that
    // header. After a removal the index stands still, as the next line has moved into its place.
    for (qsizetype i = 0; i < lines.size();) {
        QString name;
        if (isSectionLine(lines.at(i), &name)) {
            section = name;
            if (sectionLine < 0 && name.compare(kSection, Qt::CaseInsensitive) == 0)
                sectionLine = i;
        } else if (section.compare(kSection, Qt::CaseInsensitive) == 0
                   && (isKeyLine(lines.at(i), QStringLiteral("UserID"))
                       || isKeyLine(lines.at(i), QStringLiteral("Password")))) {
            lines.removeAt(i);
            continue;
        }
        ++i;
    }
    const QStringList login = {keyLine(QStringLiteral("UserID"), user), keyLine(QStringLiteral("Password"), password)};
    if (sectionLine < 0) {
        if (!lines.isEmpty())
            lines << QString();
        lines << u'[' + kSection + u']' << login;
    } else {
        // With the header at index 3, UserID goes in at 4 and Password at 5, and the section's
        // other lines move down.
        for (qsizetype k = 0; k < login.size(); ++k)
            lines.insert(sectionLine + 1 + k, login.at(k));
    }

    // QSaveFile writes to a temporary file that commit() renames over the target, so a failed or
    // short write leaves the old credentials in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failCredentials(QStringLiteral("无法写入%1：%2").arg(path, file.errorString()));
    // Owner-only before the login is in it.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Lines are joined with a plain line feed, so a file that had CRLF line ends loses them here.
    const QByteArray bytes = (lines.join(QStringLiteral("\n")) + u'\n').toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        failCredentials(QStringLiteral("无法写入%1：%2").arg(path, file.errorString()));
}

} // namespace stock
