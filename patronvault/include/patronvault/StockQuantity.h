#pragma once
#include <QString>
#include <QtGlobal>

namespace patronvault {

// Stock quantities (SR_Store.KuCunShu) are exact decimals stored as integers
// counting ten-thousandths: "12.5" is stored as 125000.
inline constexpr int kStockQuantityDecimals = 4;
inline constexpr qint64 kStockQuantityScale = 10000;

// Parses a decimal text ("12", "-3.5", "+0.0001", " 7 ") into the stored
// integer. Throws std::invalid_argument for anything else: no digits, more
// than 4 decimals, exponents, separators, or a value beyond 18 digits.
qint64 stockQuantityFromText(const QString &text);

// The stored integer as decimal text without trailing zeros: "12", "12.5", "-0.0001".
QString stockQuantityToText(qint64 stored);

} // namespace patronvault
