#pragma once
#include "money/Money.h"
#include <QVariant>

namespace patronvault {

// The money rules of settling a sales bill, shared by the sales screen (which
// checks before it asks) and usp_CommitOrderDish (the database's own guard).

// The rate a member card discounts by: its 折扣率 when 启用允许打折 is 1; 100
// (no discount) when discounts are off or the rate is NULL.
int cardDiscountRate(const QVariant &allowsDiscount, const QVariant &rate);

// The amount due: total − discountable × (100 − rate) ÷ 100, rounded once to
// cents, half away from zero.
money::Money discountedAmount(money::Money total, money::Money discountable, int rate);

enum class PaidCheck {
    Accepted,
    BeyondAllowance, // "实收与应收差额超过抹零范围!!!"
    Mismatch,        // "实收金额与应收金额不符!!!"
};

// What was paid against the amount due, both taken to the cent. With the
// rounding-off allowance on, a shortfall of up to allowanceUnits whole units
// passes and so does any overpayment; with it off, paid must equal due.
PaidCheck checkPaid(money::Money due, money::Money paid, bool allowanceOn, qint64 allowanceUnits);

// An overpayment of more than 1, which the cashier confirms.
bool overpaidBeyondOne(money::Money due, money::Money paid);

} // namespace patronvault
