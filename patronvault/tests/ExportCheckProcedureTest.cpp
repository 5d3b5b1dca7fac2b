/*
 * Tests the approval of outgoing stock bills by sp_SR_ExportCheck and the cost query
 * sp_SR_GetRetCostPrice. SetUp fills three warehouses; addBill and addBatchLine write unapproved
 * bills, approve runs the procedure and returns its code and reason, and the tests then compare
 * stock, batches, issued batch lines and the account rows. Quantities are integer ten-thousandths,
 * so 45000 is 4.5. An approval must move all these tables together or, when refused, none of them.
 * One test starts itself twice in child processes that compete for the same stock.
 */
#include "TempDatabase.h"
#include "db/StoredProc.h"
#include "db/testing/ChildTestProcess.h"
#include "patronvault/Procedures.h"

namespace {

// Holds the connection string for a child process; its presence is what makes the two-workstation
// test act as the child.
const char *const kChildDatabase = "EXPORT_CHECK_DATABASE";
const char *const kChildFolder = "EXPORT_CHECK_FOLDER";
const char *const kChildBills = "EXPORT_CHECK_BILLS";

// Warehouses: 00002 main, batch-managed, costs per batch; 00003 main, plain,
// one cost per goods; 00001 (schema) sales, plain. Goods 0101 with three
// batches in 00002 received in the order B2, B1, B3.
class ExportCheckProcedure : public PatronvaultDatabaseTest {
protected:
    ExportCheckProcedure() { startWithSchema = true; }

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        table = patronvault::procedures();
        conn.setProcedures(&table);
        conn.execute("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM) VALUES ('2', '赵敏')");
        conn.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB, ChuKuFS, JiJiaFS) VALUES "
                     "('00002', '总仓库', 0, 1, 2), ('00003', '分仓库', 0, 0, 1)");
        // The goods row of 00002 has cost 0, so a cost taken from it instead of from the batch
        // would show. Its quantity equals the sum of the batches below, 40000 + 25000 + 35000 =
        // 100000, and an approval has to keep the two equal.
        conn.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) VALUES "
                     "('00002', '0101', 100000, 0, 1200000), ('00003', '0101', 100000, 81234, 1200000), "
                     "('00001', '0101', 30000, 5000, 50000)");
        conn.execute("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, RuKuXL) VALUES "
                     "('00002', '0101', 'B1', '2030-01-31', 80000, 40000, 2), "
                     "('00002', '0101', 'B2', '2029-12-31', 75000, 25000, 1), "
                     "('00002', '0101', 'B3', NULL, 90000, 35000, 3)");
    }

    void addBill(const QString &number, const QString &warehouse, int type,
                 const QList<std::pair<QString, qint64>> &lines)
    {
        conn.execute("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, ZhiDanR, ZhiDanRQ, DanJuZT, QiJianBM) "
                     "VALUES (?, ?, ?, '1', '2024-05-01 10:00:00', 0, ' ')",
                     {number, warehouse, type});
        // Line numbers start at 1 within each bill. Name and unit are the same for each code, so
        // refusals name 青岛啤酒 also for goods 0102.
        int line = 1;
        for (const auto &[code, quantity] : lines)
            conn.execute("INSERT INTO SR_ExportDetail (ChuKuDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, LingShouDJ, "
                         "ShuLiang, BeiZhu) VALUES (?, ?, ?, '青岛啤酒', '箱', 1200000, ?, '备')",
                         {number, line++, code, quantity});
    }

    // A loss or return line of batch (NULL without batches) with its cost.
    void addBatchLine(const QString &number, int line, int batchNo, const QVariant &batch, qint64 quantity, qint64 cost)
    {
        conn.execute("INSERT INTO SR_ExportDetailBatch (ChuKuDH, MingXiXL, PiCiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, "
                     "CanKaoCBDJ, ChuKuCBDJ, LingShouDJ, ShuLiang) VALUES (?, ?, ?, '0101', '青岛啤酒', '箱', ?, ?, ?, "
                     "1200000, ?)",
                     {number, line, batchNo, batch, cost, cost, quantity});
    }

    static std::pair<int, QString> approve(db::Connection &c, const QString &number)
    {
        db::StoredProc proc(&c, "sp_SR_ExportCheck");
        proc.setParam("@DanJuHM", number);
        proc.setParam("@ShenHeRBM", "2");
        // Starts at -1, so a procedure that leaves the code unset is not taken for a success,
        // which is 0.
        proc.setParam("@ErrCode", -1);
        proc.setParam("@ErrStr", QVariant());
        proc.execProc();
        return {proc.param("@ErrCode").toInt(), proc.param("@ErrStr").toString()};
    }

    void expectApproved(const QString &number)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on with its own checks.
        const auto [code, reason] = approve(conn, number);
        ASSERT_EQ(code, 0) << reason.toStdString();
    }

    qint64 stock(const QString &warehouse, const QString &code = "0101")
    {
        return conn.scalar("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = ? AND ShangPinBM = ?", {warehouse, code})
            .toLongLong();
    }

    QList<QVariantList> batches()
    {
        return rows("SELECT PiHao, KuCunShu FROM SR_StoreBatch WHERE KuFangBM = '00002' ORDER BY PiHao");
    }

    // Rows as text, "|" between columns, NULL as "-".
    QStringList texts(const QString &sql)
    {
        QStringList result;
        for (const QVariantList &row : rows(sql)) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << (v.isNull() ? QString("-") : v.toString());
            result << fields.join('|');
        }
        return result;
    }

    QStringList books()
    {
        return texts("SELECT KuFangBM, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, PiHao, ShuLiang, CBDJ, LingShouDJ "
                     "FROM SR_AccountSum ORDER BY ID");
    }

    db::ProcedureTable table;
};

