#include "BusinessParameters.h"
#include "OpenBillLock.h"
#include "ProcedureParams.h"
#include "SaleStock.h"
#include "patronvault/DemoData.h"
#include "patronvault/SettlementRules.h"
#include "patronvault/StockDecimal.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace patronvault::proc {

namespace {

// Result codes. The sales screen words -1 to -4; every other code is "未知错误".
enum Result : int {
    Settled = 0,
    CardUnusable = -1,   // no such card, not in normal state, expired, or without a valid class
    CardBalanceLow = -2, // balance (or uses left) below what the card is to pay
    NoStockRow = -3,     // a goods item without stock in the front desk's warehouse
    StockLow = -4,       // a goods item with less stock than the bill's quantity
    BillNotOpen = -5,    // no such bill, or it is settled or void
    BillMismatch = -6,   // the bill has no lines, or its total is not @SMoney
    CardServiceWrong = -7, // a count or time card pays only its one service, once
    TendersInvalid = -8, // no tender, a free bill with other tenders, a negative or unreadable amount
    BeyondAllowance = -9, // paid falls short of the amount due by more than the rounding-off allowance
    PaidMismatch = -10,   // paid differs from the amount due while no allowance is set
};

QString reasonOf(int result)
{
    switch (result) {
    case CardUnusable: return QStringLiteral("会员卡不存在或状态无效");
    case CardBalanceLow: return QStringLiteral("会员卡余额不足");
    case NoStockRow: return QStringLiteral("商品在仓库中没有库存");
    case StockLow: return QStringLiteral("商品库存不足");
    case BillNotOpen: return QStringLiteral("帐单不存在或已结算");
    case BillMismatch: return QStringLiteral("帐单没有消费明细或应收金额不符");
    case CardServiceWrong: return QStringLiteral("计次卡或限时卡只能支付其服务项目一次");
    case TendersInvalid: return QStringLiteral("付款方式或付款金额无效");
    case BeyondAllowance: return QStringLiteral("实收与应收差额超过抹零范围");
    case PaidMismatch: return QStringLiteral("实收金额与应收金额不符");
    default: return {};
    }
}

bool isCountOrTimeCard(const QString &kind)
{
    return kind == QStringLiteral("计次卡") || kind == QStringLiteral("限时卡");
}

struct Line {
    QString code;
    QString name;
    QString unit;
    Money price;
    qint64 quantity = 0;
    Money amount;
    bool discountable = false;
    bool goods = false;
};

QList<Line> billLines(db::Connection &conn, const QVariant &bill)
{
    QList<Line> lines;
    conn.forEachRow(QStringLiteral("SELECT l.菜品代码, l.菜品名称, l.单位, l.单价, l.数量, l.金额, "
                                   "COALESCE(m.启用允许打折, 0), COALESCE(c.菜类统计代码, '') "
                                   "FROM T_消费明细库 l "
                                   "LEFT JOIN T_菜品库 m ON m.菜品代码 = l.菜品代码 "
                                   "LEFT JOIN T_菜类库 c ON c.菜类代码 = l.菜类代码 "
                                   "WHERE l.帐单号 = ? AND l.取消单否 = 0 ORDER BY l.ID"),
                    {bill}, [&](const QSqlQuery &q) {
                        lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                      moneyColumn(q.value(3)), q.value(4).toLongLong(), moneyColumn(q.value(5)),
                                      q.value(6).toInt() == 1, q.value(7).toString() == QStringLiteral("02")});
                    });
    return lines;
}

struct Card {
    QString number;
    QString kind;
    QString service;
    Money balance;
    int rate = 100; // the discount the card gives (100 when it gives none)
};

