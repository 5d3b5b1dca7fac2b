#include "MemberCardAccounts.h"
#include "ProcedureParams.h"
#include "db/Connection.h"

namespace patronvault::proc {

namespace {

enum Result : int {
    Exchanged = 0,
    AbovePoints = -1, // more points than the card holds
    PointsInvalid = -2, // not a whole number of at least 1
    NoSuchCard = -3,
};

} // namespace

// Exchanges @Points of the card's 积分: 积分 shrinks by them, never below 0,
// and the operator log keeps the exchange.
db::ProcedureDef usp_MC_ExchangePoints()
{
    const QString cardNo = QStringLiteral("@MemberCardNo");
    const QString pointsParam = QStringLiteral("@Points");
    const QString userName = QStringLiteral("@UserName");
    const QString userId = QStringLiteral("@UserID");
    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        bool whole = false;
        const qint64 points = call.in(pointsParam).toString().trimmed().toLongLong(&whole);
        if (!whole || points < 1)
            return int(PointsInvalid);
        const QVariant number = textParam(call, cardNo, 12);
        const QVariant held = conn.scalar(QStringLiteral("SELECT COALESCE(积分, 0) FROM T_会员卡信息 WHERE 会员卡编号 = ?"),
                                          {number});
        if (!held.isValid())
            return int(NoSuchCard);
        const qint64 rest = held.toLongLong() - points;
        if (rest < 0)
            return int(AbovePoints);
        conn.execute(QStringLiteral("UPDATE T_会员卡信息 SET 积分 = ? WHERE 会员卡编号 = ?"), {rest, number});
        logOperation(conn, textParam(call, userName, 8), textParam(call, userId, 6), QStringLiteral("积分兑换"),
                     QStringLiteral("会员卡%1兑换积分%2，余%3").arg(number.toString()).arg(points).arg(rest));
        return int(Exchanged);
    };
    return {fn, {cardNo, pointsParam, userName, userId}};
}

} // namespace patronvault::proc
