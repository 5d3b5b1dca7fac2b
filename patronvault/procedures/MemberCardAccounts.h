#pragma once
#include "ProcedureParams.h"
#include "db/Connection.h"
#include <optional>

namespace patronvault::proc {

// Helpers of the member card procedures, each run inside the caller's transaction.

// A whole, positive (or, with allowZero, non-negative) amount of units; nullopt otherwise.
std::optional<Money> wholeAmount(const std::optional<Money> &amount, bool allowZero);
// The parameter as wholeAmount, read from the value as given: one with a
// fraction finer than money keeps (100.00001) is no whole amount either.
std::optional<Money> wholeAmountParam(const db::ProcCall &call, const QString &name, bool allowZero);

// Appends one row to T_会员卡充值记录明细, dated now on the open business day
// (rolled forward first), and returns nothing. 增值金额 is what was credited
// beyond the money taken (0 for a count card, whose credit counts uses).
void recordRecharge(db::Connection &conn, const QVariant &cardNo, Money credited, Money paid, Money before,
                    bool countCard, const QVariant &operatorName);

// One row of the operator log, now.
void logOperation(db::Connection &conn, const QVariant &userName, const QVariant &userId, const QString &type,
                  const QString &description);

} // namespace patronvault::proc
