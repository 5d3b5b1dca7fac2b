// libFuzzer target: the connection string parser on arbitrary text. What it
// reads must come back unchanged when written again with every value quoted.
#include "db/Connection.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QMap<QString, QString> values = db::Connection::parseConnectionString(text);

    QString written;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Keys are trimmed, hold neither '=' nor ';', and occur once whatever their case.
        if (it.key().isEmpty() || it.key() != it.key().trimmed() || it.key().contains(u'=')
            || it.key().contains(u';'))
            __builtin_trap();
        for (auto other = std::next(it); other != values.cend(); ++other) {
            if (other.key().compare(it.key(), Qt::CaseInsensitive) == 0)
                __builtin_trap();
        }
        QString value = it.value();
        value.replace(u'"', QStringLiteral("\"\""));
        written += it.key() + QStringLiteral("=\"") + value + QStringLiteral("\";");
    }
    if (db::Connection::parseConnectionString(written) != values)
        __builtin_trap();
    return 0;
}
