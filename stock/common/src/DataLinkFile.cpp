/*
 * Reads and writes the small text file that holds a data link's connection string. Reading limits
 * the size, decodes the bytes and walks the lines until it reaches the connection string; writing
 * builds the complete UTF-16LE content in memory and commits it through QSaveFile. Failures found
 * here are thrown by fail as std::runtime_error with a message naming the file.
 */
#include "DataLinkFile.h"
#include "settings/BoundedRead.h"
#include "settings/SettingsText.h"
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <stdexcept>

namespace stock {
namespace {

const QString kHeader = QStringLiteral("[oledb]");
const QString kComment = QStringLiteral("; Everything after this line is an OLE DB initstring");

// [[noreturn]] lets readDataLinkFile end in a call to this without a return value.
[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

} // namespace

QString readDataLinkFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        fail(QStringLiteral("数据连接文件%1不存在。").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法读取数据连接文件%1：%2").arg(path, file.errorString()));
    const std::optional<QByteArray> bytes = settings::readAtMost(file);
    if (!bytes)
        fail(QStringLiteral("文件%1不是数据连接文件：它超过了%2字节。")
                 .arg(path)
                 .arg(settings::kMaxSettingsFileSize));
    const std::optional<QString> decoded = settings::decodeSettingsText(*bytes);
    if (!decoded)
        fail(QStringLiteral("文件%1不是数据连接文件：它的UTF-16文本不完整。").arg(path));
    const QString &text = *decoded;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    bool header = false;
    bool comment = false;
    // The order is strict: header, at least one line starting with a semicolon, then the
    // connection string; blank lines may stand anywhere. Anything else breaks out to the error
    // below, so a file with "[oledb]" followed directly by "Provider=SQLite" is rejected. Lines
    // after the connection string are not looked at.
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (!header) {
            if (line.compare(kHeader, Qt::CaseInsensitive) != 0)
                break;
            header = true;
            continue;
        }
        if (line.startsWith(u';')) {
            comment = true;
            continue;
        }
        if (comment)
            return line;
        break;
    }
    fail(QStringLiteral("文件%1不是数据连接文件。").arg(path));
}

QByteArray dataLinkFileBytes(const QString &connectionString)
{
    const QString text = kHeader + QStringLiteral("\r\n") + kComment + QStringLiteral("\r\n")
                         + connectionString + QStringLiteral("\r\n");
    // The byte order mark for little-endian UTF-16; the low byte of each unit therefore goes first
    // below, whatever the host's byte order. U+5546 is written as 46 55.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

void writeDataLinkFile(const QString &path, const QString &connectionString)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入数据连接文件%1：%2").arg(path, file.errorString()));
    const QByteArray bytes = dataLinkFileBytes(connectionString);
    // The target is replaced only by a successful commit(), so a failed write leaves an existing
    // data-link file as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("无法写入数据连接文件%1：%2").arg(path, file.errorString()));
}

} // namespace stock
