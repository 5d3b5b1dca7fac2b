/*
 * Orders two values and tests a field against a wanted value. Both settle NULL first, then try
 * money, then numbers, and fall back to text. They differ for mixed types: ordering compares as
 * numbers only when both sides are numbers, while matching also accepts wanted text that parses as
 * one.
 */
#include "ValueCompare.h"
#include "money/Money.h"
#include <optional>

namespace db {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isIntegral(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

int compareNumbers(const QVariant &a, const QVariant &b)
{
    // Integers stay out of double, which cannot tell 9007199254740993 from 9007199254740992.
    if (isIntegral(a) && isIntegral(b)) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// A Money against a Money or an amount in units; nullopt when neither is money
// or the other is no amount.
std::optional<int> compareMoney(const QVariant &a, const QVariant &b)
{
    if (!money::Money::holdsMoney(a) && !money::Money::holdsMoney(b))
        return std::nullopt;
    try {
        const money::Money x = *money::Money::fromAmountVariant(a), y = *money::Money::fromAmountVariant(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull(), bNull = b.isNull();
    // NULL sorts before other values and equals NULL.
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (const std::optional<int> c = compareMoney(a, b))
        return *c;
    if (isNumber(a) && isNumber(b))
        return compareNumbers(a, b);
    // This is text order, so of the strings "9" and "10" the second sorts first.
    return a.toString().compare(b.toString());
}

bool valueMatches(const QVariant &field, const QVariant &wanted, bool caseInsensitive, bool partialKey)
{
    if (wanted.isNull())
        return field.isNull();
    if (field.isNull())
        return false;
    // Money is settled before partialKey is looked at, so it matches by whole amount, not by
    // prefix.
    if (const std::optional<int> c = compareMoney(field, wanted))
        return *c == 0;
    if (!partialKey && isNumber(field)) {
        bool ok = false;
        const double number = wanted.toDouble(&ok);
        // A wanted value that is already a number is passed on as it is, which keeps integers
        // exact; the text "10.0" becomes 10 and matches the field 10.
        if (ok)
            return compareNumbers(field, isNumber(wanted) ? wanted : QVariant(number)) == 0;
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString text = field.toString();
    const QString key = wanted.toString();
    // With partialKey a numeric field is matched as text too: the key 12 matches the field 125.
    return partialKey ? text.startsWith(key, cs) : text.compare(key, cs) == 0;
}

} // namespace db