TEST_F(ExportCheckProcedure, PlainLinesLeaveOldestBatchesFirstAndRecordTheIssuedBatches)
{
    addBill("CK20240501001", "00002", 0, {{"0101", 45000}, {"0101", 15005}});
    expectApproved("CK20240501001");
    EXPECT_EQ(stock("00002"), 39995);
    // B2 (oldest) emptied, B1 next; the second line goes on from B1.
    EXPECT_EQ(batches(), QList<QVariantList>({{"B1", 5000 - 5}, {"B2", 0}, {"B3", 35000}}));
    EXPECT_EQ(rows("SELECT MingXiXL, PiCiXL, PiHao, XiaoQi, ShuLiang, CanKaoCBDJ, ChuKuCBDJ, LingShouDJ, BeiZhu "
                   "FROM SR_ExportDetailBatch ORDER BY MingXiXL, PiCiXL"),
              QList<QVariantList>({{1, 1, "B2", "2029-12-31", 25000, 75000, 75000, 1200000, "备"},
                                   {1, 2, "B1", "2030-01-31", 20000, 80000, 80000, 1200000, "备"},
                                   {2, 1, "B1", "2030-01-31", 15005, 80000, 80000, 1200000, "备"}}));
    EXPECT_EQ(books(), QStringList({"00002|0|2|0|CK20240501001|1|B2|25000|75000|1200000",
                                    "00002|0|2|0|CK20240501001|1|B1|20000|80000|1200000",
                                    "00002|0|2|0|CK20240501001|2|B1|15005|80000|1200000"}));
    EXPECT_EQ(conn.scalar("SELECT DanJuZT FROM SR_Export").toInt(), 2);
}

TEST_F(ExportCheckProcedure, PlainWarehouseIssuesOneBatchLinePerLineAtTheGoodsCost)
{
    // Exactly the whole stock: an issue that leaves 0 is still allowed.
    addBill("CK20240501001", "00003", 1, {{"0101", 100000}});
    expectApproved("CK20240501001");
    EXPECT_EQ(stock("00003"), 0);
    // Without batches the issue still writes one batch line, with NULL batch and expiry and the
    // cost 81234 of the goods row.
    EXPECT_EQ(texts("SELECT MingXiXL, PiCiXL, PiHao, XiaoQi, ShuLiang, ChuKuCBDJ FROM SR_ExportDetailBatch"),
              QStringList({"1|1|-|-|100000|81234"}));
    EXPECT_EQ(books(), QStringList({"00003|0|2|1|CK20240501001|1|-|100000|81234|1200000"}));
}

