/*
 * Builds a demo venue with a filled business day and makes the same cash sale on it in two ways.
 * projectSale goes through the stored procedures, and its first run reads back the rows it wrote
 * into a Plan. floorSale repeats those row writes with the Plan's prepared statements, so it needs
 * one projectSale before it. Both add bills numbered above the filled ones, which is how reset
 * finds and deletes them. The connection, the business day and the last filled number are shared
 * by these steps.
 */
#include "CashSaleDatabase.h"
#include "BenchEngines.h"
#include "db/StoredProc.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/Database.h"
#include "patronvault/DemoData.h"
#include <QDateTime>
#include <QSqlError>
#include <QSqlRecord>
#include <stdexcept>

namespace {

// The three items of every sale, filled or timed; learnPlan expects exactly three lines.
const QString kItems[] = {QStringLiteral("0101"), QStringLiteral("0301"), QStringLiteral("0401")};

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw std::runtime_error(("prepare: " + q.lastError().text()).toStdString());
    return q;
}

void run(QSqlQuery &q, const QVariantList &values)
{
    // Values are bound by position, so each list must follow the order of the placeholders in its
    // statement.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw std::runtime_error(("exec: " + q.lastError().text()).toStdString());
    // Releases the statement's hold on the database, while keeping it prepared for the next run.
    q.finish();
}

} // namespace

// What one sale writes, learnt from a sale through the procedures.
struct CashSaleDatabase::Plan {
    QList<QVariantList> lines;    // 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额
    QList<QVariantList> accounts; // SR_AccountSum columns after 帐单号 (see the insert below)
    QVariantList payment;         // 付款方式名称, 付款金额, 应收金额
    QVariantList settled;         // 结算时间, 应收金额, 实际消费金额, 实收金额, 付款方式
    // Prepared on the connection of the object that owns the plan; m_plan is declared after
    // m_conn, so these statements are destroyed before it.
    std::unique_ptr<QSqlQuery> openBill, addLine, takeStock, takeBatch, account, pay, settle;
};

// Leaves m_day and m_lastFilled unset. floorSale and reset build on them, so an object made this
// way is for projectSale only.
CashSaleDatabase::CashSaleDatabase(const QString &connectionString)
{
    m_conn.setConnectionString(connectionString);
    m_conn.open();
    patronvault::prepareDatabase(m_conn);
}

CashSaleDatabase::CashSaleDatabase(const QString &connectionString, int billsInDay)
{
    m_conn.setConnectionString(connectionString);
    m_conn.open();
    patronvault::prepareDatabase(m_conn);
    patronvault::insertDemoData(m_conn, QStringLiteral("1234"), QDate::currentDate());
    m_day = patronvault::workDate(m_conn);
    const QString prefix = QString(m_day).remove(u'-');
    // Stock for any number of sales.
    m_conn.execute(QStringLiteral("UPDATE SR_Store SET KuCunShu = KuCunShu * 1000000"));
    // Batches grow by the same factor as the stock above, so the two stay in proportion.
    m_conn.execute(QStringLiteral("UPDATE SR_StoreBatch SET KuCunShu = KuCunShu * 1000000"));

    fillDay(m_conn, m_day, 1, billsInDay);
    refreshStatistics(m_conn);
    // With 1000 bills on 2024-05-06 this is 202405060001000, the same form fillDay gives its
    // numbers. With 0 bills it ends in 0000000, below any bill made later.
    m_lastFilled = prefix + QStringLiteral("%1").arg(billsInDay, 7, 10, QChar(u'0'));
    m_floorSequence = 5000000; // far above the procedures' numbers
}

void fillDay(db::Connection &conn, const QString &day, int first, int count)
{
    const QString prefix = QString(day).remove(u'-');
    // One transaction for the whole fill: 1000 bills are 1000 × (1 + 3 + 1) = 5000 inserts but a
    // single commit.
    db::inTransaction(conn, [&] {
        const QSqlDatabase db = conn.database();
        QSqlQuery bill = prepared(db, QStringLiteral(
            "INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码, 结算时间, 应收金额, "
            "实际消费金额, 实收金额, 付款方式) VALUES (?, ?, '000001', '王丽', 1, ?, 11300, 11300, 11300, '现金')"));
        // Name, category, unit and price come from the menu table, so a code missing there would
        // add no line and raise no error.
        QSqlQuery line = prepared(db, QStringLiteral(
            "INSERT INTO T_消费明细库 (帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 取消单否) "
            "SELECT ?, 菜品代码, 菜品名称, 菜类代码, 单价1, 1, 单位, 单价1, 0 FROM T_菜品库 WHERE 菜品代码 = ?"));
        QSqlQuery pay = prepared(db, QStringLiteral(
            "INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额, 应收金额) VALUES (?, '现金', 11300, 11300)"));
        const QString at = day + QStringLiteral(" 20:00:00");
        for (int i = first; i < first + count; ++i) {
            // The date without hyphens and the number padded to 7 digits: bill 12 of 2024-05-06 is
            // 202405060000012. The fixed width makes text order equal to number order, which reset
            // relies on.
            const QString number = prefix + QStringLiteral("%1").arg(i, 7, 10, QChar(u'0'));
            run(bill, {number, day, at});
            for (const QString &item : kItems)
                run(line, {number, item});
            run(pay, {number});
        }
    });
}

