/*
 * Tests the shared approval of stock bills through a small stock-out procedure that exists only
 * here. stockBillApproval checks the bill and the approver and stamps the header, while the
 * callback given to it moves the stock line by line and can still refuse. SetUp registers the
 * procedure beside the program's own, and the tests call it through approveStockBill, which gives
 * a code, 0 for success, and a reason. An approval has to take effect completely or not at all,
 * also when two processes attempt it at once.
 */
#include "TempDatabase.h"
#include "ApproveStockBill.h"
#include "db/StoredProc.h"
#include "db/testing/ChildTestProcess.h"
#include "patronvault/Procedures.h"
#include "patronvault/StockBillApproval.h"

namespace {

using patronvault::ApprovalRefusal;

// These variables are set only for child processes. The first carries the connection string and
// also marks the process as a child; the second names the folder used for the start signal.
const char *const kChildDatabase = "STOCK_BILL_APPROVAL_DATABASE";
const char *const kChildFolder = "STOCK_BILL_APPROVAL_FOLDER";

// A stock-out approval of the tests on the shared frame: each plain line
// leaves the warehouse's stock with its issue row in the account books; a
// line the stock does not cover is refused, after the lines before it left.
db::ProcedureDef testExportCheck()
{
    const patronvault::StockBillTables tables{"SR_Export", "ChuKuDH", "ChuKuLB", "SR_ExportDetail"};
    return patronvault::stockBillApproval(tables, [](db::Connection &conn, const patronvault::StockBillToApprove &bill)
                                                      -> std::optional<ApprovalRefusal> {
        // The order of the lines decides which ones have left the stock before a refusal and which
        // shortage gets reported. An empty result is not refused here, so the refusal of a bill
        // without lines comes from the shared frame.
        QSqlQuery lines = conn.query("SELECT MingXiXL, ShangPinBM, ShangPinMC, DanWei, ShuLiang, LingShouDJ "
                                     "FROM SR_ExportDetail WHERE ChuKuDH = ? ORDER BY MingXiXL",
                                     {bill.number});
        // Read whole before writing: a server connection runs one statement at a time.
        QList<QVariantList> read;
        while (lines.next())
            read.append({lines.value(0), lines.value(1), lines.value(2), lines.value(3), lines.value(4), lines.value(5)});
        for (const QVariantList &line : read) {
            const qint64 quantity = line.at(4).toLongLong();
            // Test and deduction are one statement, so no other connection can take the goods in
            // between. With 20000 in stock and 90000 wanted the WHERE clause matches nothing and
            // the stock stays as it was; a missing stock row ends in the same refusal.
            const int issued = conn.execute("UPDATE SR_Store SET KuCunShu = KuCunShu - ? "
                                            "WHERE KuFangBM = ? AND ShangPinBM = ? AND KuCunShu >= ?",
                                            {quantity, bill.warehouse, line.at(1), quantity});
            // Lines already issued are not put back here: returning a refusal makes the frame undo
            // them.
            if (issued == 0)
                return ApprovalRefusal{10, QString("商品【%1】库存不足，不能出库！").arg(line.at(2).toString())};
            // Booked only once the deduction has succeeded. The time is bill.at for every line,
            // and the first test expects the same time in the bill's header.
            patronvault::recordStockMovement(conn, {bill.warehouse, false, 2, bill.type, bill.number,
                                                    line.at(0).toInt(), line.at(1).toString(),
                                                    line.at(2).toString(), line.at(3).toString(), QVariant(),
                                                    quantity, 0, line.at(5).toLongLong(), bill.at});
        }
        return std::nullopt;
    });
}

class StockBillApproval : public PatronvaultDatabaseTest {
protected:
    // Set in the constructor so that the flag is in place before the base class's SetUp runs.
    StockBillApproval() { startWithSchema = true; }

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so it has to
        // be asked for before conn is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Works on a copy, so adding the test procedure leaves the program's shared table as it
        // is.
        table = patronvault::procedures();
        table.insert("sp_SR_TestExportCheck", testExportCheck());
        conn.setProcedures(&table);
        // User 3 exists but has ZhuXiaoBZ set, and must be refused with the same code as user 9,
        // who does not exist.
        conn.execute("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM, ZhuXiaoBZ) VALUES ('2', '赵敏', 0), ('3', '离职', 1)");
        conn.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB) VALUES ('00002', '总仓库', 0)");
        // Quantities are stored in ten-thousandths: 100000 is 10 units and 20000 is 2.
        conn.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu) VALUES ('00002', '0101', 100000), "
                     "('00002', '0102', 20000)");
    }

    // Quantities are given in whole units and stored times 10000, so 3 becomes 30000; lines are
    // numbered from 1. The defaults make a bill that can still be approved: state 0 and a blank
    // period.
    void addBill(const QString &number, const QList<std::pair<QString, qint64>> &lines, int state = 0,
                 const QString &period = " ")
    {
        conn.execute("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, ZhiDanR, ZhiDanRQ, DanJuZT, QiJianBM) "
                     "VALUES (?, '00002', 2, '1', '2024-05-01 10:00:00', ?, ?)",
                     {number, state, period});
        int line = 1;
        for (const auto &[code, quantity] : lines)
            conn.execute("INSERT INTO SR_ExportDetail (ChuKuDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, LingShouDJ, "
                         "ShuLiang) VALUES (?, ?, ?, ?, '箱', 120000, ?)",
                         {number, line++, code, "商品" + code, quantity * 10000});
    }

    std::pair<int, QString> approve(db::Connection &c, const QString &number, const QString &approver = "2")
    {
        return approveStockBill(c, "sp_SR_TestExportCheck", number, approver);
    }

    qint64 stock(const QString &code)
    {
        return conn.scalar("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00002' AND ShangPinBM = ?", {code}).toLongLong();
    }

    // A member and not a local of SetUp, because the connections are given its address and use it
    // later.
    db::ProcedureTable table;
};

