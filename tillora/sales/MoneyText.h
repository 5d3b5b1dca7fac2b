#pragma once
#include "money/Money.h"
#include "money/NumberMask.h"
#include <QString>

namespace tillora {

// The display mask of amounts on screen, two decimals; grids take it as their column format.
inline const QString kMoneyMask = QStringLiteral("0.00");

// An amount as the sales screen's total boxes show it: "130.00".
inline QString moneyText(money::Money value)
{
    return *money::formatWithMask(value, kMoneyMask);
}

} // namespace tillora
