/*
 * Turns typed text into checked numbers for card accounts and holds the limits on class codes and
 * payments. The parsers trim the text, accept plain digits only and answer nullopt for the rest,
 * so callers must test the result before using it.
 */
#include "CardAccountRules.h"
#include "../sales/MemberCardKinds.h"

namespace tillora {

std::optional<QString> NextCardClassCode(int highest)
{
    // Codes have two digits: 4 gives "05", 98 gives "99", and 99 has no successor.
    if (highest + 1 > 99)
        return std::nullopt;
    return QStringLiteral("%1").arg(highest + 1, 2, 10, QChar('0'));
}

namespace {

// 1 to maxLength plain digits, no sign, no blanks.
bool plainDigits(const QString &digits, qsizetype maxLength)
{
    if (digits.isEmpty() || digits.size() > maxLength)
        return false;
    for (const QChar c : digits) {
        if (c < QChar('0') || c > QChar('9'))
            return false;
    }
    return true;
}

// A whole number from low to high written in plain digits; nullopt otherwise.
std::optional<int> wholeNumberIn(const QString &text, int low, int high)
{
    const QString digits = text.trimmed();
    // Nine digits are at most 999999999, which fits a 32-bit int, so toInt cannot overflow.
    if (!plainDigits(digits, 9))
        return std::nullopt;
    const int value = digits.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<money::Money> WholeAmountOf(const QString &text)
{
    const QString digits = text.trimmed();
    // Twelve digits fit a 64-bit integer with room to spare.
    if (!plainDigits(digits, 12))
        return std::nullopt;
    return money::Money::fromWhole(digits.toLongLong());
}

std::optional<int> ValidDaysOf(const QString &text)
{
    return wholeNumberIn(text, 1, 999999999);
}

std::optional<int> DiscountRateOf(const QString &text)
{
    return wholeNumberIn(text, 1, 100);
}

// The limit holds for stored value cards only; equal amounts pass.
bool PaidAboveCredited(const QString &kind, money::Money credited, money::Money paid)
{
    return isStoredValueCard(kind) && paid > credited;
}

} // namespace tillora
