/*
 * Reads a device in chunks until it runs dry or one byte past the limit has arrived; that extra
 * byte tells a full file from an oversized one.
 */
#include "settings/BoundedRead.h"

namespace settings {

std::optional<QByteArray> readAtMost(QIODevice &device, qint64 maxSize)
{
    QByteArray bytes;
    while (bytes.size() <= maxSize) {
        const QByteArray chunk = device.read(maxSize + 1 - bytes.size());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > maxSize)
        return std::nullopt;
    return bytes;
}

} // namespace settings
