/*
 * Validates the amounts given to the member card procedures and writes their two kinds of trace,
 * the recharge record and the operator log. The functions start no transaction themselves, so
 * their rows stand or fall with the caller's work. Times come from the database's clock.
 */
#include "MemberCardAccounts.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/DailyCycle.h"
#include <QRegularExpression>
#include <cmath>

namespace patronvault::proc {

std::optional<Money> wholeAmount(const std::optional<Money> &amount, bool allowZero)
{
    // Money is stored in fractions of a unit: at 10000 per unit, 100.5 is 1005000 and leaves 5000,
    // so it is refused.
    if (!amount || amount->stored() % Money::kScale != 0 || amount->isNegative() || (!allowZero && amount->isZero()))
        return std::nullopt;
    return amount;
}

std::optional<Money> wholeAmountParam(const db::ProcCall &call, const QString &name, bool allowZero)
{
    // The raw value is kept beside the converted one, since 100.00001 can turn into exactly 100 as
    // Money and would then pass.
    const QVariant value = call.in(name);
    const std::optional<Money> amount = wholeAmount(moneyParam(call, name), allowZero);
    if (!amount)
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::trunc(value.toDouble()) == value.toDouble() ? amount : std::nullopt;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Digits after the point: zeros only.
        const QString text = value.toString().trimmed();
        const qsizetype point = text.indexOf(u'.');
        static const QRegularExpression zeros(QStringLiteral("^0*$"));
        // "100.00" leaves "00" and passes; "100.00001" leaves "00001" and is refused.
        return point < 0 || zeros.match(text.mid(point + 1)).hasMatch() ? amount : std::nullopt;
    }
    default:
        return amount;
    }
}

void recordRecharge(db::Connection &conn, const QVariant &cardNo, Money credited, Money paid, Money before,
                    bool countCard, const QVariant &operatorName)
{
    // Read once, so that the row's time and its business day come from the same moment.
    const QDateTime now = databaseNow(conn);
    const QString day = rollWorkDateForward(conn, businessDateOf(now));
    // Crediting 120 for 100 paid records a bonus of 20; crediting 100 for 100 records 0.
    const Money bonus = !countCard && credited > paid ? credited - paid : Money();
    conn.execute(QStringLiteral("INSERT INTO T_会员卡充值记录明细 (会员卡编号, 日期, 充值金额, 增值金额, 存前金额, "
                                "存后金额, 实收金额, 操作员姓名, 查询日期) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {cardNo, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), credited.stored(), bonus.stored(),
                  before.stored(), (before + credited).stored(), paid.stored(), operatorName, day});
}

void logOperation(db::Connection &conn, const QVariant &userName, const QVariant &userId, const QString &type,
                  const QString &description)
{
    conn.execute(QStringLiteral("INSERT INTO operator_log (logged_at, user_name, user_id, oper_type, oper_desc) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {nowText(conn), userName, userId, type.left(20), description.left(254)});
}

} // namespace patronvault::proc
