#include "DataLinkFile.h"
#include "settings/BoundedRead.h"
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <stdexcept>

namespace stock {
namespace {

const QString kHeader = QStringLiteral("[oledb]");
const QString kComment = QStringLiteral("; Everything after this line is an OLE DB initstring");

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// The file's text: UTF-16 with either byte order mark, or UTF-8 (with or without one).
QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::ConvertInvalidToNull);
        return decoder(bytes.mid(2));
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInvalidToNull);
    return decoder(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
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
    const QString text = decode(*bytes);
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    bool header = false;
    bool comment = false;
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
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("无法写入数据连接文件%1：%2").arg(path, file.errorString()));
}

} // namespace stock
