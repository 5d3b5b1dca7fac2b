#pragma once
#include <QString>

namespace tillora {

// The member card kinds (会员卡类型) the sales screen treats apart.
inline bool isCountOrTimeCard(const QString &kind)
{
    return kind == QStringLiteral("计次卡") || kind == QStringLiteral("限时卡");
}

// Discount and points cards pay nothing themselves: another tender must pay.
inline bool isDiscountOrPointsCard(const QString &kind)
{
    return kind == QStringLiteral("折扣卡") || kind == QStringLiteral("积分卡");
}

inline bool isStoredValueCard(const QString &kind)
{
    return kind == QStringLiteral("储值卡");
}

} // namespace tillora
