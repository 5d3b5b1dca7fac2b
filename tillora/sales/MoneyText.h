#pragma once
#include <QString>
#include <cmath>

// Front desk amounts are floating point shown with two decimals. Rounding to
// the cent (half away from zero, with a little slack for binary fractions
// such as 1.005) keeps what a box shows and what is read back from it equal.
inline double roundToCents(double value)
{
    const double slack = value >= 0 ? 1e-7 : -1e-7;
    const double cents = std::round(value * 100 + slack) / 100;
    return cents == 0 ? 0.0 : cents; // no "-0.00"
}

// An amount as the sales screen's total boxes show it: "130.00".
inline QString moneyText(double value)
{
    return QString::number(roundToCents(value), 'f', 2);
}
