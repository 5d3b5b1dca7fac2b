#include "print/DisplayMask.h"
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace print {
namespace {

struct NumberMask {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

bool isMaskChar(QChar c)
{
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// Splits "¥#,##0.00元" into literal prefix, digit pattern and literal suffix.
bool parseNumberMask(const QString &mask, NumberMask &out)
{
    qsizetype start = 0;
    while (start < mask.size() && !isMaskChar(mask[start]))
        ++start;
    qsizetype end = start;
    while (end < mask.size() && isMaskChar(mask[end]))
        ++end;
    const QString pattern = mask.mid(start, end - start);
    if (!pattern.contains(u'0') && !pattern.contains(u'#'))
        return false;
    out.prefix = mask.left(start);
    out.suffix = mask.mid(end);
    const qsizetype dot = pattern.indexOf(u'.');
    const QString integer = dot < 0 ? pattern : pattern.left(dot);
    const QString decimals = dot < 0 ? QString() : pattern.mid(dot + 1);
    out.grouping = integer.contains(u',');
    out.minIntegerDigits = int(integer.count(u'0'));
    out.minDecimals = int(decimals.count(u'0'));
    out.maxDecimals = int(decimals.count(u'0') + decimals.count(u'#'));
    return true;
}

// |value| rounded half away from zero to `decimals` places, as decimal digits:
// the value is first taken to 15 significant digits, so 2.675 rounds to 2.68.
QString roundedDigits(double magnitude, int decimals, int &integerDigits)
{
    const QString sci = QString::asprintf("%.14e", magnitude); // d.dddddddddddddde+XX
    QString digits = sci.left(1) + sci.mid(2, 14);
    const int exponent = sci.mid(sci.indexOf(u'e') + 1).toInt();
    integerDigits = exponent + 1;
    int keep = integerDigits + decimals;
    if (keep < 0) {
        integerDigits = 0;
        return QString(decimals, u'0');
    }
    bool roundUp = keep < digits.size() && digits[keep] >= u'5';
    digits = keep < digits.size() ? digits.left(keep) : digits.leftJustified(keep, u'0');
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(u'1');
            ++integerDigits;
        }
    }
    if (integerDigits < 0) { // 0.00x: leading zeros of the decimals
        digits.prepend(QString(-integerDigits, u'0'));
        integerDigits = 0;
    }
    return digits;
}

QString formatNumber(double value, const NumberMask &mask)
{
    int integerDigits = 0;
    const QString digits = roundedDigits(std::fabs(value), mask.maxDecimals, integerDigits);
    QString integer = digits.left(integerDigits);
    QString decimals = digits.mid(integerDigits);
    while (integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer.size() < mask.minIntegerDigits)
        integer = integer.rightJustified(mask.minIntegerDigits, u'0');
    while (decimals.size() > mask.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (mask.grouping) {
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, u',');
    }
    QString number = integer;
    if (!decimals.isEmpty())
        number += u'.' + decimals;
    if (number.isEmpty())
        number = QStringLiteral("0");
    const bool zero = !number.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (value < 0 && !zero)
        number.prepend(u'-');
    return mask.prefix + number + mask.suffix;
}

QString plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

} // namespace

QString formatValue(const QVariant &value, const QString &mask)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (mask.isEmpty())
        return plainText(value);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(mask);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(mask);
    case QMetaType::QTime:
        return value.toTime().toString(mask);
    default:
        break;
    }
    NumberMask number;
    bool isNumber = false;
    const double v = value.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(v) || !parseNumberMask(mask, number))
        return plainText(value);
    return formatNumber(v, number);
}

} // namespace print
