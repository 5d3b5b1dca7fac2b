/*
 * Turns a value into text under a display mask, working on decimal digits and not on binary
 * fractions. parseMask() splits the mask into literal text and digit counts, while each
 * formatWithMask() overload brings its value to a sign, a digit string and the position of the
 * point. apply() then rounds through roundTo() and lays the digits out. Because Money and double
 * share that last stage, rounding and layout follow the same rules for both.
 */
#include "money/NumberMask.h"
#include "ScientificDigits.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace money {

namespace {

struct Mask {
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
std::optional<Mask> parseMask(const QString &text)
{
    // Only the first unbroken run of mask characters is the pattern. Whatever follows it is copied
    // as suffix, even further '0' or '#' characters.
    qsizetype start = 0;
    while (start < text.size() && !isMaskChar(text[start]))
        ++start;
    qsizetype end = start;
    while (end < text.size() && isMaskChar(text[end]))
        ++end;
    const QString pattern = text.mid(start, end - start);
    // A date mask such as "yyyy-MM-dd" leaves an empty pattern and is turned away here, as is a
    // run of only points or commas.
    if (!pattern.contains(u'0') && !pattern.contains(u'#'))
        return std::nullopt;
    Mask mask;
    mask.prefix = text.left(start);
    mask.suffix = text.mid(end);
    const qsizetype dot = pattern.indexOf(u'.');
    const QString integer = dot < 0 ? pattern : pattern.left(dot);
    const QString decimals = dot < 0 ? QString() : pattern.mid(dot + 1);
    mask.grouping = integer.contains(u',');
    // For "#,##0.00" this gives at least one integer digit, two fixed decimals and grouping; for
    // "0.0#" at least one decimal and at most two. Where the comma stands does not matter, as
    // groups are of three digits.
    mask.minIntegerDigits = int(integer.count(u'0'));
    mask.minDecimals = int(decimals.count(u'0'));
    mask.maxDecimals = int(decimals.count(u'0') + decimals.count(u'#'));
    return mask;
}

// An exact decimal magnitude: its digits, integerDigits of them before the point.
struct Digits {
    bool negative = false;
    QString digits;
    int integerDigits = 0;
};

// Rounds half away from zero to `decimals` places; the result holds exactly
// integerDigits + decimals digits (integerDigits >= 0).
Digits roundTo(Digits d, int decimals)
{
    if (d.integerDigits < 0) { // 0.00x: leading zeros of the decimals
        d.digits.prepend(QString(-d.integerDigits, u'0'));
        d.integerDigits = 0;
    }
    const int keep = d.integerDigits + decimals;
    // Has to be read before the next line cuts the digit off.
    const bool roundUp = keep < d.digits.size() && d.digits[keep] >= u'5';
    d.digits = keep < d.digits.size() ? d.digits.left(keep) : d.digits.leftJustified(keep, u'0');
    if (roundUp) {
        // The carry runs left through the nines. 99999.995 at two decimals keeps 9999999, turns it
        // into zeros, then gains a leading 1 and a sixth integer digit: 100000.00. With nothing
        // kept, as for 0.5 at no decimals, the loop is skipped and the result is 1.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (d.digits[i] == u'9') {
                d.digits[i] = u'0';
            } else {
                d.digits[i] = QChar(d.digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            d.digits.prepend(u'1');
            ++d.integerDigits;
        }
    }
    return d;
}

QString apply(const Digits &value, const Mask &mask)
{
    const Digits d = roundTo(value, mask.maxDecimals);
    QString integer = d.digits.left(d.integerDigits);
    QString decimals = d.digits.mid(d.integerDigits);
    // All leading zeros go first and the mask's minimum is put back after, so 0.125 shows as
    // "0.13" under "0.00" but ".13" under "#.00", and 7 as "007" under "000".
    while (integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer.size() < mask.minIntegerDigits)
        integer = integer.rightJustified(mask.minIntegerDigits, u'0');
    while (decimals.size() > mask.minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (mask.grouping) {
        // Counts from the right and inserts from there, so positions still to come do not shift:
        // 1234567 becomes 1234,567 and then 1,234,567.
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, u',');
    }
    QString number = integer;
    if (!decimals.isEmpty())
        number += u'.' + decimals;
    // Reached when a mask without '0', such as "#", meets a zero value.
    if (number.isEmpty())
        number = QStringLiteral("0");
    // Tested on the rounded digits, so -0.004 under "0.00" loses its minus. The sign goes next to
    // the number, after the prefix.
    const bool zero = std::all_of(d.digits.cbegin(), d.digits.cend(), [](QChar c) { return c == u'0'; });
    if (d.negative && !zero)
        number.prepend(u'-');
    return mask.prefix + number + mask.suffix;
}

} // namespace

std::optional<QString> formatWithMask(Money value, const QString &maskText)
{
    const std::optional<Mask> mask = parseMask(maskText);
    if (!mask)
        return std::nullopt;
    // Four places always yield a point, so the search below finds one; the example becomes the
    // digits 123450 with two before the point.
    const QString text = value.toString(Money::kPlaces); // "-12.3450"
    Digits d;
    d.negative = text.startsWith(u'-');
    const QString magnitude = d.negative ? text.mid(1) : text;
    const qsizetype point = magnitude.indexOf(u'.');
    d.digits = magnitude.left(point) + magnitude.mid(point + 1);
    d.integerDigits = int(point);
    return apply(d, *mask);
}

std::optional<QString> formatWithMask(double value, const QString &maskText)
{
    const std::optional<Mask> mask = parseMask(maskText);
    if (!mask || !std::isfinite(value))
        return std::nullopt;
    const internal::ScientificDigits s = internal::scientificDigits(value);
    return apply({value < 0, s.digits, s.integerDigits}, *mask);
}

std::optional<QString> formatWithMask(const QVariant &value, const QString &mask)
{
    if (value.isNull())
        return std::nullopt;
    if (Money::holdsMoney(value))
        return formatWithMask(value.value<Money>(), mask);
    // Whatever QVariant can convert counts as a number, numeric text included, and is then limited
    // to a double's 15 digits.
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber ? formatWithMask(number, mask) : std::nullopt;
}

} // namespace money
