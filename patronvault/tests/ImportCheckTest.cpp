/*
 * Runs sp_SR_ImportCheck against a real temporary database and compares the stock, batch and
 * account rows it leaves with exact expected values. The fixture seeds stock, addBill writes an
 * unapproved stock-in bill with its lines, approve calls the procedure, and stockState turns the
 * resulting tables into text that can be compared as a whole. Amounts are integers in
 * ten-thousandths throughout, so rounding shows in the last digit. The last test starts its own
 * executable twice to let two processes approve one bill together.
 */
#include "TempDatabase.h"
#include "ApproveStockBill.h"
#include "db/StoredProc.h"
#include "db/testing/ChildTestProcess.h"
#include "patronvault/Procedures.h"
#include <algorithm>

namespace {

// Set only in child processes: it carries the connection string of the parent's database, and its
// presence is what sends the two-workstation test down the child branch.
const char *const kChildDatabase = "IMPORT_CHECK_DATABASE";
const char *const kChildFolder = "IMPORT_CHECK_FOLDER";

// One bill line for addBill. A null batch or expiry is stored as SQL NULL, not as empty text,
// which is how lines for warehouses without batches are written.
struct Line {
    const char *code;
    const char *batch; // nullptr: no batch
    const char *expiry;
    qint64 quantity; // ten-thousandths
    // Cost and price have the same scale as the quantity: 10002 is 1.0002 and 120000 is 12.
    qint64 cost;
    qint64 price;
};

// sp_SR_ImportCheck on warehouses of each kind: 00003 main, one cost per
// goods; 00004 main, batches with their costs; 00001 the sales warehouse.
class ImportCheck : public PatronvaultDatabaseTest {
protected:
    // Set in the constructor because the base SetUp, which runs later, has to find it already set.
    ImportCheck() { startWithSchema = true; }

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so it is
        // checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        table = patronvault::procedures();
        conn.setProcedures(&table);
        // User 2 is the approver that approve passes; the bills themselves are made out by user 1,
        // so the two roles can be told apart in the result.
        conn.execute("INSERT INTO SR_Sys_User (YongHuBM, YongHuXM) VALUES ('2', '赵敏')");
        // 00005 serves only as the sending warehouse of the transfer that the first test receives
        // into 00003.
        conn.execute("INSERT INTO SR_Sys_StoreRoom (KuFangBM, KuFangMC, KuFangLB, ChuKuFS, JiJiaFS) VALUES "
                     "('00003', '酒库', 0, 0, 1), ('00004', '批次库', 0, 1, 2), ('00005', '调出库', 0, 0, 1)");
        // Opening stock of 0101: 3 at 1.0001 in 00003, 1 at 1 in 00004, and 5 at 0.5 in 00001. The
        // tests' expected sums start from these rows.
        conn.execute("INSERT INTO SR_Store (KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ) VALUES "
                     "('00003', '0101', 30000, 10001, 120000), ('00004', '0101', 10000, 10000, 120000), "
                     "('00001', '0101', 50000, 5000, 5000)");
        // The batch row has to agree with the SR_Store row of 00004: both hold quantity 10000 at
        // cost 10000. Its RuKuXL of 1 is why the next new batch is expected to get 2.
        conn.execute("INSERT INTO SR_StoreBatch (KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, RuKuRQ, RuKuXL) "
                     "VALUES ('00004', '0101', 'B1', '2027-01-01', 10000, 10000, '2026-01-01 08:00:00', 1)");
    }

    // Writes the bill head and its lines without setting DanJuZT, so the bill starts at the
    // column's default, which the refusal test reads back as 0. A source number is given only for
    // a bill that receives another warehouse's stock-out; otherwise LaiYuanDH is NULL.
    void addBill(const QString &number, const QString &warehouse, int type, const QList<Line> &lines,
                 const QVariant &source = QVariant())
    {
        conn.execute("INSERT INTO SR_Import (RuKuDH, KuFangBM, RuKuLB, ChuKuDW, LaiYuanDH, ZhiDanR, ZhiDanRQ) "
                     "VALUES (?, ?, ?, '', ?, '1', '2026-05-01 10:00:00')",
                     {number, warehouse, type, source});
        int n = 1;
        // The one cost of a line goes into both CanKaoCBDJ and RuKuCBDJ. The name is built from
        // the code, giving 商品0101, and the refusal messages expected below quote it.
        for (const Line &l : lines)
            conn.execute("INSERT INTO SR_ImportDetail (RuKuDH, MingXiXL, ShangPinBM, ShangPinMC, DanWei, PiHao, XiaoQi, "
                         "ShuLiang, CanKaoCBDJ, RuKuCBDJ, LingShouDJ) VALUES (?, ?, ?, ?, '箱', ?, ?, ?, ?, ?, ?)",
                         {number, n++, l.code, QString("商品") + l.code, l.batch ? QVariant(l.batch) : QVariant(),
                          l.expiry ? QVariant(l.expiry) : QVariant(), l.quantity, l.cost, l.cost, l.price});
    }

