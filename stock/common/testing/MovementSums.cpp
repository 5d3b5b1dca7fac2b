/*
 * Totals a detail list per goods: detailSums walks the rows once, reads the figures through
 * decimalAt and lets MovementSums::add accumulate them under the row's ShangPinBM.
 */
#include "stock/testing/MovementSums.h"
#include "db/Dataset.h"

namespace stock::testing {

using money::Money;

void MovementSums::add(Money movedQuantity, Money unitCost, Money unitPrice)
{
    quantity += movedQuantity;
    // Each product is rounded before it joins the sum: 12.5 at 6.1234 adds 76.54, not 76.5425.
    // Rounding only the total could differ by cents.
    cost += movedQuantity.mulDiv(unitCost.stored(), Money::kScale, 2);
    retail += movedQuantity.mulDiv(unitPrice.stored(), Money::kScale, 2);
}

Money decimalAt(const db::Dataset &data, int row, const QString &field)
{
    return Money::fromStoredVariant(data.valueAt(row, field)).value_or(Money());
}

QMap<QString, MovementSums> detailSums(const db::Dataset &lines)
{
    QMap<QString, MovementSums> sums;
    for (int row = 0; row < lines.recordCount(); ++row)
        sums[lines.valueAt(row, QStringLiteral("ShangPinBM")).toString()].add(
            decimalAt(lines, row, QStringLiteral("ShuLiang")), decimalAt(lines, row, QStringLiteral("CBDJ")),
            decimalAt(lines, row, QStringLiteral("LingShouDJ")));
    return sums;
}

} // namespace stock::testing
