#pragma once
#include "money/Money.h"
#include "money/NumberMask.h"
#include <QString>

namespace tillora {

// An amount as the sales screen's total boxes show it ("0.00"): "130.00".
inline QString moneyText(money::Money value)
{
    return *money::formatWithMask(value, QStringLiteral("0.00"));
}

} // namespace tillora