    // Takes the connection as a parameter because a child process approves over its own connection
    // to the parent's database. Returns the procedure's code, 0 for success, with the reason text.
    std::pair<int, QString> approve(db::Connection &c, const QString &number)
    {
        return approveStockBill(c, "sp_SR_ImportCheck", number, "2");
    }

    // Every stock and batch row, and the account books, as text.
    QStringList stockState()
    {
        // Each query has a fixed order, so two snapshots of equal data compare equal. Account rows
        // follow their ID, which keeps them in booking order, and a NULL batch becomes an empty
        // field between two bars.
        QStringList state;
        for (const QString &sql : {QString("SELECT KuFangBM, ShangPinBM, KuCunShu, ChengBenDJ, LingShouDJ FROM SR_Store "
                                           "ORDER BY KuFangBM, ShangPinBM"),
                                   QString("SELECT KuFangBM, ShangPinBM, PiHao, XiaoQi, ChengBenDJ, KuCunShu, RuKuXL "
                                           "FROM SR_StoreBatch ORDER BY KuFangBM, ShangPinBM, PiHao"),
                                   QString("SELECT KuFangBM, FangXiang, DanJuLB, YeWuLB, DanJuHM, MingXiXL, ShangPinBM, "
                                           "PiHao, ShuLiang, CBDJ, LingShouDJ FROM SR_AccountSum ORDER BY ID")}) {
            for (const QVariantList &row : rows(sql)) {
                QStringList fields;
                for (const QVariant &v : row)
                    fields << v.toString();
                state << fields.join("|");
            }
        }
        return state;
    }

    // Handed to connections by address, so it is a member that lasts for the whole test instead of
    // a local of SetUp.
    db::ProcedureTable table;
};

TEST_F(ImportCheck, ReceivesEveryLineWithItsCostRoundedOnceAndBooksIt)
{
    // 3 at 1.0001 and 3 at 1.0002 average 1.00015: 1.0002, rounded once.
    addBill("RK20260501001", "00003", 3, {{"0101", nullptr, nullptr, 30000, 10002, 120000},
                                          {"0102", nullptr, nullptr, 20000, 55000, 150000}},
            "CK20260501009");
    conn.execute("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, RuKuDW, ZhiDanR, ZhiDanRQ, DanJuZT) "
                 "VALUES ('CK20260501009', '00005', 1, '00003', '1', '2026-05-01 09:00:00', 2)");
    // A batch in stock and a new one; the batches' average cost (3 x 1 + 1 x 1.0003) / 4 = 1.000075: 1.0001.
    addBill("RK20260501002", "00004", 1, {{"0101", "B1", "2027-01-01", 20000, 10000, 120000},
                                          {"0101", "B2", "2027-06-30", 10000, 10003, 120000}});
    // A direct stock-in of the sales warehouse may lower the stock.
    addBill("RK20260501003", "00001", 0, {{"0101", nullptr, nullptr, -20000, 0, 5000}});
    // The approval order matters to the expected list, since account rows are compared in the
    // order they were booked.
    for (const char *bill : {"RK20260501001", "RK20260501002", "RK20260501003"}) {
        SCOPED_TRACE(bill);
        const auto [code, reason] = approve(conn, bill);
        ASSERT_EQ(code, 0) << reason.toStdString();
    }
    // Stock rows come first, then batches, then account rows. In 00001 the stock goes from 50000
    // to 30000 with its cost still 5000. Batch B1 grows from 10000 to 30000 and keeps RuKuXL 1.
    // The fourth field of an account row is the bill's type: 3, 1 and 0 here.
    EXPECT_EQ(stockState(), QStringList({
                                "00001|0101|30000|5000|5000",
                                "00003|0101|60000|10002|120000",
                                "00003|0102|20000|55000|150000",
                                "00004|0101|40000|10001|120000",
                                "00004|0101|B1|2027-01-01|10000|30000|1",
                                "00004|0101|B2|2027-06-30|10003|10000|2",
                                "00003|1|1|3|RK20260501001|1|0101||30000|10002|120000",
                                "00003|1|1|3|RK20260501001|2|0102||20000|55000|150000",
                                "00004|1|1|1|RK20260501002|1|0101|B1|20000|10000|120000",
                                "00004|1|1|1|RK20260501002|2|0101|B2|10000|10003|120000",
                                "00001|1|1|0|RK20260501003|1|0101||-20000|0|5000",
                            }));
    // Approving the receiving bill also moves the stock-out named in its LaiYuanDH on from state 2
    // to 3.
    EXPECT_EQ(conn.scalar("SELECT DanJuZT FROM SR_Export WHERE ChuKuDH = 'CK20260501009'").toInt(), 3);
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_Import WHERE DanJuZT = 2 AND ShenHeR = '2'").toInt(), 3);
}

