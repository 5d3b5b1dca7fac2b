/*
 * Reads and writes stock quantities as exact integers scaled by kStockQuantityScale, with no
 * floating point in between. Parsing is strict and throws on anything but a plain decimal number;
 * writing gives the shortest form, which parses back to the same value.
 */
#include "patronvault/StockQuantity.h"
#include <stdexcept>

namespace patronvault {

namespace {

// precision 18: at most 14 digits before the point with 4 after it
constexpr int kMaxIntegerDigits = 18 - kStockQuantityDecimals;

[[noreturn]] void reject(const QString &text)
{
    throw std::invalid_argument(
        QStringLiteral("\"%1\" is not a stock quantity (a decimal number with at most %2 decimals)")
            .arg(text)
            .arg(kStockQuantityDecimals)
            .toStdString());
}

} // namespace

// Accepts blanks around the number, a sign, and a missing whole or decimal part, as in ".5" or
// "5.", but not both. "-1.5" gives whole 1 and fraction 5, padded to 5000, so 15000 and finally
// -15000.
qint64 stockQuantityFromText(const QString &text)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+'))
        negative = s.at(i++) == u'-';
    const qsizetype digitsStart = i;

    qint64 whole = 0;
    int wholeDigits = 0;
    while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9') {
        // Leading zeros do not count towards the limit, so "0007" has one digit. Fourteen digits
        // times the scale stay below 10^18, which fits in qint64.
        if (wholeDigits > 0 || s.at(i) != u'0') {
            if (++wholeDigits > kMaxIntegerDigits)
                reject(text);
        }
        whole = whole * 10 + (s.at(i).unicode() - u'0');
        ++i;
    }
    const bool hadWhole = i > digitsStart;

    qint64 fraction = 0;
    int fractionDigits = 0;
    if (i < s.size() && s.at(i) == u'.') {
        ++i;
        while (i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9') {
            if (++fractionDigits > kStockQuantityDecimals)
                reject(text);
            fraction = fraction * 10 + (s.at(i).unicode() - u'0');
            ++i;
        }
    }
    // Leftover characters, such as a comma, an exponent or a second point, are refused here, as is
    // text without digits.
    if (i != s.size() || (!hadWhole && fractionDigits == 0))
        reject(text);
    for (int d = fractionDigits; d < kStockQuantityDecimals; ++d)
        fraction *= 10;
    const qint64 stored = whole * kStockQuantityScale + fraction;
    return negative ? -stored : stored;
}

QString stockQuantityToText(qint64 stored)
{
    const bool negative = stored < 0;
    // The magnitude in unsigned arithmetic, so that the lowest value is safe too.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(stored) : static_cast<quint64>(stored);
    const quint64 scale = static_cast<quint64>(kStockQuantityScale);
    QString result = QString::number(magnitude / scale);
    QString fraction = QStringLiteral("%1").arg(magnitude % scale, kStockQuantityDecimals, 10, QChar(u'0'));
    // For 15000 the fraction "5000" shrinks to "5", giving "1.5"; for 20000 nothing remains and
    // the point is left out.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        result += u'.' + fraction;
    return negative ? u'-' + result : result;
}

} // namespace patronvault