void CashSaleDatabase::projectSale()
{
    db::StoredProc open(&m_conn, QStringLiteral("usp_CreateAccount"));
    open.setParam(QStringLiteral("@UserName"), patronvault::kDemoCashierName);
    open.setParam(QStringLiteral("@UserID"), patronvault::kDemoCashierCode);
    open.execProc();
    // The procedure hands the new bill's number back in this parameter, and all later calls of the
    // sale refer to it.
    const QString bill = open.param(QStringLiteral("@AccountNo")).toString();
    if (open.returnValue() != 0 || bill.isEmpty())
        throw std::runtime_error("usp_CreateAccount refused");
    for (const QString &item : kItems) {
        db::StoredProc order(&m_conn, QStringLiteral("usp_OrderDish"));
        order.setParam(QStringLiteral("@AccountNo"), bill);
        order.setParam(QStringLiteral("@MenuID"), item);
        order.setParam(QStringLiteral("@OrderCount"), 1);
        order.setParam(QStringLiteral("@OrderDish_Man_Name"), patronvault::kDemoCashierName);
        order.setParam(QStringLiteral("@OrderDish_Man_ID"), patronvault::kDemoCashierCode);
        order.execProc();
    }
    db::StoredProc commit(&m_conn, QStringLiteral("usp_CommitOrderDish"));
    // Cash covers the whole amount: @SMoney and @CashMoney must be equal, and the other means of
    // payment are switched off with amounts of 0.
    const QList<std::pair<const char *, QVariant>> params = {
        {"@AccountNo", bill}, {"@SMoney", 113.0},  {"@UserID", patronvault::kDemoCashierCode},
        {"@UserName", patronvault::kDemoCashierName}, {"@Cash", "1"}, {"@CashMoney", 113.0},
        {"@Card", "0"},       {"@CardMoney", 0.0}, {"@CardID", QString()},
        {"@Free", "0"},       {"@DKQ", "0"},       {"@DKQMoney", 0.0},
        {"@BankCard", "0"},   {"@BankMoney", 0.0}};
    for (const auto &[name, value] : params)
        commit.setParam(QString::fromUtf8(name), value);
    commit.execProc();
    if (commit.returnValue() != 0)
        throw std::runtime_error(("usp_CommitOrderDish refused: " + commit.param(QStringLiteral("@ErrStr")).toString())
                                     .toStdString());
    // Only the first sale pays for the learning, so it should be made before timing starts.
    if (!m_plan)
        learnPlan(bill);
}

