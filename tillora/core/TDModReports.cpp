// The data module's operations for the reports: the daily report's
// procedures, the bill query, the history summary and the card reports.
#include "LikePattern.h"
#include "TDMod.h"
#include <QStringList>

namespace tillora {

namespace {

// Fixed width with the largest unit first makes text order equal date order: month "09" sorts
// before "10", which an unpadded "9" would not.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// These lists name result columns, so an alias changed in a query below has to be changed here
// too.
const QStringList kBillMoney = {"折扣金额", "实际消费金额", "应收金额", "实收金额"};
const QStringList kDailyReportMoney = {"菜类消费金额", "折扣金额", "赠送金额", "现金", "会员卡", "公司数", "信用卡",
                                       "支票",         "签单",     "记帐",     "实收金额", "应收金额"};
const QStringList kSummaryMoney = {"赠送合计", "折扣合计", "现金合计", "信用卡合计", "会员卡", "抵扣券合计",
                                   "记帐合计", "免单合计", "跑单合计", "应收合计",   "实收合计"};
const QStringList kCardReportMoney = {"余额", "累计消费金额", "充值金额", "消费金额", "实收金额"};
const QStringList kCardMoney = {"面值金额", "实收金额", "累计消费金额", "余额", "最大透支金额", "当日消费限制"};

QString billTable(BillTables tables)
{
    return tables == BillTables::History ? QStringLiteral("T_历史帐单库") : QStringLiteral("T_帐单库");
}

// The order, from and then to, must match the two placeholders of each range condition; both ends
// are included.
QVariantList rangeParams(const DateRange &range)
{
    return {range.from.toString(kDateFormat), range.to.toString(kDateFormat)};
}

// Sums of the summary's columns as whole numbers on both engines (a server
// sums BIGINTs as NUMERIC).
QString sums(const QStringList &columns)
{
    // For the columns A and B the result is "CAST(SUM(A) AS BIGINT), CAST(SUM(B) AS BIGINT)". The
    // sums carry no alias, so they suit the later branches of a union, where the first branch
    // names the columns.
    QStringList list;
    for (const QString &column : columns)
        list << QStringLiteral("CAST(SUM(%1) AS BIGINT)").arg(column);
    return list.join(QStringLiteral(", "));
}

} // namespace

QString TDMod::GetWorkDay()
{
    m_getWorkDay.close();
    m_getWorkDay.execProc();
    return m_getWorkDay.param("@WorkDay").toString();
}

QString TDMod::GetBalanceList()
{
    m_getBalanceList.close();
    m_getBalanceList.setParam("@ShowBalanceID", 1);
    m_getBalanceList.execProc();
    return m_getBalanceList.param("@BalanceListList").toString();
}

// The row with the lowest ID supplies the name; an empty table gives an empty string.
QString TDMod::BusinessName()
{
    if (RunSQL(ADOQuery, QStringLiteral("select 单位名称 from T_经营参数 order by ID"), {}, true) == 0)
        return {};
    return ADOQuery.asString(QStringLiteral("单位名称"));
}

// A null cashierCode selects the procedure with two parameters; otherwise the code is passed as
// the third parameter of the other one.
void TDMod::OpenDailyReport(db::Dataset &report, int roomType, int billType, const QString *cashierCode)
{
    if (cashierCode)
        OpenReportRows(report, kDailyReportMoney, QStringLiteral("exec QX_000024 ?, ?, ?"),
                       {roomType, billType, *cashierCode});
    else
        OpenReportRows(report, kDailyReportMoney, QStringLiteral("exec QX_000023 ?, ?"), {roomType, billType});
}

void TDMod::OpenReportRows(db::Dataset &report, const QStringList &moneyFields, const QString &sql,
                           const QVariantList &params)
{
    // A report already bound to this connection is not bound again, so a repeated call just
    // replaces its query.
    if (report.connection() != &m_connection)
        report.setConnection(&m_connection);
    report.setMoneyFields(moneyFields);
    report.replaceQuery(sql, params);
}

// The SQL and its parameters grow side by side, so each added condition must append its values in
// the same step. A history query with a state binds five: prefix, payment, from, to and state.
void TDMod::QueryBills(const BillQuery &query, std::optional<int> state)
{
    // The doubled backslash in the C++ literal reaches the database as one. It lets a pattern mark
    // % or _ as an ordinary character.
    QString sql = QStringLiteral("select *, substr(帐单号, length(帐单号) - 5) as 单号 from %1 "
                                 "where 帐单号 like ? escape '\\' and 付款方式 like ? escape '\\'")
                      .arg(billTable(query.history ? BillTables::History : BillTables::Today));
    QVariantList params = {startsWithPattern(query.billNoPrefix), containsPattern(query.payment)};
    // The dates of the query count for the history table only; today's bills are searched without
    // a date limit.
    if (query.history) {
        sql += QStringLiteral(" and 查询日期 >= ? and 查询日期 <= ?");
        params += rangeParams({query.from, query.to});
    }
    // An absent state means no filter, while state 0 is a real value and does filter.
    if (state) {
        sql += QStringLiteral(" and 帐单状态代码 = ?");
        params << *state;
    }
    RunSQL(ADOQueryAccountUnit, sql + QStringLiteral(" order by 帐单号"), params, true);
}

// Cancelled lines are left out, and ID settles the order among lines of the same item.
void TDMod::OpenBillConsume(db::Dataset &lines, const QString &billNo, BillTables tables)
{
    const QString table =
        tables == BillTables::History ? QStringLiteral("T_历史消费明细库") : QStringLiteral("T_消费明细库");
    lines.setConnection(&m_connection);
    lines.setMoneyFields({"单价", "金额"});
    RunSQL(lines, QStringLiteral("select * from %1 where 帐单号 = ? and 取消单否 = 0 order by 菜品代码, ID").arg(table),
           {billNo}, true);
}

void TDMod::OpenBillPayments(db::Dataset &payments, const QString &billNo, BillTables tables)
{
    const QString table = tables == BillTables::History ? QStringLiteral("T_历史帐单付款方式明细")
                                                        : QStringLiteral("T_帐单付款方式明细");
    payments.setConnection(&m_connection);
    payments.setMoneyFields({"付款金额", "应收金额"});
    RunSQL(payments, QStringLiteral("select * from %1 where 帐单号 = ? order by ID").arg(table), {billNo}, true);
}

void TDMod::OpenBusinessSummary(db::Dataset &summary, const DateRange &range)
{
    // The total row is computed with the day rows, never stored among them:
    // no reader of the table can take it for a day, and workstations querying
    // at once each see their own total.
    const QString days = QStringLiteral("from T_历史日营业汇总统计表 "
                                        "where 查询日期 >= ? and 查询日期 <= ? and 查询日期 <> '统计'");
    // 排序 is 0 for days and 1 for the total, which puts the total last; the outer select drops it.
    // The union matches columns by position, so the list given to sums() must follow the first
    // branch from 开台次数 on. With no days in the range the total row still appears, its sums null.
    const QString sql =
        QStringLiteral("select 查询日期, 帐单数量, 赠送合计, 折扣合计, 现金合计, 信用卡合计, 会员卡, 抵扣券合计, "
                       "记帐合计, 免单合计, 跑单合计, 应收合计, 实收合计 from ("
                       "select 0 as 排序, 查询日期, 开台次数 as 帐单数量, 赠送合计, 折扣合计, 现金合计, 信用卡合计, "
                       "会员卡, 签单合计 as 抵扣券合计, 记帐合计, 公司数合计 as 免单合计, 跑单合计, 应收合计, 实收合计 %1 "
                       "union all select 1, '统计', %2 %1) s order by 排序, 查询日期")
            .arg(days, sums({"开台次数", "赠送合计", "折扣合计", "现金合计", "信用卡合计", "会员卡", "签单合计",
                             "记帐合计", "公司数合计", "跑单合计", "应收合计", "实收合计"}));
    summary.setConnection(&m_connection);
    summary.setMoneyFields(kSummaryMoney);
    // The day filter stands in both branches of the union, so its two dates are bound twice, four
    // values in all.
    RunSQL(summary, sql, rangeParams(range) + rangeParams(range), true);
}

void TDMod::OpenCardReport(db::Dataset &report, const std::optional<DateRange> &history)
{
    // The movements are read once and then listed, summed per class and summed in all.
    const QString movements = history ? QStringLiteral("select * from V_历史会员卡充值消费报表 where 查询日期 >= ? and 查询日期 <= ?")
                                      : QStringLiteral("select * from V_当日会员卡充值消费报表");
    // Only the history report has a date column. The summed rows need a blank in the same place,
    // or the branches of the union would differ in width.
    const QString day = history ? QStringLiteral("查询日期, ") : QString();
    const QString noDay = history ? QStringLiteral("'', ") : QString();
    // The row count stands in the card number column, for example "12条". Four sums, four blanks
    // for time, names and table, the optional blank day and the last sum then follow the column
    // order of the movement rows.
    const QString totals = QStringLiteral("cast(count(*) as varchar(20)) || '条', %1, '', '', '', '', %2"
                                          "cast(sum(实收金额) as bigint) from m")
                               .arg(sums({"余额", "累计消费金额", "充值金额", "消费金额"}), noDay);
    // Sorting by 排序, 项目 and 子排序 lists the movements of a class (0, class, 0), then its subtotal
    // (0, class, 1), then the next class, and the grand total (1) at the end. Null times become a
    // blank, since engines differ in where they sort nulls.
    const QString sql =
        QStringLiteral("with m as (%3) "
                       "select 分类, 会员卡编号, 余额, 累计消费金额, 充值金额, 消费金额, 充值时间, 姓名, 操作员姓名, "
                       "房台名称, %1实收金额 from ("
                       "select 0 as 排序, 类别名称 as 项目, 0 as 子排序, 类别名称 as 分类, 会员卡编号, 余额, 累计消费金额, "
                       "充值金额, 消费金额, coalesce(充值时间, ' ') as 充值时间, 姓名, 操作员姓名, 房台名称, %1实收金额 from m "
                       "union all select 0, 类别名称, 1, '小合计', %2 group by 类别名称 "
                       "union all select 1, '总合计', 0, '总合计', %2) r "
                       "order by 排序, 项目, 子排序, 会员卡编号, 充值时间, 消费金额, 充值金额")
            .arg(day, totals, movements);
    // The range is bound once here, because the filter stands only in the common table expression
    // m.
    OpenReportRows(report, kCardReportMoney, sql, history ? rangeParams(*history) : QVariantList());
}

void TDMod::OpenConsumingCards(db::Dataset &cards, BillTables tables, const DateRange &range)
{
    cards.setConnection(&m_connection);
    cards.setMoneyFields(kCardMoney);
    // The subquery with "in" lists a card once, however many bills it has in the range; a join
    // would repeat it for each bill.
    RunSQL(cards,
           QStringLiteral("select * from T_会员卡信息 where 会员卡编号 in (select 会员卡编号 from %1 "
                          "where 查询日期 >= ? and 查询日期 <= ?) order by 会员卡编号")
               .arg(billTable(tables)),
           rangeParams(range), true);
}

void TDMod::OpenCardBills(db::Dataset &bills, BillTables tables, const DateRange &range, const QString &cardNo)
{
    bills.setConnection(&m_connection);
    bills.setMoneyFields(kBillMoney);
    // The card number is bound ahead of the range because its placeholder comes first.
    RunSQL(bills,
           QStringLiteral("select * from %1 where 会员卡编号 = ? and 查询日期 >= ? and 查询日期 <= ? order by 帐单号")
               .arg(billTable(tables)),
           QVariantList{cardNo} + rangeParams(range), true);
}

} // namespace tillora