TEST_F(ExportCheckProcedure, LossAndReturnLinesLeaveTheirOwnBatchAtTheirOwnCost)
{
    addBill("CK20240501001", "00002", 4, {});
    // B3 comes before B1 and the older B2 is left alone: the entered batch decides, not the order
    // of receipt. The cost 80001 differs from the 80000 of the batch and shows up in the account
    // rows, so the entered cost is the one booked.
    addBatchLine("CK20240501001", 1, 1, "B3", 12345, 90000);
    addBatchLine("CK20240501001", 1, 2, "B1", 40000, 80001);
    addBill("CK20240501002", "00003", 5, {});
    addBatchLine("CK20240501002", 1, 1, QVariant(), 30000, 81234);
    expectApproved("CK20240501001");
    expectApproved("CK20240501002");
    EXPECT_EQ(stock("00002"), 100000 - 52345);
    EXPECT_EQ(stock("00003"), 70000);
    EXPECT_EQ(batches(), QList<QVariantList>({{"B1", 0}, {"B2", 25000}, {"B3", 22655}}));
    EXPECT_EQ(books(), QStringList({"00002|0|2|4|CK20240501001|1|B3|12345|90000|1200000",
                                    "00002|0|2|4|CK20240501001|1|B1|40000|80001|1200000",
                                    "00003|0|2|5|CK20240501002|1|-|30000|81234|1200000"}));
    // The entered batch lines stay as they are.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_ExportDetailBatch").toInt(), 3);
}

TEST_F(ExportCheckProcedure, IssuesBeyondTheStockAreRefusedAndWriteNothing)
{
    // The first line alone would fit and leave 70000, hence the 7 in the message; the second needs
    // 70001. Since the stock must still be 100000 afterwards, the first line must leave no trace
    // either.
    addBill("CK20240501001", "00003", 2, {{"0101", 30000}, {"0101", 70001}});
    addBill("CK20240501002", "00003", 2, {{"0102", 10000}});
    addBill("CK20240501003", "00002", 4, {});
    addBatchLine("CK20240501003", 1, 1, "B9", 10000, 0);
    addBill("CK20240501004", "00002", 4, {});
    addBatchLine("CK20240501004", 1, 1, "B2", 10000, 75000);
    addBatchLine("CK20240501004", 1, 2, "B1", 40001, 80000);
    addBill("CK20240501005", "00001", 4, {});
    addBatchLine("CK20240501005", 1, 1, QVariant(), 30001, 5000);
    // Switched on before all five approvals, yet each is refused: the switch helps neither the
    // bills of 00002 and 00003 nor the loss line in 00001.
    conn.execute("UPDATE SR_Sys_Config SET CanShuZhi = '1' WHERE CanShuBM = '00005'");
    struct Case {
        const char *bill;
        int code;
        const char *reason;
    };
    // Code 10 means no stock row, 11 too little stock, 12 an unknown batch and 13 too little in
    // the batch.
    const Case cases[] = {
        {"CK20240501001", 11, "商品【青岛啤酒】当前库存只有7箱，不能出库！"},
        {"CK20240501002", 10, "商品【青岛啤酒】当前无库存，不能出库！"},
        {"CK20240501003", 12, "商品【青岛啤酒】不存在批号为B9的库存信息,不能出库！"},
        {"CK20240501004", 13, "商品【青岛啤酒】批号B1当前库存只有4箱，不能出库！"},
        // The switch lets plain lines only below zero.
        {"CK20240501005", 11, "商品【青岛啤酒】当前库存只有3箱，不能出库！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bill);
        const auto [code, reason] = approve(conn, c.bill);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
    }
    EXPECT_EQ(stock("00003"), 100000);
    EXPECT_EQ(stock("00002"), 100000);
    EXPECT_EQ(stock("00001"), 30000);
    EXPECT_EQ(batches(), QList<QVariantList>({{"B1", 40000}, {"B2", 25000}, {"B3", 35000}}));
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_AccountSum").toInt(), 0);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_Export WHERE DanJuZT = 0 AND ShenHeR IS NULL").toInt(), 5);
}

