#include "settings/SettingsText.h"
#include <QStringDecoder>

namespace settings {

std::optional<QString> decodeSettingsText(const QByteArray &bytes)
{
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        const QByteArray units = bytes.mid(2);
        if (units.size() % 2 != 0)
            return std::nullopt;
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        const QString text = decoder(units);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    // UTF-8 as it comes: a stray byte (a comment in a legacy code page) is
    // replaced and does not cost the values around it.
    return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

} // namespace settings
