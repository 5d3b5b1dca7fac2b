#pragma once
#include "patronvault/BusinessDay.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Procedure.h"
#include "money/Money.h"
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace patronvault::proc {

using money::Money;

// A money parameter as the caller passed it (Money, number or text); nullopt
// when left out or NULL. Throws DbError when it is no amount.
inline std::optional<Money> moneyParam(const db::ProcCall &call, const QString &name)
{
    try {
        return Money::fromAmountVariant(call.in(name));
    } catch (const std::exception &) {
        throw db::DbError(QStringLiteral("参数%1不是有效的金额。").arg(name));
    }
}

// A money column as a query hands it back; NULL counts as 0.
inline Money moneyColumn(const QVariant &value)
{
    try {
        return Money::fromStoredVariant(value).value_or(Money());
    } catch (const std::exception &) {
        throw db::DbError(QStringLiteral("金额列中存放的“%1”不是以万分之一为单位的整数。")
                              .arg(value.toString()));
    }
}

// A text parameter as a procedure declared it: cut to its declared width,
// NULL when the caller left it out.
inline QVariant textParam(const db::ProcCall &call, const QString &name, int width)
{
    if (!call.has(name) || call.in(name).isNull())
        return QVariant();
    return call.text(name).left(width);
}

// The database server's current local date and time as the database stores it.
inline QString nowText(db::Connection &conn)
{
    return databaseNowText(conn);
}

} // namespace patronvault::proc
