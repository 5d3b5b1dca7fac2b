#pragma once
#include "money/Money.h"
#include <QString>
#include <optional>

namespace money {

// The one formatter of numeric display masks, used by grids, edit boxes,
// receipts, reports and exports alike.
//
// '0' is a digit always shown, '#' a digit shown when significant, ',' in the
// integer part groups thousands, '.' starts the decimals; text before and
// after the digits is copied ("0.00", "#.00", "#,##0.00", "¥0.00元",
// "0.00%"). The value is rounded half away from zero to the mask's decimals,
// and a value that rounds to zero shows no minus sign.
// nullopt when the mask holds no digit placeholder.
std::optional<QString> formatWithMask(Money value, const QString &mask);
// A double is first taken at its 15 significant digits, so 2.675 shows as
// "2.68" under "0.00" exactly like the Money 2.675.
std::optional<QString> formatWithMask(double value, const QString &mask);
// A variant holding a Money or a number; nullopt for anything else too.
std::optional<QString> formatWithMask(const QVariant &value, const QString &mask);

} // namespace money
