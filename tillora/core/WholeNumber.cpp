/*
 * Parses text as a decimal int, either returning nothing on failure or throwing a message that
 * names the setting.
 */
#include "WholeNumber.h"
#include <stdexcept>

namespace tillora {

std::optional<int> ParseWholeNumber(const QString &text)
{
    bool ok = false;
    // Accepts " 12 " as 12; empty text, "1.5" and values beyond int fail.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int WholeOptionValue(const QString &label, const QString &text)
{
    if (const std::optional<int> value = ParseWholeNumber(text))
        return *value;
    throw std::runtime_error(QStringLiteral("经营参数“%1”的值“%2”不是整数，请系统管理员在“经营参数”中改正！")
                                 .arg(label, text)
                                 .toStdString());
}

} // namespace tillora
