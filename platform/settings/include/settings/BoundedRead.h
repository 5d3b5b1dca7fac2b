#pragma once
#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace settings {

// Settings and data-link files hold a few hundred bytes; anything beyond this
// is not such a file and is never read whole.
inline constexpr qint64 kMaxSettingsFileSize = 64 * 1024;

// The rest of an open device when it holds at most maxSize more bytes; nullopt
// when it holds more (then at most maxSize + 1 bytes have been read). Throws
// nothing; a read error ends the content early.
std::optional<QByteArray> readAtMost(QIODevice &device, qint64 maxSize = kMaxSettingsFileSize);

} // namespace settings