void CashSaleDatabase::learnPlan(const QString &bill)
{
    // A shared_ptr remembers how to delete its object, so the class can be destroyed in files
    // where Plan is only declared. The plan is built locally and stored last: if anything throws,
    // m_plan stays empty and the next projectSale tries again.
    auto plan = std::make_shared<Plan>();
    // Each query passed here must have exactly one placeholder, which receives the bill number.
    auto rows = [&](const QString &sql) {
        QList<QVariantList> result;
        QSqlQuery q = m_conn.query(sql, {bill});
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    };
    plan->lines = rows(QStringLiteral("SELECT 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额 FROM T_消费明细库 "
                                      "WHERE 帐单号 = ? ORDER BY ID"));
    plan->accounts = rows(QStringLiteral("SELECT KuFangBM, RQ, MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, "
                                         "ShuLiang, CBDJ, LingShouDJ FROM SR_AccountSum WHERE DanJuHM = ? ORDER BY 1"));
    // value(0) gives an empty list when there is no row, and the check below catches that.
    plan->payment = rows(QStringLiteral("SELECT 付款方式名称, 付款金额, 应收金额 FROM T_帐单付款方式明细 WHERE 帐单号 = ?"))
                        .value(0);
    plan->settled = rows(QStringLiteral("SELECT 结算时间, 应收金额, 实际消费金额, 实收金额, 付款方式 FROM T_帐单库 "
                                        "WHERE 帐单号 = ?"))
                        .value(0);
    // Stock records are not checked: with an empty accounts list floorSale simply writes no stock
    // rows.
    if (plan->lines.size() != 3 || plan->payment.isEmpty() || plan->settled.isEmpty())
        throw std::runtime_error("the sale did not write what a cash sale writes");
    const QSqlDatabase db = m_conn.database();
    auto make = [&](const QString &sql) { return std::make_unique<QSqlQuery>(prepared(db, sql)); };
    plan->openBill = make(QStringLiteral("INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码) "
                                         "VALUES (?, ?, '000001', '王丽', 0)"));
    plan->addLine = make(QStringLiteral("INSERT INTO T_消费明细库 (帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, "
                                        "金额, 取消单否) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    // The quantity is bound twice, as the amount to take and as the least stock that must be
    // there.
    plan->takeStock = make(QStringLiteral("UPDATE SR_Store SET KuCunShu = KuCunShu - ? "
                                          "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu >= ?"));
    plan->takeBatch = make(QStringLiteral("UPDATE SR_StoreBatch SET KuCunShu = KuCunShu - ? "
                                          "WHERE KuFangBM = ? AND ShangPinBM = ? AND PiHao = ?"));
    plan->account = make(QStringLiteral(
        "INSERT INTO SR_AccountSum (KuFangBM, QiJianBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, "
        "ShangPinBM, ShangPinMC, DanWei, PiHao, ShuLiang, CBDJ, LingShouDJ) "
        "VALUES (?, ' ', ?, 0, 4, 3, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    plan->pay = make(QStringLiteral("INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额, 应收金额, 备注) "
                                    "VALUES (?, ?, ?, ?, NULL)"));
    // Matches the bill only while its status is 0, as openBill inserts it, so a bill is settled
    // once.
    plan->settle = make(QStringLiteral("UPDATE T_帐单库 SET 结算时间 = ?, 折扣率 = 100, 实收折扣率 = 100, 折扣金额 = 0, "
                                       "应收金额 = ?, 实际消费金额 = ?, 实收金额 = ?, 付款方式 = ?, "
                                       "帐单状态代码 = 1 WHERE 帐单号 = ? AND 帐单状态代码 = 0"));
    m_plan = std::move(plan);
}

void CashSaleDatabase::floorSale()
{
    if (!m_plan)
        throw std::logic_error("floorSale before the first projectSale");
    Plan &p = *m_plan;
    // The first floor sale after construction or reset() gets 5000001 behind the date, so filled
    // bills must stay below that number.
    const QString bill = QString(m_day).remove(u'-') + QStringLiteral("%1").arg(++m_floorSequence, 7, 10, QChar(u'0'));
    // Commits follow the procedure calls: one for opening, three for the lines and one for
    // settling, 5 in a sale. Merging them would save the floor commits that the other side has to
    // make.
    db::inTransaction(m_conn, [&] { run(*p.openBill, {bill, m_day}); });
    for (const QVariantList &line : p.lines)
        db::inTransaction(m_conn, [&] { run(*p.addLine, QVariantList{bill} + line); });
    db::inTransaction(m_conn, [&] {
        for (const QVariantList &a : p.accounts) {
            // KuFangBM, RQ, MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, ShuLiang, CBDJ, LingShouDJ
            run(*p.takeStock, {a[7], a[0], a[3], a[7]});
            // Stock kept without a batch number has no row in SR_StoreBatch to reduce.
            if (!a[6].isNull())
                run(*p.takeBatch, {a[7], a[0], a[3], a[6]});
            // The new bill's number takes the third place, DanJuHM; the other ten values are the
            // learnt ones in their order, which must match the SELECT in learnPlan.
            run(*p.account, {a[0], a[1], bill, a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]});
        }
        run(*p.pay, {bill, p.payment[0], p.payment[1], p.payment[2]});
        // The settling time is the learnt one, so it is the same for every floor sale.
        run(*p.settle, {p.settled[0], p.settled[1], p.settled[2], p.settled[3], p.settled[4], bill});
    });
}

void CashSaleDatabase::reset()
{
    // Rows go by number alone, whichever side wrote them. Stock taken by the sales is not put
    // back; the enlarged stock of the constructor covers it.
    db::inTransaction(m_conn, [&] {
        for (const char *table : {"T_帐单库", "T_消费明细库", "T_帐单付款方式明细"})
            m_conn.execute(QStringLiteral("DELETE FROM %1 WHERE 帐单号 > ?").arg(QString::fromUtf8(table)), {m_lastFilled});
        m_conn.execute(QStringLiteral("DELETE FROM SR_AccountSum WHERE DanJuLB = 4 AND DanJuHM > ?"), {m_lastFilled});
    });
    // Comes after the transaction has ended, because VACUUM cannot run inside one.
    refreshStatistics(m_conn);
    // The numbers can start over because their bills were deleted above; if deleting throws, the
    // sequence keeps counting and no number is used twice.
    m_floorSequence = 5000000;
}
