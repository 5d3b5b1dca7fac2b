#include "MemberCardAccounts.h"
#include "ProcedureParams.h"
#include "db/Connection.h"

namespace patronvault::proc {

namespace {

// Result codes; a refusal writes nothing.
enum Result : int {
    Credited = 0,
    CardUnusable = -1,      // no such card, or not in normal state (状态代码 0)
    NotRechargeable = -2,   // a discount or points card
    AmountInvalid = -3,     // credit not a whole positive number, or paid not a whole number >= 0
    PaidAboveCredited = -4, // a stored-value card paid more than it is credited
    NoSuchPackage = -5,     // a count card credited other than by one of its class's packages
    ClassMissing = -6,      // the card's class does not exist or names no kind
};

} // namespace

// Recharges a member card: 余额 grows by @PlusMoney (a count card's uses,
// 1 use = 10000 as every balance), @FactMoney is the money taken; 积分 grows
// by one point per whole 充值多少取得一积分 taken (none while it is 0).
// One row of T_会员卡充值记录明细 records the recharge on the open business day.
db::ProcedureDef usp_MC_PlusMoney()
{
    const QString cardNo = QStringLiteral("@MemberCardNo");
    const QString plusMoney = QStringLiteral("@PlusMoney");
    const QString factMoney = QStringLiteral("@FactMoney");
    const QString userName = QStringLiteral("@UserName");
    const QString userId = QStringLiteral("@UserID");
    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        const QVariant number = textParam(call, cardNo, 12);
        const std::optional<Money> credited = wholeAmountParam(call, plusMoney, false);
        const std::optional<Money> paid = wholeAmountParam(call, factMoney, true);
        if (!credited || !paid)
            return int(AmountInvalid);

        const QVariantList card = conn.firstRow(QStringLiteral("SELECT c.余额, c.类别代码, k.会员卡类型 FROM T_会员卡信息 c "
                                                               "LEFT JOIN T_会员卡分类 k ON k.类别代码 = c.类别代码 "
                                                               "WHERE c.会员卡编号 = ? AND c.状态代码 = 0"),
                                                {number});
        if (card.isEmpty())
            return int(CardUnusable);
        const Money before = moneyColumn(card.at(0));
        const QString classCode = card.at(1).toString();
        const QString kind = card.at(2).toString().trimmed();

        if (kind.isEmpty())
            return int(ClassMissing);
        if (kind == QStringLiteral("折扣卡") || kind == QStringLiteral("积分卡"))
            return int(NotRechargeable);
        const bool countCard = kind == QStringLiteral("计次卡");
        if (kind == QStringLiteral("储值卡") && *paid > *credited)
            return int(PaidAboveCredited);
        if (countCard
            && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_服务计次充值库 WHERE 服务代码 = ? AND 次数 = ? AND 金额 = ?"),
                           {classCode, credited->stored() / Money::kScale, paid->stored()})
                       .toLongLong()
                   == 0)
            return int(NoSuchPackage);

        const qint64 perPoint =
            conn.scalar(QStringLiteral("SELECT 充值多少取得一积分 FROM T_经营参数 ORDER BY ID LIMIT 1")).toLongLong();
        const qint64 points = perPoint > 0 ? paid->stored() / (perPoint * Money::kScale) : 0;
        conn.execute(QStringLiteral("UPDATE T_会员卡信息 SET 余额 = COALESCE(余额, 0) + ?, 积分 = COALESCE(积分, 0) + ? "
                                    "WHERE 会员卡编号 = ?"),
                     {credited->stored(), points, number});
        recordRecharge(conn, number, *credited, *paid, before, countCard, textParam(call, userName, 8));
        return int(Credited);
    };
    return {fn, {cardNo, plusMoney, factMoney, userName, userId}};
}

} // namespace patronvault::proc
