#pragma once
#include "patronvault/StockQuantity.h"
#include "decimal/Decimal.h"
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

namespace patronvault {

// Stock decimals (quantities, package sizes, prices, costs, amounts) are
// exact decimals of precision 18 with 4 decimals, stored and passed around
// as integers counting ten-thousandths: 12.5 is 125000. Amounts rounded to
// 2 decimals keep the same scale (12.35 is 123500).
//
// The arithmetic (decimal/Decimal.h) is what the SQL functions dec_mul,
// dec_div, dec_muldiv and dec_round compute: exact 128-bit intermediates,
// one rounding, half away from zero. `places` is the number of decimals
// kept (0 to 4). Errors: std::domain_error for a zero divisor,
// std::overflow_error for a result beyond precision 18,
// std::invalid_argument for bad places.
using decimal::kDecimalLimit;
using decimal::kDecimalPlaces;
using decimal::kDecimalScale;
static_assert(kDecimalPlaces == kStockQuantityDecimals && kDecimalScale == kStockQuantityScale);

using decimal::decimalFromWhole;      // 12 -> 120000
using decimal::decimalDivide;         // a / b
using decimal::decimalMultiply;       // a x b
using decimal::decimalMultiplyDivide; // a x b / c
using decimal::decimalRound;
using decimal::decimalSumOfProductsDivide; // (a1 x b1 + ...) / c

// Text forms. decimalFromText accepts "12", "-3.5", "0.0001" (throws
// std::invalid_argument otherwise); decimalToText gives the shortest form
// ("12", "12.5"), or exactly `places` decimals after rounding ("12.50").
qint64 decimalFromText(const QString &text);
QString decimalToText(qint64 stored);
QString decimalToText(qint64 stored, int places);

// A decimal column value as the database hands it back: NULL gives no
// value, an integer gives itself; anything else (a REAL, a text) throws
// std::invalid_argument, because no stock decimal is stored that way.
std::optional<qint64> decimalFromColumn(const QVariant &value);

} // namespace patronvault
