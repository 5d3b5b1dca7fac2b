#include "ProcedureParams.h"
#include <QSqlQuery>

namespace patronvault::proc {

// Cost, expiry and stock of one batch of a goods in a warehouse, for a loss
// or return line: the batch's cost where the warehouse keeps costs per batch
// (JiJiaFS 2-5), the goods' cost for one cost per goods (1), none without
// costs (0). A batch the warehouse does not hold is refused (@ErrCode 1).
// Writes nothing.
db::ProcedureDef sp_SR_GetRetCostPrice()
{
    const QString warehouse = QStringLiteral("@KuFangBM");
    const QString goods = QStringLiteral("@ShangPinBM");
    const QString batch = QStringLiteral("@PiHao");
    const QString cost = QStringLiteral("@ChengBenDJ");
    const QString expiry = QStringLiteral("@XiaoQi");
    const QString stock = QStringLiteral("@KuCunShu");
    const QString errCode = QStringLiteral("@ErrCode");
    const QString errStr = QStringLiteral("@ErrStr");
    auto fn = [=](db::ProcCall &call) {
        auto answer = [&](const QVariant &c, const QVariant &x, const QVariant &s, int code, const QVariant &reason) {
            call.setOut(cost, c);
            call.setOut(expiry, x);
            call.setOut(stock, s);
            call.setOut(errCode, code);
            call.setOut(errStr, reason);
            return code;
        };
        db::Connection &conn = call.connection();
        QSqlQuery row = conn.query(QStringLiteral("SELECT b.ChengBenDJ, b.XiaoQi, b.KuCunShu, r.JiJiaFS, s.ChengBenDJ "
                                                  "FROM SR_StoreBatch b "
                                                  "JOIN SR_Sys_StoreRoom r ON r.KuFangBM = b.KuFangBM "
                                                  "LEFT JOIN SR_Store s ON s.KuFangBM = b.KuFangBM AND s.ShangPinBM = b.ShangPinBM "
                                                  "WHERE b.KuFangBM = ? AND b.ShangPinBM = ? AND b.PiHao = ?"),
                                   {call.text(warehouse).trimmed(), call.text(goods).trimmed(), call.text(batch).trimmed()});
        if (!row.next())
            return answer(QVariant(), QVariant(), QVariant(), 1,
                          QStringLiteral("商品【%1】不存在批号为%2的库存信息！")
                              .arg(call.text(goods).trimmed(), call.text(batch).trimmed()));
        const int costing = row.value(3).toInt();
        const qint64 batchCost = row.value(0).toLongLong();
        const qint64 goodsCost = row.value(4).toLongLong();
        const qint64 reported = costing == 0 ? 0 : (costing == 1 ? goodsCost : batchCost);
        const QString expires = row.value(1).toString();
        return answer(QVariant::fromValue(reported), expires.isEmpty() ? QVariant() : QVariant(expires),
                      QVariant::fromValue(row.value(2).toLongLong()), 0, QVariant());
    };
    return {fn, {warehouse, goods, batch, cost, expiry, stock, errCode, errStr}};
}

} // namespace patronvault::proc
