#include "BusinessParameters.h"
#include "OpenBillLock.h"
#include "ProcedureParams.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include <QSqlQuery>
#include <QStringList>

namespace patronvault::proc {

namespace {

// The price column the venue sells at: 商品执行单价 of the business parameters
// when it names one of the three prices, else 单价1 (the column the sales
// screen's item grid shows).
QString sellingPriceColumn(db::Connection &conn)
{
    static const QStringList prices = {QStringLiteral("单价1"), QStringLiteral("单价2"), QStringLiteral("单价3")};
    const QString mode = businessParameters(conn).sellingPrice;
    return prices.contains(mode) ? mode : prices.first();
}

} // namespace

// Adds one line to an open bill of the sales screen: the item's code, name,
// category, unit and selling price (NULL counts as 0), the quantity and
// 金额 = price × quantity rounded once to cents.
// Refuses (DbError, nothing written) a bill that is missing or no longer
// open, an item that is missing or not on sale, and a quantity below 1.
// The line limit and the stock check are the sales screen's. The operator
// and staff parameters are accepted as the callers pass them; the line keeps
// no operator. Returns 0.
db::ProcedureDef usp_OrderDish()
{
    const QString accountNo = QStringLiteral("@AccountNo");
    const QString menuId = QStringLiteral("@MenuID");
    const QString orderCount = QStringLiteral("@OrderCount");
    const QStringList staff = {QStringLiteral("@OrderDish_Man_Name"), QStringLiteral("@OrderDish_Man_ID"),
                               QStringLiteral("@TCR_ID"),             QStringLiteral("@TCR_Name"),
                               QStringLiteral("@MRMFS_ID"),           QStringLiteral("@MRMFS_Name"),
                               QStringLiteral("@ZHULI_ID"),           QStringLiteral("@ZHULI_Name")};
    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        const QVariant bill = textParam(call, accountNo, 15);
        const QVariant item = textParam(call, menuId, 4);
        const int count = call.integer(orderCount);

        if (!lockOpenBill(conn, bill)) {
            const QVariant state =
                conn.scalar(QStringLiteral("SELECT 帐单状态代码 FROM T_帐单库 WHERE 帐单号 = ?"), {bill});
            if (!state.isValid())
                throw db::DbError(QStringLiteral("usp_OrderDish：帐单“%1”不存在。").arg(bill.toString()));
            throw db::DbError(QStringLiteral("usp_OrderDish：帐单“%1”不是未结帐单。").arg(bill.toString()));
        }
        if (count < 1)
            throw db::DbError(QStringLiteral("usp_OrderDish：数量%1小于1。").arg(count));

        // The column name comes from the fixed list above, never from the caller.
        const QVariantList q = conn.firstRow(QStringLiteral("SELECT 菜品代码, 菜品名称, 菜类代码, 单位, %1 FROM T_菜品库 "
                                                            "WHERE 菜品代码 = ? AND 启用状态 = 1")
                                                 .arg(sellingPriceColumn(conn)),
                                             {item});
        if (q.isEmpty())
            throw db::DbError(QStringLiteral("usp_OrderDish：商品“%1”未启用。").arg(item.toString()));
        const Money price = moneyColumn(q[4]);
        const QVariantList line = {bill, q[0], q[1], q[2], price.toVariant(), count, q[3],
                                   price.times(count).rounded(2).toVariant()};
        conn.execute(QStringLiteral("INSERT INTO T_消费明细库 (帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 取消单否) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                     line);
        return 0;
    };
    // The bill's row lock keeps it exact beside settlements and other lines of the bill.
    return {fn, QStringList{accountNo, menuId, orderCount} + staff, {}, db::Isolation::ReadCommitted};
}

} // namespace patronvault::proc
