#pragma once
#include "MemberCardTypes.h"

namespace tillora {

// The member card kinds (会员卡类型) the sales screen treats apart.
inline bool isCountOrTimeCard(const QString &kind)
{
    const TMemberCardKind k = memberCardKindOf(kind);
    return k == TMemberCardKind::Count || k == TMemberCardKind::TimeLimited;
}

// Discount and points cards pay nothing themselves: another tender must pay.
inline bool isDiscountOrPointsCard(const QString &kind)
{
    const TMemberCardKind k = memberCardKindOf(kind);
    return k == TMemberCardKind::Discount || k == TMemberCardKind::Points;
}

inline bool isStoredValueCard(const QString &kind)
{
    return memberCardKindOf(kind) == TMemberCardKind::StoredValue;
}

} // namespace tillora