TEST_F(ExportCheckProcedure, SwitchLetsPlainSalesIssuesGoBelowZeroOnlyInAPlainSalesWarehouse)
{
    struct Case {
        const char *switchValue;
        int batchManaged;
        int code;
        qint64 stock0101;
        // Invalid stands for no stock row at all, which differs from a row with 0.
        QVariant stock0102;
    };
    // With the switch on, 30000 - 45000 = -15000 is allowed and goods 0102, which has no stock
    // row, gets one at -20000. With the switch off or batches managed, the bill is refused and
    // nothing changes.
    const Case cases[] = {
        {"1", 0, 0, 30000 - 45000, qint64(-20000)},
        {"0", 0, 11, 30000, QVariant()},
        {"1", 1, 11, 30000, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.switchValue) + " batches " + std::to_string(c.batchManaged));
        // The bill number is reused, so each case clears what the last one wrote, including the
        // row for 0102 that the first case creates; otherwise the later cases would find stock at
        // -20000 where they expect no row.
        conn.execute("DELETE FROM SR_AccountSum");
        conn.execute("DELETE FROM SR_ExportDetailBatch");
        conn.execute("DELETE FROM SR_ExportDetail");
        conn.execute("DELETE FROM SR_Export");
        conn.execute("DELETE FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '0102'");
        conn.execute("UPDATE SR_Store SET KuCunShu = 30000 WHERE KuFangBM = '00001'");
        conn.execute("UPDATE SR_Sys_Config SET CanShuZhi = ? WHERE CanShuBM = '00005'", {c.switchValue});
        conn.execute("UPDATE SR_Sys_StoreRoom SET ChuKuFS = ? WHERE KuFangBM = '00001'", {c.batchManaged});
        addBill("CK20240501001", "00001", 3, {{"0101", 45000}, {"0102", 20000}});
        EXPECT_EQ(approve(conn, "CK20240501001").first, c.code);
        EXPECT_EQ(stock("00001"), c.stock0101);
        const QVariant other = conn.scalar("SELECT KuCunShu FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '0102'");
        EXPECT_EQ(other.isValid() ? QVariant(other.toLongLong()) : QVariant(), c.stock0102);
    }
}

TEST_F(ExportCheckProcedure, TwoWorkstationsIssueExactlyWhatTheStockAffords)
{
    // Child branch: it works on the parent's database over its own connection and ends in here, so
    // it never starts children of its own.
    if (qEnvironmentVariableIsSet(kChildDatabase)) {
        db::Connection own;
        own.setConnectionString(qEnvironmentVariable(kChildDatabase));
        own.open();
        own.setProcedures(&table);
        // Both children wait here until the parent signals, so that their approvals can overlap.
        ASSERT_TRUE(db::testing::waitForStart(qEnvironmentVariable(kChildFolder)));
        int passed = 0;
        for (const QString &bill : qEnvironmentVariable(kChildBills).split(',')) {
            const int code = approve(own, bill).first;
            if (code == 0)
                ++passed;
            else if (code != 11 && code != 13)
                std::exit(100 + code);
        }
        std::exit(passed);
    }
    // 10 in stock (batches 2.5 + 4 + 3.5); six bills of 3 from two workstations.
    QStringList first, second;
    for (int i = 1; i <= 6; ++i) {
        const QString number = QString("CK20240501%1").arg(i, 3, 10, QChar('0'));
        addBill(number, "00002", 1, {{"0101", 30000}});
        (i % 2 ? first : second) << number;
    }
    QProcessEnvironment extra;
    extra.insert(kChildFolder, dir.path());
    // Must match the full name of this test, or the child would run something else or nothing.
    const QString self = "ExportCheckProcedure.TwoWorkstationsIssueExactlyWhatTheStockAffords";
    extra.insert(kChildBills, first.join(','));
    auto one = db::testing::startChildTest(self, kChildDatabase, connectionString(), extra);
    extra.insert(kChildBills, second.join(','));
    auto two = db::testing::startChildTest(self, kChildDatabase, connectionString(), extra);
    db::testing::signalStart(dir.path());
    const int passed = db::testing::waitForChild(*one) + db::testing::waitForChild(*two);
    // Stock of 100000 covers three issues of 30000 and leaves 10000, whichever child wins each
    // one. Two approvals that worked from the same old stock would show as a fourth pass or as
    // wrong totals below.
    EXPECT_EQ(passed, 3);
    EXPECT_EQ(stock("00002"), 10000);
    EXPECT_EQ(conn.scalar("SELECT SUM(KuCunShu) FROM SR_StoreBatch WHERE KuFangBM = '00002'").toLongLong(), 10000);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_Export WHERE DanJuZT = 2").toInt(), 3);
    EXPECT_EQ(conn.scalar("SELECT SUM(ShuLiang) FROM SR_AccountSum").toLongLong(), 90000);
    EXPECT_EQ(conn.scalar("SELECT SUM(ShuLiang) FROM SR_ExportDetailBatch").toLongLong(), 90000);
}

