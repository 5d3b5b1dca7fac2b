/*
 * Does the count's arithmetic on integers in ten-thousandths, without floating point. lineAmounts
 * makes both quantities whole through wholeQuantity before it applies a price, so a typed fraction
 * never reaches an amount.
 */
#include "stock/tallybook/TallybookRules.h"
#include "patronvault/StockDecimal.h"

namespace stock::tallybook {

qint64 wholeQuantity(const QVariant &stored)
{
    const qint64 value = patronvault::decimalFromColumn(stored).value_or(0);
    const qint64 scale = patronvault::kDecimalScale;
    qint64 whole = value / scale;
    const qint64 rest = value % scale; // carries the sign of value
    const qint64 twice = 2 * (rest < 0 ? -rest : rest);
    const int direction = value < 0 ? -1 : 1;
    // Stored -25000 gives whole -2 and twice 10000, a tie on an even number, so it stays -2;
    // -35000 gives -3, which is odd, and moves to -4.
    if (twice > scale || (twice == scale && whole % 2 != 0))
        whole += direction;
    return whole * scale;
}

TLineAmounts lineAmounts(const QVariant &book, const QVariant &counted, const QVariant &cost, const QVariant &price)
{
    using patronvault::decimalMultiply;
    const qint64 b = wholeQuantity(book);
    const qint64 c = wholeQuantity(counted);
    const qint64 costPrice = patronvault::decimalFromColumn(cost).value_or(0);
    const qint64 retailPrice = patronvault::decimalFromColumn(price).value_or(0);
    return {decimalMultiply(b, costPrice, 2),      decimalMultiply(c, costPrice, 2),
            decimalMultiply(b, retailPrice, 2),    decimalMultiply(c, retailPrice, 2),
            decimalMultiply(c - b, costPrice, 2), decimalMultiply(c - b, retailPrice, 2)};
}

} // namespace stock::tallybook