TEST_F(StockBillApproval, StampsStateApproverAndServerTimeAndBooksEveryMovement)
{
    addBill("CK20240501001", {{"0101", 3}, {"0102", 2}});
    const QDateTime before = databaseClock();
    // The number is passed in small letters on purpose. It must find the bill, and the account
    // rows below still show it in capitals, as stored in the header.
    const auto [code, reason] = approve(conn, "ck20240501001");
    ASSERT_EQ(code, 0) << reason.toStdString();
    EXPECT_EQ(reason, "");
    const auto header = rows("SELECT DanJuZT, ShenHeR, ShenHeRQ FROM SR_Export");
    EXPECT_EQ(header[0][0].toInt(), 2);
    EXPECT_EQ(header[0][1].toString(), "2");
    const QDateTime stamped = QDateTime::fromString(header[0][2].toString(), "yyyy-MM-dd HH:mm:ss");
    // The stored stamp has whole seconds while the clock reading before it may carry a fraction,
    // hence the allowance of one second.
    EXPECT_GE(stamped, before.addSecs(-1));
    EXPECT_EQ(stock("0101"), 70000);
    // 20000 less 20000: a line may take all that is there, since the deduction asks for at least
    // the quantity.
    EXPECT_EQ(stock("0102"), 0);
    QStringList books;
    for (const QVariantList &row : rows("SELECT KuFangBM, QiJianBM, RQ, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, "
                                        "ShangPinBM, ShuLiang FROM SR_AccountSum ORDER BY MingXiXL")) {
        QStringList fields;
        for (const QVariant &v : row)
            fields << v.toString();
        books << fields.join("|");
    }
    const QString at = header[0][2].toString();
    EXPECT_EQ(books, QStringList({"00002| |" + at + "|0|2|2|CK20240501001|1|0101|30000",
                                  "00002| |" + at + "|0|2|2|CK20240501001|2|0102|20000"}));
}