TEST_F(ExportCheckProcedure, RetCostPriceReportsTheBatchByTheWarehousesCosting)
{
    // The batch cost 70000 differs from the goods cost 81234, so the result shows which one was
    // used.
    conn.execute("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, ChengBenDJ, KuCunShu, RuKuXL) VALUES "
                 "('00003', '0101', 'P1', 70000, 100000, 1)");
    struct Case {
        const char *warehouse;
        const char *batch;
        int costing;
        int code;
        QVariant cost, expiry, stock;
        const char *reason;
    };
    // Costing 2 reports the cost of the batch, 1 that of the goods row, 0 a cost of 0. The stock
    // is that of the batch in each found case; an unknown batch gives code 1 and NULL for cost,
    // expiry and stock.
    const Case cases[] = {
        {"00002", "B1", 2, 0, 80000, "2030-01-31", 40000, ""},
        {"00002", "B3", 2, 0, 90000, QVariant(), 35000, ""},
        {"00003", "P1", 1, 0, 81234, QVariant(), 100000, ""},
        {"00003", "P1", 0, 0, 0, QVariant(), 100000, ""},
        {"00002", "B9", 2, 1, QVariant(), QVariant(), QVariant(), "商品【0101】不存在批号为B9的库存信息！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.warehouse) + c.batch + std::to_string(c.costing));
        conn.execute("UPDATE SR_Sys_StoreRoom SET JiJiaFS = ? WHERE KuFangBM = ?", {c.costing, c.warehouse});
        db::StoredProc proc(&conn, "sp_SR_GetRetCostPrice");
        proc.setParam("@KuFangBM", c.warehouse);
        proc.setParam("@ShangPinBM", "0101");
        proc.setParam("@PiHao", c.batch);
        proc.setParam("@ErrCode", -1);
        proc.setParam("@ErrStr", QVariant());
        proc.execProc();
        EXPECT_EQ(proc.param("@ErrCode").toInt(), c.code);
        EXPECT_EQ(proc.param("@ErrStr").toString(), QString::fromUtf8(c.reason));
        // Null stays apart from 0 in the comparison: costing 0 must return 0, the unknown batch
        // NULL.
        const QVariant cost = proc.param("@ChengBenDJ");
        EXPECT_EQ(cost.isNull() ? QVariant() : QVariant(cost.toLongLong()), c.cost.isNull() ? QVariant() : QVariant(c.cost.toLongLong()));
        EXPECT_EQ(proc.param("@XiaoQi").toString(), c.expiry.toString());
        const QVariant stock = proc.param("@KuCunShu");
        EXPECT_EQ(stock.isNull() ? QVariant() : QVariant(stock.toLongLong()), c.stock.isNull() ? QVariant() : QVariant(c.stock.toLongLong()));
    }
}

} // namespace
