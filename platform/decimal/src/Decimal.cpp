#include "decimal/Decimal.h"
#include <stdexcept>

namespace decimal {

namespace {

using Wide = __int128;

constexpr qint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000};

void checkPlaces(int places)
{
    if (places < 0 || places > kDecimalPlaces)
        throw std::invalid_argument("decimal places must lie between 0 and 4");
}

// n / d rounded half away from zero; d is not 0.
Wide roundedQuotient(Wide n, Wide d)
{
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0)
        r = -r;
    const Wide absD = d < 0 ? -d : d;
    if (2 * r >= absD)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// A quotient counted in units of 10^-places, back in ten-thousandths.
qint64 toStored(Wide units, int places)
{
    const Wide stored = units * kPowersOfTen[kDecimalPlaces - places];
    if (stored > kDecimalLimit || stored < -kDecimalLimit)
        throw std::overflow_error("Arithmetic overflow error converting expression to data type numeric.");
    return static_cast<qint64>(stored);
}

void checkDivisor(qint64 d)
{
    if (d == 0)
        throw std::domain_error("Divide by zero error encountered.");
}

} // namespace

qint64 decimalMultiply(qint64 a, qint64 b, int places)
{
    checkPlaces(places);
    // a*b counts 10^-8 units; 10^-places units are 10^(8-places) of them.
    const Wide unit = Wide(kDecimalScale) * kPowersOfTen[kDecimalPlaces - places];
    return toStored(roundedQuotient(Wide(a) * b, unit), places);
}

qint64 decimalDivide(qint64 a, qint64 b, int places)
{
    checkPlaces(places);
    checkDivisor(b);
    // a/b is the value itself; in 10^-places units: a * 10^places / b.
    return toStored(roundedQuotient(Wide(a) * kPowersOfTen[places], b), places);
}

qint64 decimalMultiplyDivide(qint64 a, qint64 b, qint64 c, int places)
{
    checkPlaces(places);
    checkDivisor(c);
    // value = a*b / (c * 10^4); in 10^-places units: a*b / (c * 10^(4-places)).
    return toStored(roundedQuotient(Wide(a) * b, Wide(c) * kPowersOfTen[kDecimalPlaces - places]), places);
}

qint64 decimalRound(qint64 a, int places)
{
    checkPlaces(places);
    return toStored(roundedQuotient(a, kPowersOfTen[kDecimalPlaces - places]), places);
}

qint64 decimalSumOfProductsDivide(const QList<std::pair<qint64, qint64>> &products, qint64 c, int places)
{
    checkPlaces(places);
    checkDivisor(c);
    Wide sum = 0;
    for (const auto &[a, b] : products) {
        if (__builtin_add_overflow(sum, Wide(a) * b, &sum))
            throw std::overflow_error("Arithmetic overflow error converting expression to data type numeric.");
    }
    // As decimalMultiplyDivide, over the exact sum of the products.
    return toStored(roundedQuotient(sum, Wide(c) * kPowersOfTen[kDecimalPlaces - places]), places);
}

qint64 decimalFromWhole(qint64 whole)
{
    return toStored(Wide(whole), 0);
}

} // namespace decimal
