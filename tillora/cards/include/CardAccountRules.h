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

// A card class's 有效天数 as typed: a whole number of days from 1 on (a new
// card of 0 days would expire on the day it is issued); nullopt otherwise.
std::optional<int> ValidDaysOf(const QString &text);

// A card class's 折扣率 as typed: whole percent from 1 to 100 (100 = no
// discount; 0 would give every discountable line away); nullopt otherwise.
std::optional<int> DiscountRateOf(const QString &text);

// A stored-value card ("储值卡") may not take more money than it is credited.
bool PaidAboveCredited(const QString &kind, money::Money credited, money::Money paid);

} // namespace tillora
