/*
 * Converts stock decimals between text, database columns and their stored form, a whole count of
 * ten-thousandths, leaning on the stock quantity and money code for parsing.
 */
#include "patronvault/StockDecimal.h"
#include "money/Money.h"
#include <stdexcept>

namespace patronvault {

namespace {

constexpr qint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000};

} // namespace

qint64 decimalFromText(const QString &text)
{
    return stockQuantityFromText(text);
}

QString decimalToText(qint64 stored)
{
    return stockQuantityToText(stored);
}

// Keeps trailing zeros, unlike the overload without places. Places must lie between 0 and
// kDecimalPlaces, as it picks the divisor. For 12300 at two places the whole part is 1 and the
// remainder 2300 / 100 = 23, giving "1.23".
QString decimalToText(qint64 stored, int places)
{
    const qint64 rounded = decimalRound(stored, places);
    // The sign comes from the rounded value, so a tiny negative that rounds to zero shows no
    // minus.
    const bool negative = rounded < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(rounded) : static_cast<quint64>(rounded);
    const quint64 scale = static_cast<quint64>(kDecimalScale);
    QString result = QString::number(magnitude / scale);
    if (places > 0) {
        const quint64 fraction = (magnitude % scale) / static_cast<quint64>(kPowersOfTen[kDecimalPlaces - places]);
        result += u'.' + QStringLiteral("%1").arg(fraction, places, 10, QChar(u'0'));
    }
    return negative ? u'-' + result : result;
}

std::optional<qint64> decimalFromColumn(const QVariant &value)
{
    // Stock decimals and money share the stored form: whole ten-thousandths.
    try {
        // An empty result is passed on as nullopt; a value that cannot be read throws.
        const std::optional<money::Money> stored = money::Money::fromStoredVariant(value);
        return stored ? std::optional<qint64>(stored->stored()) : std::nullopt;
    } catch (const std::exception &) {
        throw std::invalid_argument(
            QStringLiteral("\"%1\" is not a stored decimal (an integer count of ten-thousandths)")
                .arg(value.toString())
                .toStdString());
    }
}

} // namespace patronvault
