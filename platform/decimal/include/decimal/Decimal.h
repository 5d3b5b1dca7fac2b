#pragma once
#include <QList>
#include <QtGlobal>
#include <utility>

namespace decimal {

// Exact decimals of precision 18 with 4 decimals, stored and passed around
// as integers counting ten-thousandths: 12.5 is 125000. Amounts rounded to
// 2 decimals keep the same scale (12.35 is 123500).
//
// Exact 128-bit intermediates, one rounding, half away from zero. `places`
// is the number of decimals kept (0 to 4). Errors: std::domain_error for a
// zero divisor, std::overflow_error for a result beyond precision 18,
// std::invalid_argument for bad places.
inline constexpr int kDecimalPlaces = 4;
inline constexpr qint64 kDecimalScale = 10000;
inline constexpr qint64 kDecimalLimit = 999'999'999'999'999'999; // largest magnitude stored

qint64 decimalMultiply(qint64 a, qint64 b, int places = kDecimalPlaces);         // a x b
qint64 decimalDivide(qint64 a, qint64 b, int places = kDecimalPlaces);           // a / b
qint64 decimalMultiplyDivide(qint64 a, qint64 b, qint64 c, int places = kDecimalPlaces); // a x b / c
qint64 decimalRound(qint64 a, int places);
// (a1 x b1 + a2 x b2 + ...) / c for the pairs (a, b): the products summed
// exactly, one rounding (a weighted average with the weights' sum as c).
// std::overflow_error also when the exact sum leaves 128 bits.
qint64 decimalSumOfProductsDivide(const QList<std::pair<qint64, qint64>> &products, qint64 c,
                                  int places = kDecimalPlaces);
qint64 decimalFromWhole(qint64 whole); // 12 -> 120000

} // namespace decimal