TEST_F(ImportCheck, ABadLineRefusesTheBillAndWritesNothing)
{
    // A null reason marks a case that must pass; otherwise both the code and the exact message are
    // compared.
    struct Case {
        const char *warehouse;
        int type;
        Line second; // after a good first line, which must be undone too
        int code;
        const char *reason;
    };
    const Case cases[] = {
        {"00004", 1, {"0102", "B1", "2027-01-01", 10000, 10000, 120000}, 0, nullptr},
        {"00004", 1, {"0101", "B1", "2027-02-01", 10000, 10000, 120000}, 15,
         "商品【商品0101】库存中已存在批号为B1效期为2027-01-01的商品，同批号商品效期必须相同！"},
        {"00004", 1, {"0101", "B1", "2027-01-01", 10000, 10001, 120000}, 16,
         "商品【商品0101】库存中已存在批号为B1进价为1的商品，同批号商品进价必须相同！"},
        {"00004", 1, {"0101", nullptr, "2027-01-01", 10000, 10000, 120000}, 12, "商品【商品0101】批号不能为空！"},
        {"00004", 1, {"0101", "B3", "2027-02-30", 10000, 10000, 120000}, 13, "商品【商品0101】效期无效！"},
        {"00003", 0, {"0101", nullptr, nullptr, 0, 10000, 120000}, 11, "商品【商品0101】数量不能小于等于零！"},
        {"00003", 1, {"0101", nullptr, nullptr, -10000, 10000, 120000}, 11, "商品【商品0101】数量不能小于等于零！"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The counter is padded to three digits, so the cases use RK20260501001 to RK20260501007
        // and no two bills share a number.
        const QString bill = QString("RK20260501%1").arg(++n, 3, 10, QChar('0'));
        SCOPED_TRACE(bill.toStdString());
        // Taken anew for each case, because the passing first case really changes the stock and
        // later cases must be compared with what it left.
        const QStringList before = stockState();
        // The first line always uses the same expiry and cost for batch B9. After the first case
        // has stored B9 in 00004, repeating it there still matches, so a refusal comes from the
        // second line.
        addBill(bill, c.warehouse, c.type, {{"0102", "B9", "2027-03-01", 10000, 20000, 150000}, c.second});
        const auto [code, reason] = approve(conn, bill);
        if (!c.reason) {
            // The control case: a new goods under a batch number another goods has passes.
            EXPECT_EQ(code, 0) << reason.toStdString();
            continue;
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(stockState(), before);
        // A refused bill stays unapproved, so it is not enough that the stock is unchanged.
        EXPECT_EQ(conn.scalar("SELECT DanJuZT FROM SR_Import WHERE RuKuDH = ?", {bill}).toInt(), 0);
    }
}

TEST_F(ImportCheck, TwoWorkstationsApprovingTheSameBillAddTheStockOnce)
{
    // Child branch: the same test body runs again in a process started below, but works on the
    // parent's database through a connection of its own.
    if (qEnvironmentVariableIsSet(kChildDatabase)) {
        db::Connection own;
        own.setConnectionString(qEnvironmentVariable(kChildDatabase));
        own.open();
        own.setProcedures(&table);
        ASSERT_TRUE(db::testing::waitForStart(qEnvironmentVariable(kChildFolder)));
        // The procedure's code becomes the exit status, the parent's only report from the child.
        // Leaving here also keeps the child from running the parent's part of the test.
        std::exit(approve(own, "RK20260501001").first);
    }
    addBill("RK20260501001", "00004", 1, {{"0101", "B1", "2027-01-01", 20000, 10000, 120000},
                                          {"0102", "B7", "2027-04-01", 30000, 25000, 150000}});
    QProcessEnvironment extra;
    extra.insert(kChildFolder, dir.path());
    const QString self = "ImportCheck.TwoWorkstationsApprovingTheSameBillAddTheStockOnce";
    auto first = db::testing::startChildTest(self, kChildDatabase, connectionString(), extra);
    auto second = db::testing::startChildTest(self, kChildDatabase, connectionString(), extra);
    // The signal comes after both children are started, and each waits for it with its connection
    // already open, so that the two approvals overlap as closely as possible.
    db::testing::signalStart(dir.path());
    QList<int> codes{db::testing::waitForChild(*first), db::testing::waitForChild(*second)};
    // Either child may win, so the codes are sorted before comparing: one approves with 0, the
    // other is turned away with 3.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, QList<int>({0, 3}));
    // B1 holds 10000 + 20000 = 30000. Adding the bill twice would give 50000 for B1 and 60000 for
    // B7.
    EXPECT_EQ(rows("SELECT ShangPinBM, PiHao, KuCunShu FROM SR_StoreBatch WHERE KuFangBM = '00004' ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", "B1", 30000}, {"0102", "B7", 30000}}));
    EXPECT_EQ(rows("SELECT ShangPinBM, KuCunShu FROM SR_Store WHERE KuFangBM = '00004' ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", 30000}, {"0102", 30000}}));
    // One account row for each of the bill's two lines; a double booking would leave four.
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM SR_AccountSum").toInt(), 2);
}

} // namespace