// The card when it can pay: it exists, is in normal state (0), has not
// expired and its class names a kind.
std::optional<Card> usableCard(db::Connection &conn, const QVariant &number)
{
    const QString today = databaseNow(conn).date().toString(QStringLiteral("yyyy-MM-dd"));
    const QVariantList q = conn.firstRow(QStringLiteral("SELECT c.余额, c.状态代码, c.截止日期, c.折扣率, c.启用允许打折, "
                                                        "k.会员卡类型, k.服务代码, k.类别代码 "
                                                        "FROM T_会员卡信息 c LEFT JOIN T_会员卡分类 k ON k.类别代码 = c.类别代码 "
                                                        "WHERE c.会员卡编号 = ?"),
                                         {number});
    if (q.isEmpty())
        return std::nullopt;
    const QString kind = q[5].toString().trimmed();
    if (q[1].isNull() || q[1].toInt() != 0 || q[2].isNull() || q[2].toString() < today || q[7].isNull()
        || kind.isEmpty())
        return std::nullopt;
    Card card;
    card.number = number.toString();
    card.balance = moneyColumn(q[0]);
    card.kind = kind;
    card.service = q[6].toString();
    card.rate = cardDiscountRate(q[4], q[3]);
    return card;
}

// What settling a bill does to the card: the balance goes down by balanceDown
// (one use of a count card), which needs at least `required` left (NULL: no
// balance needed); consumption and points grow.
struct CardCharge {
    Money balanceDown;
    QVariant required;
    Money consumption;
    qint64 points = 0;
};

CardCharge chargeOf(db::Connection &conn, const Card &card, bool servicePaid, Money cardAmount, Money received)
{
    CardCharge c;
    if (card.kind == QStringLiteral("计次卡")) {
        c.balanceDown = Money::fromWhole(1);
        c.required = c.balanceDown.toVariant();
    } else if (!servicePaid) {
        c.balanceDown = cardAmount;
        c.required = cardAmount.toVariant();
    }
    c.consumption = servicePaid ? Money::fromWhole(1) : received;
    const qint64 perPoint = businessParameters(conn).consumptionPerPoint;
    if (!servicePaid && perPoint > 0)
        c.points = received.stored() / Money::fromWhole(perPoint).stored();
    return c;
}

struct Tender {
    QString word;     // 付款方式名称
    const char *flag; // its parameters
    const char *amount;
};

// The tenders in the order of the settlement's flags.
const Tender kTenders[] = {
    {QStringLiteral("现金"), "@Cash", "@CashMoney"},
    {QStringLiteral("会员卡"), "@Card", "@CardMoney"},
    {QStringLiteral("免单"), "@Free", nullptr},
    {QStringLiteral("抵扣券"), "@DKQ", "@DKQMoney"},
    {QStringLiteral("信用卡"), "@BankCard", "@BankMoney"},
};

struct Payment {
    QString word;
    Money amount; // to the cent
};

} // namespace

