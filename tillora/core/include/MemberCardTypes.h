#pragma once
#include <QString>

namespace tillora {

// T_会员卡信息.状态代码. Only the card list's state buttons change it;
// recharge and quick deduction accept only Normal.
enum class TMemberCardState : int {
    Normal = 0,    // "正常卡"
    Frozen = 1,    // "冻结卡"
    Lost = 2,      // "挂失卡"
    Cancelled = 3, // "注销卡"
};

// T_会员卡分类.会员卡类型, stored as its text. Count and time-limited cards
// name a service item; count cards balance uses and are recharged by
// packages; discount and points cards cannot be recharged.
enum class TMemberCardKind {
    Unknown,     // empty or any other text
    StoredValue, // "储值卡"
    Count,       // "计次卡"
    Discount,    // "折扣卡"
    Points,      // "积分卡"
    TimeLimited, // "限时卡"
};

// The kind a stored text names (blanks around it ignored).
inline TMemberCardKind memberCardKindOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t == QStringLiteral("储值卡"))
        return TMemberCardKind::StoredValue;
    if (t == QStringLiteral("计次卡"))
        return TMemberCardKind::Count;
    if (t == QStringLiteral("折扣卡"))
        return TMemberCardKind::Discount;
    if (t == QStringLiteral("积分卡"))
        return TMemberCardKind::Points;
    if (t == QStringLiteral("限时卡"))
        return TMemberCardKind::TimeLimited;
    return TMemberCardKind::Unknown;
}

// The text stored for a kind; empty for Unknown.
inline QString memberCardKindText(TMemberCardKind kind)
{
    switch (kind) {
    case TMemberCardKind::StoredValue: return QStringLiteral("储值卡");
    case TMemberCardKind::Count: return QStringLiteral("计次卡");
    case TMemberCardKind::Discount: return QStringLiteral("折扣卡");
    case TMemberCardKind::Points: return QStringLiteral("积分卡");
    case TMemberCardKind::TimeLimited: return QStringLiteral("限时卡");
    case TMemberCardKind::Unknown: break;
    }
    return {};
}

} // namespace tillora
