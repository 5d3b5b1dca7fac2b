/*
 * Produces the daily report with one statement and copies the cursor into a result set. Lines and
 * payments are each summed per bill in a subquery before the join; joined directly, a bill with
 * three lines and two payments would come out as six rows and its sums would multiply.
 */
#include "DailyReportRows.h"
#include "db/Connection.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace patronvault::proc {

namespace {

// Put into the statement as a literal: room type 0 makes the test 0 <> 0 false for each bill, so
// the report has columns but no rows.
constexpr int kRoomsOnly = 0;

// Each bill's tenders summed by name in one pass over the day's payments.
const QString kReportSql = QStringLiteral(
    "SELECT b.帐单号, "
    "COALESCE(l.金额, 0) AS 菜类消费金额, b.折扣率, b.折扣金额, 0 AS 赠送金额, "
    "COALESCE(p.现金, 0) AS 现金, COALESCE(p.会员卡, 0) AS 会员卡, COALESCE(p.免单, 0) AS 公司数, "
    "COALESCE(p.信用卡, 0) AS 信用卡, 0 AS 支票, COALESCE(p.抵扣券, 0) AS 签单, 0 AS 记帐, "
    "b.实收金额, b.应收金额, '' AS 凭证号, b.收银员姓名 "
    "FROM T_帐单库 b "
    "LEFT JOIN (SELECT 帐单号, CAST(SUM(金额) AS BIGINT) AS 金额 FROM T_消费明细库 "
    "           WHERE 取消单否 = 0 GROUP BY 帐单号) l ON l.帐单号 = b.帐单号 "
    "LEFT JOIN (SELECT 帐单号, "
    "           CAST(SUM(CASE WHEN 付款方式名称 = '现金' THEN 付款金额 ELSE 0 END) AS BIGINT) AS 现金, "
    "           CAST(SUM(CASE WHEN 付款方式名称 = '会员卡' THEN 付款金额 ELSE 0 END) AS BIGINT) AS 会员卡, "
    "           CAST(SUM(CASE WHEN 付款方式名称 = '免单' THEN 付款金额 ELSE 0 END) AS BIGINT) AS 免单, "
    "           CAST(SUM(CASE WHEN 付款方式名称 = '信用卡' THEN 付款金额 ELSE 0 END) AS BIGINT) AS 信用卡, "
    "           CAST(SUM(CASE WHEN 付款方式名称 = '抵扣券' THEN 付款金额 ELSE 0 END) AS BIGINT) AS 抵扣券 "
    "           FROM T_帐单付款方式明细 GROUP BY 帐单号) p ON p.帐单号 = b.帐单号 "
    "WHERE b.帐单状态代码 = ? AND ? <> %1 AND (? = 0 OR b.收银员代码 = ?) "
    "ORDER BY b.帐单号");

} // namespace

db::ResultSet dailyReportRows(db::Connection &conn, int roomType, int billType, const QString *cashierCode)
{
    const QVariant code = cashierCode ? QVariant(*cashierCode) : QVariant(QString());
    // The flag switches the cashier filter: 0 makes its first half true, and the code bound after
    // it no longer matters.
    QSqlQuery query = conn.query(kReportSql.arg(kRoomsOnly), {billType, roomType, cashierCode ? 1 : 0, code});
    db::ResultSet rows;
    // The names come from the query's record and not from a row, so an empty report still has its
    // columns.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        rows.fields << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        rows.rows << row;
    }
    return rows;
}

} // namespace patronvault::proc
