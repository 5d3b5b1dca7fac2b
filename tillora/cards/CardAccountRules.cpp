#include "CardAccountRules.h"
#include "../sales/MemberCardKinds.h"

namespace tillora {

std::optional<QString> NextCardClassCode(int highest)
{
    if (highest + 1 > 99)
        return std::nullopt;
    return QStringLiteral("%1").arg(highest + 1, 2, 10, QChar('0'));
}

std::optional<money::Money> WholeAmountOf(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 12)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QChar('0') || c > QChar('9'))
            return std::nullopt;
    }
    return money::Money::fromWhole(digits.toLongLong());
}

bool PaidAboveCredited(const QString &kind, money::Money credited, money::Money paid)
{
    return isStoredValueCard(kind) && paid > credited;
}

} // namespace tillora
