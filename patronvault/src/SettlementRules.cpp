/*
 * Works out what a card discount leaves to pay and judges whether a payment settles it, comparing
 * amounts rounded to two decimals.
 */
#include "patronvault/SettlementRules.h"

namespace patronvault {

using money::Money;

int cardDiscountRate(const QVariant &allowsDiscount, const QVariant &rate)
{
    if (allowsDiscount.isNull() || allowsDiscount.toInt() != 1 || rate.isNull())
        return 100;
    return rate.toInt();
}

// Total 100 with 60 discountable at rate 80 gives 10000 - 60 * 20 = 8800, divided once at the end
// to 88.
Money discountedAmount(Money total, Money discountable, int rate)
{
    return (total.times(100) - discountable.times(100 - rate)).mulDiv(1, 100, 2);
}

PaidCheck checkPaid(Money due, Money paid, bool allowanceOn, qint64 allowanceUnits)
{
    const Money shortfall = due.rounded(2) - paid.rounded(2);
    // An overpayment makes the shortfall negative, so any allowance from zero up accepts it.
    if (allowanceOn)
        return shortfall > Money::fromWhole(allowanceUnits) ? PaidCheck::BeyondAllowance : PaidCheck::Accepted;
    return shortfall.isZero() ? PaidCheck::Accepted : PaidCheck::Mismatch;
}

bool overpaidBeyondOne(Money due, Money paid)
{
    return paid.rounded(2) - due.rounded(2) > Money::fromWhole(1);
}

} // namespace patronvault
