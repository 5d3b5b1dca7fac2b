#pragma once
#include "money/Money.h"
#include <QString>
#include <optional>

namespace tillora {

// Rules of the card classes and recharges, as plain functions.

// The code Add proposes after the highest class code: two digits ("01" .. "99");
// nullopt when the codes are used up (highest 99).
std::optional<QString> NextCardClassCode(int highest);

// A recharge box's text as a whole amount; nullopt when it is no whole number
// (blank, letters, decimals, a sign). Leading and trailing blanks are ignored.
std::optional<money::Money> WholeAmountOf(const QString &text);

// A stored-value card ("储值卡") may not take more money than it is credited.
bool PaidAboveCredited(const QString &kind, money::Money credited, money::Money paid);

} // namespace tillora
