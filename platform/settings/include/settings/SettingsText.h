#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace settings {

// The text of a settings or data-link file as Windows editors save it: UTF-16
// (little or big endian) after its byte order mark, else UTF-8 with or
// without one. nullopt when UTF-16 text is broken (cut short to an odd number
// of bytes, or bytes the decoder refuses).
std::optional<QString> decodeSettingsText(const QByteArray &bytes);

} // namespace settings
