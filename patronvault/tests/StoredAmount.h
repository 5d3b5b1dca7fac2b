#pragma once
#include "money/Money.h"
#include <QVariant>

// An amount as a money column stores it: whole ten-thousandths (68 -> 680000).
inline QVariant amount(double units)
{
    return qlonglong(money::Money::fromDouble(units).stored());
}

// A stored money column back in units, for comparisons with a tolerance-free double.
inline double units(const QVariant &stored)
{
    return money::Money::fromStoredVariant(stored).value_or(money::Money()).toDouble();
}