TEST_F(StockBillApproval, RefusalsGiveCodeAndReasonAndWriteNothing)
{
    addBill("CK20240501002", {{"0101", 1}}, 1);
    addBill("CK20240501003", {{"0101", 1}}, 2);
    addBill("CK20240501004", {{"0101", 1}}, 3);
    addBill("CK20240501005", {{"0101", 1}}, 0, "202404");
    addBill("CK20240501006", {});
    addBill("CK20240501007", {{"0101", 1}});
    // The first line wants 40000 of 100000 and would pass; the second wants 90000 of 20000.
    addBill("CK20240501008", {{"0101", 4}, {"0102", 9}});
    struct Case {
        const char *bill;
        const char *approver;
        int code;
        const char *reason;
    };
    const Case cases[] = {
        {"CK20240501001", "2", 1, "单据【CK20240501001】不存在！"},
        {"CK20240501002", "2", 2, "单据【CK20240501002】已经作废，不能审核！"},
        {"CK20240501003", "2", 3, "单据【CK20240501003】已经审核！"},
        {"CK20240501004", "2", 3, "单据【CK20240501004】已经审核！"},
        {"CK20240501005", "2", 4, "单据【CK20240501005】已经结转，不能保存或审核！"},
        {"CK20240501006", "2", 5, "未输入单据明细信息，不能保存或审核！"},
        {"CK20240501007", "3", 6, "审核人【3】未定义！"},
        {"CK20240501007", "9", 6, "审核人【9】未定义！"},
        // The first line left the stock before the second was refused: undone.
        {"CK20240501008", "2", 10, "商品【商品0102】库存不足，不能出库！"},
    };
    // The cases share one database. Bill CK20240501007 is tried twice, so its first refusal must
    // leave it open for the second.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bill);
        const auto [code, reason] = approve(conn, c.bill, c.approver);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
    EXPECT_EQ(stock("0101"), 100000);
    EXPECT_EQ(stock("0102"), 20000);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_AccountSum").toInt(), 0);
    EXPECT_EQ(rows("SELECT ChuKuDH FROM SR_Export WHERE DanJuZT = 0 AND ShenHeR IS NULL ORDER BY ChuKuDH"),
              QList<QVariantList>({{"CK20240501005"}, {"CK20240501006"}, {"CK20240501007"}, {"CK20240501008"}}));
}

TEST_F(StockBillApproval, TwoWorkstationsApproveTheSameBillOnce)
{
    // Parent and children run this same test body. A child takes this branch and approves over its
    // own connection to the parent's database, with the procedure table from its own SetUp.
    if (qEnvironmentVariableIsSet(kChildDatabase)) {
        db::Connection own;
        own.setConnectionString(qEnvironmentVariable(kChildDatabase));
        own.open();
        own.setProcedures(&table);
        ASSERT_TRUE(db::testing::waitForStart(qEnvironmentVariable(kChildFolder)));
        const auto [code, reason] = approve(own, "CK20240501001");
        // The approval code becomes the exit status, which is how the parent learns the outcome;
        // nothing after this line runs in a child.
        std::exit(code);
    }
    addBill("CK20240501001", {{"0101", 3}, {"0102", 1}});
    QProcessEnvironment extra;
    extra.insert(kChildFolder, dir.path());
    const QString self = "StockBillApproval.TwoWorkstationsApproveTheSameBillOnce";
    auto first = db::testing::startChildTest(self, kChildDatabase, connectionString(), extra);
    auto second = db::testing::startChildTest(self, kChildDatabase, connectionString(), extra);
    db::testing::signalStart(dir.path());
    QList<int> codes{db::testing::waitForChild(*first), db::testing::waitForChild(*second)};
    // Either child may win, so the codes are sorted: one approval succeeds with 0 and the other
    // finds the bill already approved, code 3.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, QList<int>({0, 3}));
    // Deducted once: 100000 less 30000 here and 20000 less 10000 below, with two account rows
    // instead of four.
    EXPECT_EQ(stock("0101"), 70000);
    EXPECT_EQ(stock("0102"), 10000);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_AccountSum").toInt(), 2);
}

} // namespace
