#pragma once
#include "db/testing/ChildTestProcess.h"
#include "StoredAmount.h"
#include "TempDatabase.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/Database.h"
#include "db/StoredProc.h"
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

// A prepared database with helpers to open bills, write settled bills with
// their lines and payments, and run the daily closing.
class DailyCycleTest : public PatronvaultDatabaseTest {
protected:
    DailyCycleTest() { startWithSchema = true; }

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        patronvault::prepareDatabase(conn);
    }

    static QDate today() { return patronvault::businessDateOf(QDateTime::currentDateTime()); }
    // The bill number of a sequence on a business day.
    static QString billNumber(const QDate &day, int sequence)
    {
        return day.toString("yyyyMMdd") + QString("%1").arg(sequence, 7, 10, QChar('0'));
    }
    static QString text(const QDate &date) { return date.toString("yyyy-MM-dd"); }

    void setWorkDate(const QDate &date)
    {
        conn.execute("UPDATE business_day SET work_date = ?", {text(date)});
    }
    QString workDate() { return conn.scalar("SELECT work_date FROM business_day").toString(); }

    struct Opened {
        QString number;
        int result = 0;
    };
    Opened createAccount(const QString &name = "王丽", const QString &id = "000001")
    {
        db::StoredProc proc(&conn, "usp_CreateAccount");
        proc.setParam("@UserName", name);
        proc.setParam("@UserID", id);
        proc.execProc();
        return {proc.param("@AccountNo").toString(), proc.returnValue()};
    }

    void closeDay()
    {
        db::StoredProc proc(&conn, "usp_SysInitialize");
        proc.execProc();
    }

    // A bill of the open day as the settlement leaves it.
    void addBill(const QString &number, const QDate &date, int state, double receivable = 0, double received = 0,
                 double discount = 0)
    {
        conn.execute("INSERT INTO T_帐单库 (帐单号, 查询日期, 收银员代码, 收银员姓名, 结算时间, 折扣率, 实收折扣率, 折扣金额, "
                     "实际消费金额, 应收金额, 实收金额, 付款方式, 帐单打印次数, 帐单状态代码, 会员卡编号, 币种) "
                     "VALUES (?, ?, '000001', '王丽', ?, 90, 90, ?, ?, ?, ?, '现金', 0, ?, '100001', '人民币')",
                     {number, text(date), state ? QVariant(text(date) + " 21:30:00") : QVariant(), amount(discount),
                      amount(receivable), amount(receivable), amount(received), state});
    }
    void addLine(const QString &number, const QString &item, double price, int count, int cancelled = 0)
    {
        conn.execute("INSERT INTO T_消费明细库 (帐单号, 菜品代码, 菜品名称, 菜类代码, 单价, 数量, 单位, 金额, 备注, 取消单否) "
                     "VALUES (?, ?, '商品' || ?, substr(?, 1, 2), ?, ?, '瓶', ?, '', ?)",
                     {number, item, item, item, amount(price), count, amount(price * count), cancelled});
    }
    void addPayment(const QString &number, const QString &tender, double paid, double due)
    {
        conn.execute("INSERT INTO T_帐单付款方式明细 (帐单号, 付款方式名称, 付款金额, 应收金额, 备注) VALUES (?, ?, ?, ?, ?)",
                     {number, tender, ::amount(paid), ::amount(due), tender == "会员卡" ? "100001" : ""});
    }

    // The open day holds: A settled (cash 30 + card 50, one cancelled line),
    // B settled free, V void, C still open at another front desk with a line.
    void fillOpenDay()
    {
        day = today();
        setWorkDate(day);
        A = billNumber(day, 1);
        B = billNumber(day, 2);
        V = billNumber(day, 3);
        C = billNumber(day, 4);
        addBill(A, day, 1, 90, 80, 10);
        addLine(A, "0101", 15, 2);
        addLine(A, "0201", 60, 1);
        addLine(A, "0202", 5, 4, 1);
        addPayment(A, "现金", 30, 80);
        addPayment(A, "会员卡", 50, 80);
        addBill(B, day, 1, 20, 0);
        addLine(B, "0501", 20, 1);
        addPayment(B, "免单", 20, 20);
        addBill(V, day, 2, 40, 0);
        addLine(V, "0101", 40, 1);
        addBill(C, day, 0);
        addLine(C, "0101", 15, 1);
    }
    QDate day;
    QString A, B, V, C;

    int count(const QString &table, const QString &where = "1 = 1", const QVariantList &params = {})
    {
        return conn.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where, params).toInt();
    }

    // Starts this test program again as a child that runs only `testName`,
    // with the database's connection string in the environment variable
    // `variable` and this test's folder (for the start file) in startFolder().
    std::unique_ptr<QProcess> startChild(const char *testName, const char *variable)
    {
        QProcessEnvironment folder;
        folder.insert(kStartFolderVariable, dir.path());
        return db::testing::startChildTest(testName, variable, connectionString(), folder);
    }

    // In a child: the parent test's folder.
    static QString startFolder() { return qEnvironmentVariable(kStartFolderVariable); }

    static constexpr const char *kStartFolderVariable = "PATRONVAULT_CHILD_START_FOLDER";
};