// Settles an open bill of the sales screen in one transaction.
//
// Only lines not cancelled (取消单否 = 0) count. Checks, in order, each ending
// the call with its result and nothing written: the bill is open (-5); it has
// lines and their total is @SMoney (-6); the tenders are valid (-8); with
// @Card "1" the card @CardID can pay (-1), a count or time card pays exactly
// one line of its service of quantity 1 (-7); unless the bill is free or paid
// by a count or time card, the tenders cover the amount due: with the
// rounding-off allowance of T_经营参数 on, a shortfall of at most
// 实收与应收差额限制金额 whole units (-9), else exactly (-10); the balance
// covers the charge (-2); with stock in use (启用仓库) every goods item has
// stock in warehouse "00001" (-3 no stock row, -4 too little).
//
// Amounts are exact (whole ten-thousandths). The discount is the card's 折扣率
// when its 启用允许打折 is set (a NULL rate gives none), on the lines whose item
// allows it: due = total - discountable × (100 - rate) ÷ 100, rounded once to
// cents. The card pays by kind: a count card (计次卡) one use of 余额, a time
// card (限时卡) by being valid; either pays the whole amount due and the other
// tenders are not taken (the screen fills the cash box without any money
// being handed over). Every other kind pays @CardMoney from 余额. The card's
// 累计消费金额 grows by the amount received (count and time cards: by one use)
// and its 积分 by one point per whole 消费多少取得一积分 received (none for
// count and time cards, none while the parameter is not above 0). Neither an
// overdraft (最大透支金额) nor a daily limit (当日消费限制) applies: a balance
// never goes below 0.
//
// Written: one T_帐单付款方式明细 row per tender used with its word (现金,
// 会员卡, 免单, 抵扣券, 信用卡), 付款金额, the amount due in 应收金额 and the
// card number in 备注 of the card row; a free bill's 免单 row carries the
// amount waived. With stock in use the goods leave warehouse "00001" with
// their account book rows. The bill row gets the settling cashier, 结算时间,
// 折扣率 and 实收折扣率 (the rate applied), 折扣金额, 应收金额 (the total),
// 实际消费金额 (the amount due), 实收金额 (the sum of the tenders; 0 for a free
// bill), 付款方式 (the words of the tenders used, joined by "、"), 会员卡编号
// (only with @Card "1") and 帐单状态代码 1. @ErrStr tells why a call was
// refused. Returns 0 when settled.
db::ProcedureDef usp_CommitOrderDish()
{
    const QString accountNo = QStringLiteral("@AccountNo");
    const QString sMoney = QStringLiteral("@SMoney");
    const QString userId = QStringLiteral("@UserID");
    const QString userName = QStringLiteral("@UserName");
    const QString cardId = QStringLiteral("@CardID");
    const QString errStr = QStringLiteral("@ErrStr");
    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        auto refuse = [&](int result) {
            call.setOut(errStr, reasonOf(result));
            return result;
        };
        auto flag = [&](const char *name) { return textParam(call, QString::fromLatin1(name), 1).toString() == "1"; };

        const QVariant bill = textParam(call, accountNo, 15);
        // Locked before its lines are read: a line added meanwhile is in them or refused.
        if (!lockOpenBill(conn, bill))
            return refuse(BillNotOpen);

        const QList<Line> lines = billLines(conn, bill);
        Money total;
        Money discountable;
        for (const Line &l : lines) {
            total += l.amount;
            if (l.discountable)
                discountable += l.amount;
        }
        const std::optional<Money> billTotal = moneyParam(call, sMoney);
        if (lines.isEmpty() || !billTotal || billTotal->rounded(2) != total.rounded(2))
            return refuse(BillMismatch);

        // Tenders as the screen ticked them.
        QList<Payment> payments;
        for (const Tender &t : kTenders) {
            if (!flag(t.flag))
                continue;
            std::optional<Money> amount = Money();
            if (t.amount) {
                try {
                    amount = moneyParam(call, QString::fromLatin1(t.amount));
                } catch (const db::DbError &) {
                    return refuse(TendersInvalid);
                }
            }
            if (!amount || amount->isNegative())
                return refuse(TendersInvalid);
            payments.append({t.word, amount->rounded(2)});
        }
        const bool freeBill = flag("@Free");
        if (payments.isEmpty() || (freeBill && payments.size() > 1))
            return refuse(TendersInvalid);

        std::optional<Card> card;
        if (flag("@Card")) {
            card = usableCard(conn, textParam(call, cardId, 6));
            if (!card)
                return refuse(CardUnusable);
        }
        const bool servicePaid = card && isCountOrTimeCard(card->kind);
        if (servicePaid
            && (lines.size() != 1 || lines.first().quantity != 1 || lines.first().code != card->service))
            return refuse(CardServiceWrong);

        const int rate = card ? card->rate : 100;
        const Money due = discountedAmount(total, discountable, rate);
        if (!freeBill && !servicePaid) {
            Money paid;
            for (const Payment &p : payments)
                paid += p.amount;
            const BusinessParameters parameters = businessParameters(conn);
            switch (checkPaid(due, paid, parameters.allowanceOn, parameters.allowanceUnits)) {
            case PaidCheck::BeyondAllowance: return refuse(BeyondAllowance);
            case PaidCheck::Mismatch: return refuse(PaidMismatch);
            case PaidCheck::Accepted: break;
            }
        }
        if (servicePaid)
            payments = {{QStringLiteral("会员卡"), due}};
        if (freeBill)
            payments.first().amount = due;
        Money cardCharge;
        for (const Payment &p : payments) {
            if (p.word == QStringLiteral("会员卡"))
                cardCharge = p.amount;
        }
        const bool countCard = card && card->kind == QStringLiteral("计次卡");
        if (card && !servicePaid && card->balance < cardCharge)
            return refuse(CardBalanceLow);
        if (countCard && card->balance < Money::fromWhole(1))
            return refuse(CardBalanceLow);

        const bool stockInUse = businessParameters(conn).stockInUse;
        QList<SoldGoods> goods;
        for (qsizetype i = 0; stockInUse && i < lines.size(); ++i) {
            const Line &l = lines.at(i);
            if (l.goods)
                goods.append({int(i + 1), l.code, l.name, l.unit, l.quantity * kDecimalScale, l.price.stored()});
        }
        switch (checkSaleStock(conn, kFrontDeskWarehouse, goods)) {
        case StockCheck::NoStockRow: return refuse(NoStockRow);
        case StockCheck::TooLow: return refuse(StockLow);
        case StockCheck::Enough: break;
        }

        Money received;
        QStringList words;
        for (const Payment &p : payments) {
            words << p.word;
            if (!freeBill)
                received += p.amount;
        }
        const QString now = nowText(conn);
        // A refusal from here on rolls back what the call wrote (StoredProc ends the transaction).
        const int result = [&]() -> int {
            if (card) {
                const CardCharge c = chargeOf(conn, *card, servicePaid, cardCharge, received);
                // The guarded update re-tests state and balance in the transaction that charges the card.
                const int changed = conn.execute(
                    QStringLiteral("UPDATE T_会员卡信息 SET 余额 = 余额 - ?, "
                                   "累计消费金额 = COALESCE(累计消费金额, 0) + ?, 积分 = COALESCE(积分, 0) + ? "
                                   "WHERE 会员卡编号 = ? AND 状态代码 = 0 AND (CAST(? AS BIGINT) IS NULL OR 余额 >= ?)"),
                    {c.balanceDown.toVariant(), c.consumption.toVariant(), c.points, card->number, c.required,
                     c.required});
                if (changed != 1)
                    return CardBalanceLow;
            }
            for (const Payment &p : payments) {
                conn.execute(QStringLiteral("INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额, 应收金额, 备注) "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {bill, p.word, p.amount.toVariant(), due.toVariant(),
                              p.word == QStringLiteral("会员卡") ? QVariant(card->number) : QVariant()});
            }
            conn.execute(QStringLiteral("UPDATE T_帐单库 SET 收银员代码 = COALESCE(?, 收银员代码), "
                                        "收银员姓名 = COALESCE(?, 收银员姓名), 结算时间 = ?, 折扣率 = ?, 实收折扣率 = ?, "
                                        "折扣金额 = ?, 应收金额 = ?, 实际消费金额 = ?, 实收金额 = ?, 付款方式 = ?, "
                                        "会员卡编号 = ?, 帐单状态代码 = 1 WHERE 帐单号 = ? AND 帐单状态代码 = 0"),
                         {textParam(call, userId, 6), textParam(call, userName, 8), now, rate, rate,
                          (total - due).toVariant(), total.toVariant(), due.toVariant(), received.toVariant(),
                          words.join(QStringLiteral("、")), card ? QVariant(card->number) : QVariant(), bill});
            // Last: other settlements of the same goods wait for their stock rows until this one commits.
            if (!issueSaleStock(conn, kFrontDeskWarehouse, bill.toString(), goods, now))
                return StockLow;
            return Settled;
        }();
        return result == Settled ? Settled : refuse(result);
    };
    return {fn,
            {accountNo, sMoney, userId, userName, QStringLiteral("@Cash"), QStringLiteral("@CashMoney"),
             QStringLiteral("@Card"), cardId, QStringLiteral("@CardMoney"), QStringLiteral("@Free"),
             QStringLiteral("@DKQ"), QStringLiteral("@DKQMoney"), QStringLiteral("@BankCard"),
             QStringLiteral("@BankMoney"), errStr},
            {}, db::Isolation::ReadCommitted};
}

} // namespace patronvault::proc
