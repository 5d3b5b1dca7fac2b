#include "ProcedureParams.h"
#include "SaleStock.h"
#include "patronvault/DailyCycle.h"
#include "db/Connection.h"
#include "db/StoredProc.h"
#include <QSqlQuery>

namespace patronvault::proc {

namespace {

// Result codes. The quick deduction window words -1 to -3; every other code is "未知错误".
enum Result : int {
    Charged = 0,
    CardUnusable = -1,      // no such card, not in normal state, expired, or without a valid class
    CardBalanceLow = -2,    // balance (or uses left) below the charge
    PreviousDayOpen = -3,   // the previous business day has not been closed
    AmountInvalid = -4,     // not above 0, not whole cents, or @CardMoney is not @SMoney
    ServiceNotOnSale = -5,  // the service item of a count or time card is missing or not on sale
    SettlementRefused = -6, // the settlement refused the bill for another reason (@ErrStr)
};

QString reasonOf(int result)
{
    switch (result) {
    case CardUnusable: return QStringLiteral("会员卡不存在或状态无效");
    case PreviousDayOpen: return QStringLiteral("上一工作日未进行营业汇总");
    case AmountInvalid: return QStringLiteral("扣款金额无效");
    case ServiceNotOnSale: return QStringLiteral("会员卡的服务项目不存在或已停用");
    default: return {};
    }
}

// The card's kind and service item when the card exists; the settlement checks the rest.
struct CardKind {
    bool found = false;
    QString kind;
    QString service;
};

CardKind cardKindOf(db::Connection &conn, const QVariant &cardNo)
{
    QSqlQuery q = conn.query(QStringLiteral("SELECT k.会员卡类型, k.服务代码 FROM T_会员卡信息 c "
                                            "LEFT JOIN T_会员卡分类 k ON k.类别代码 = c.类别代码 "
                                            "WHERE c.会员卡编号 = ?"),
                             {cardNo});
    if (!q.next())
        return {};
    return {true, q.value(0).toString().trimmed(), q.value(1).toString()};
}

bool isCountOrTimeCard(const QString &kind)
{
    return kind == QStringLiteral("计次卡") || kind == QStringLiteral("限时卡");
}

} // namespace

// Charges a member card without a sales bill opened by hand: opens a bill of
// the open business day (usp_CreateAccount), gives it one line and settles it
// on the card alone (usp_CommitOrderDish), so the charge is recorded as every
// card payment of the sales screen is (the bill, its 会员卡 payment row, the
// card's balance, consumption and points) and the card reports find it.
//
// A count card (计次卡) or time card (限时卡) pays one use of its service: the
// line is that item at its selling price, as the sales screen would sell it,
// and @SMoney/@CardMoney (the window passes 1) only need to be above 0. Every
// other kind pays @CardMoney from 余额: the line is "会员卡快捷扣款" of that
// amount (no catalogue item, so no discount and no stock).
//
// Results, each leaving nothing written, @ErrStr naming the reason: -1 the card
// cannot pay (missing, not in normal state, expired, no class or kind); -2 the
// balance is too low; -3 the previous business day is not closed; -4 the amount
// is not above 0, not whole cents or @CardMoney differs from @SMoney; -5 the
// service item of a count or time card is not on sale; -6 the settlement
// refused for another reason. 0: charged, the bill's number in @AccountNo.
db::ProcedureDef usp_Tillora_Comsume()
{
    const QString sMoney = QStringLiteral("@SMoney");
    const QString userId = QStringLiteral("@UserID");
    const QString userName = QStringLiteral("@UserName");
    const QString cardId = QStringLiteral("@CardID");
    const QString cardMoney = QStringLiteral("@CardMoney");
    const QString errStr = QStringLiteral("@ErrStr");
    const QString accountNo = QStringLiteral("@AccountNo");
    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        call.setOut(accountNo, QString());
        auto refuse = [&](int result, const QString &reason = {}) {
            call.setOut(errStr, reason.isEmpty() ? reasonOf(result) : reason);
            call.setOut(accountNo, QString());
            return result;
        };

        std::optional<Money> amount;
        std::optional<Money> charge;
        try {
            amount = moneyParam(call, sMoney);
            charge = moneyParam(call, cardMoney);
        } catch (const db::DbError &) {
            return refuse(AmountInvalid);
        }
        if (!amount || !charge || *amount != *charge || amount->isNegative() || amount->isZero() || amount->rounded(2) != *amount)
            return refuse(AmountInvalid);

        const QVariant card = textParam(call, cardId, 6);
        const CardKind kind = cardKindOf(conn, card);
        if (!kind.found)
            return refuse(CardUnusable);
        const bool servicePaid = isCountOrTimeCard(kind.kind);
        if (servicePaid
            && !conn.scalar(QStringLiteral("SELECT 1 FROM T_菜品库 WHERE 菜品代码 = ? AND 启用状态 = 1"), {kind.service})
                    .isValid())
            return refuse(ServiceNotOnSale);

        db::StoredProc open(&conn, QStringLiteral("usp_CreateAccount"));
        open.setParam(userName, call.in(userName));
        open.setParam(userId, call.in(userId));
        open.execProc();
        if (open.returnValue() != 0)
            return refuse(PreviousDayOpen);
        const QString bill = open.param(accountNo).toString();

        if (servicePaid) {
            db::StoredProc line(&conn, QStringLiteral("usp_OrderDish"));
            line.setParam(QStringLiteral("@AccountNo"), bill);
            line.setParam(QStringLiteral("@MenuID"), kind.service);
            line.setParam(QStringLiteral("@OrderCount"), 1);
            line.execProc();
        } else {
            conn.execute(QStringLiteral("INSERT INTO T_消费明细库 (帐单号, 菜品代码, 菜品名称, 单价, 数量, 金额, 取消单否) "
                                        "VALUES (?, '', '会员卡快捷扣款', ?, 1, ?, 0)"),
                         {bill, amount->toVariant(), amount->toVariant()});
        }
        const Money total = moneyColumn(conn.scalar(
            QStringLiteral("SELECT COALESCE(SUM(金额), 0) FROM T_消费明细库 WHERE 帐单号 = ? AND 取消单否 = 0"), {bill}));

        db::StoredProc settle(&conn, QStringLiteral("usp_CommitOrderDish"));
        settle.setParam(QStringLiteral("@AccountNo"), bill);
        settle.setParam(sMoney, total.toVariant());
        settle.setParam(userId, call.in(userId));
        settle.setParam(userName, call.in(userName));
        for (const char *flag : {"@Cash", "@Free", "@DKQ", "@BankCard"})
            settle.setParam(QString::fromLatin1(flag), QStringLiteral("0"));
        settle.setParam(QStringLiteral("@Card"), QStringLiteral("1"));
        settle.setParam(cardId, card);
        // A count or time card pays the whole amount due by one use; the settlement takes no amount from it.
        settle.setParam(cardMoney, (servicePaid ? total : *amount).toVariant());
        settle.execProc();
        const int settled = settle.returnValue();
        if (settled == CardUnusable || settled == CardBalanceLow)
            return refuse(settled, settle.param(errStr).toString());
        if (settled != 0)
            return refuse(SettlementRefused, settle.param(errStr).toString());

        call.setOut(accountNo, bill);
        call.setOut(errStr, QString());
        return int(Charged);
    };
    // The calls inside run in this transaction: it takes their locks.
    return {fn,
            {sMoney, userId, userName, cardId, cardMoney, errStr, accountNo},
            {QString::fromLatin1(kBillNumberLock), QString::fromLatin1(kSaleStockLock)}};
}

} // namespace patronvault::proc
