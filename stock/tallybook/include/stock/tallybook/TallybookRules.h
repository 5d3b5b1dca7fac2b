#pragma once
#include <QVariant>
#include <QtGlobal>

// The stock-take window's arithmetic on stored decimals (ten-thousandths).
namespace stock::tallybook {

// A quantity as the window computes with it: rounded to a whole number,
// halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). NULL is 0.
// Throws std::invalid_argument for a value that is no stored decimal.
qint64 wholeQuantity(const QVariant &stored);

// The amounts of one line, each rounded to 2 decimals (half away from zero).
struct TLineAmounts {
    qint64 bookCost = 0;      // ZhangMianCBJE
    qint64 countedCost = 0;   // ShiJiCBJE
    qint64 bookRetail = 0;    // ZhangMianLSJE
    qint64 countedRetail = 0; // ShiJiLSJE
    qint64 costGain = 0;      // ChengBenYKJE (negative: loss)
    qint64 retailGain = 0;    // LingShouYKJE
};

// From the book and counted quantities (taken whole) and the prices as stored.
// Throws std::overflow_error beyond precision 18.
TLineAmounts lineAmounts(const QVariant &book, const QVariant &counted, const QVariant &cost, const QVariant &price);

} // namespace stock::tallybook
