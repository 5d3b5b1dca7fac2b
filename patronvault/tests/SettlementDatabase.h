#pragma once
#include "StoredAmount.h"
#include "TempDatabase.h"
#include "db/StoredProc.h"
#include "patronvault/Database.h"
#include "patronvault/DemoData.h"
#include "patronvault/Operators.h"
#include <QDate>
#include <optional>

// The tenders of one usp_CommitOrderDish call, as the sales screen passes them.
// A tender without an amount is not used (flag "0", amount 0).
struct Settlement {
    QString bill = {};
    double total = 0; // @SMoney
    std::optional<double> cash = std::nullopt;
    std::optional<double> card = std::nullopt;
    QString cardId = {};
    bool free = false;
    std::optional<double> voucher = std::nullopt;
    std::optional<double> credit = std::nullopt;
};

// The sales screen's calls on any connection, by 王丽 (000001).
// usp_OrderDish: count of the item on the bill.
inline void orderDish(db::Connection &conn, const QString &bill, const QString &item, int count)
{
    db::StoredProc proc(&conn, "usp_OrderDish");
    proc.setParam("@AccountNo", bill);
    proc.setParam("@MenuID", item);
    proc.setParam("@OrderCount", count);
    proc.setParam("@OrderDish_Man_Name", "王丽");
    proc.setParam("@OrderDish_Man_ID", "000001");
    proc.execProc();
}

// usp_CommitOrderDish with the tenders of s; gives its return value, @ErrStr in error when given.
inline int commitOrderDish(db::Connection &conn, const Settlement &s, QString *error = nullptr)
{
    db::StoredProc proc(&conn, "usp_CommitOrderDish");
    auto tender = [&](const char *flag, const char *amount, const std::optional<double> &value) {
        proc.setParam(flag, value ? "1" : "0");
        proc.setParam(amount, value.value_or(0.0));
    };
    proc.setParam("@AccountNo", s.bill);
    proc.setParam("@SMoney", s.total);
    proc.setParam("@UserID", "000001");
    proc.setParam("@UserName", "王丽");
    tender("@Cash", "@CashMoney", s.cash);
    tender("@Card", "@CardMoney", s.card);
    proc.setParam("@CardID", s.cardId);
    proc.setParam("@Free", s.free ? "1" : "0");
    tender("@DKQ", "@DKQMoney", s.voucher);
    tender("@BankCard", "@BankMoney", s.credit);
    proc.execProc();
    if (error)
        *error = proc.param("@ErrStr").toString();
    return proc.returnValue();
}

// The demo venue issued today, with helpers to open bills and settle them.
class SettlementTest : public PatronvaultDatabaseTest {
protected:
    SettlementTest() { startWithSchema = true; }

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        patronvault::prepareDatabase(conn);
        patronvault::insertDemoData(conn, "1234", QDate::currentDate());
    }

    // An open bill with lines added through usp_OrderDish (item code, quantity).
    QString openBill(const QList<std::pair<QString, int>> &lines)
    {
        const QString bill = QStringLiteral("%1%2").arg(QDate::currentDate().toString("yyyyMMdd")).arg(++m_bills, 7, 10,
                                                                                                         QChar('0'));
        conn.execute("INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 帐单状态代码) VALUES (?, ?, '000001', '王丽', 0)",
                     {bill, QDate::currentDate().toString("yyyy-MM-dd")});
        for (const auto &[item, count] : lines)
            orderDish(conn, bill, item, count);
        return bill;
    }

    // A bill that usp_CreateAccount opens for 王丽, with one line of the item added by usp_OrderDish.
    QString createBillWithLine(const QString &item)
    {
        db::StoredProc open(&conn, "usp_CreateAccount");
        open.setParam("@UserName", "王丽");
        open.setParam("@UserID", "000001");
        open.execProc();
        const QString bill = open.param("@AccountNo").toString();
        orderDish(conn, bill, item, 1);
        return bill;
    }

    // Calls the procedure with the parameters of the sales screen; @ErrStr lands in lastError.
    int settle(const Settlement &s) { return commitOrderDish(conn, s, &lastError); }

    // Every row of a query, NULL values as QVariant().
    QList<QVariantList> table(const QString &sql, const QVariantList &params = {})
    {
        QList<QVariantList> result = rows(sql, params);
        for (QVariantList &row : result) {
            for (QVariant &v : row) {
                if (v.isNull())
                    v = QVariant();
            }
        }
        return result;
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return conn.scalar(sql, params); }

    double balance(const QString &card)
    {
        return units(value("SELECT 余额 FROM T_会员卡信息 WHERE 会员卡编号 = ?", {card}));
    }

    qint64 stock(const QString &item)
    {
        return value("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = ?", {item}).toLongLong();
    }

    QString lastError;

private:
    int m_bills = 0;
};
