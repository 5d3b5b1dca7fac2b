/*
 * Checks what approving a stored count does to the stock and to the period's account rows. Each
 * test lays down movements and a bill, approves it, then compares SR_AccountSum and the stock with
 * worked-out figures. The second test starts itself twice as child processes; environment
 * variables give a child its database, folder and part number, and result files carry the answers
 * back.
 */
#include "TallybookWindowFixture.h"
#include "DataLinkFile.h"
#include "db/testing/ChildTestProcess.h"
#include <QFile>

namespace stock::tallybook {
namespace {

const char *const kChildDataLink = "TALLYBOOK_APPROVAL_CHILD_DATALINK";
const char *const kChildFolder = "TALLYBOOK_APPROVAL_CHILD_FOLDER";
const char *const kChildPart = "TALLYBOOK_APPROVAL_CHILD_PART";

class TallybookApproval : public testing::TallybookWindowTest {};

// An opening count starts the period's books again: the warehouse's rows of
// the open period go, and every stock item, counted or not, gets its opening
// balance, so that the books still add up to the stock.
TEST_F(TallybookApproval, OpeningCountReplacesThePeriodsBooksWithOpeningBalances)
{
    move("0101", 50000, true, 1, "RK20240501001");
    move("0102", 10000, false, 4, "000001"); // sold below zero
    storeBill("PD20240501001", {{"0101", 7}});
    // Turns the stored bill into an opening count, the kind under test.
    engine.execute("UPDATE SR_Tallybook SET PanDianLB = 0");
    EXPECT_EQ(approveElsewhere("PD20240501001"), std::make_pair(0, QString()));
    // The balance is the new stock itself, not the difference: 7 for the counted 0101. The
    // uncounted 0102 stands at -1, so it gets direction 0 with quantity 10000, and line number 0
    // because the bill has no line for it.
    EXPECT_EQ(rows("SELECT ShangPinBM, FangXiang, DanJuLB, YeWuLB, MingXiXL, ShuLiang FROM SR_AccountSum "
                   "ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", 1, 3, 0, 1, 70000}, {"0102", 0, 3, 0, 0, 10000}}));
    for (const QString code : {"0101", "0102"}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(booksOf(code), stockOf(code));
    }
    EXPECT_EQ(rows("SELECT ShenHeR, DanJuZT FROM SR_Tallybook"), QList<QVariantList>({{"2", 2}}));
    // A second approval answers 3 and leaves the stock at 7.
    EXPECT_EQ(approveElsewhere("PD20240501001").first, 3);
    EXPECT_EQ(stockOf("0101"), 70000);
}

// Two workstations approve the same count at once: one approves it, the other
// is told it is approved, and the stock and the books move once.
TEST_F(TallybookApproval, TwoProcessesApprovingTheSameCountChangeTheStockOnce)
{
    // This branch runs in a child: it drops the fixture's own data module and connects to the
    // parent's database instead.
    if (qEnvironmentVariableIsSet(kChildDataLink)) {
        data.reset();
        SysData = nullptr;
        writeDataLinkFile(dataLinkPath(), qEnvironmentVariable(kChildDataLink));
        createSysData();
        SysData->Connection->setProcedures(&procedureTable);
        const QString folder = qEnvironmentVariable(kChildFolder);
        // Holds the child until the parent signals, so that the two approvals compete instead of
        // running one after the other.
        ASSERT_TRUE(db::testing::waitForStart(folder));
        db::StoredProc approve(SysData->Connection.get(), "sp_SR_TallybookCheck");
        approve.setParam("@DanJuHM", "PD20240501001");
        approve.setParam("@ShenHeRBM", "2");
        // Starts at -1, so that a procedure that sets nothing cannot pass for success, which is 0.
        approve.setParam("@ErrCode", -1);
        approve.setParam("@ErrStr", QVariant());
        approve.execProc();
        QFile result(QDir(folder).filePath("result" + qEnvironmentVariable(kChildPart)));
        ASSERT_TRUE(result.open(QIODevice::WriteOnly));
        result.write(approve.param("@ErrCode").toString().toUtf8());
        return;
    }
    move("0101", 50000, true, 1, "RK20240501001");
    storeBill("PD20240501001", {{"0101", 9}, {"0102", 2}});
    std::unique_ptr<QProcess> children[2];
    for (int part = 0; part < 2; ++part) {
        QProcessEnvironment extra;
        extra.insert(kChildFolder, dir.path());
        extra.insert(kChildPart, QString::number(part));
        children[part] = db::testing::startChildTest("TallybookApproval.TwoProcessesApprovingTheSameCountChangeTheStockOnce",
                                                     kChildDataLink, dataLink(), extra);
    }
    db::testing::signalStart(dir.path());
    QStringList codes;
    for (int part = 0; part < 2; ++part) {
        EXPECT_EQ(db::testing::waitForChild(*children[part]), 0);
        codes << QString::fromUtf8(fileBytes(dir.filePath("result" + QString::number(part))));
    }
    // Either process may win, so the codes are sorted: 0 from the one that approved, 3 from the
    // one that came late.
    codes.sort();
    EXPECT_EQ(codes, QStringList({"0", "3"}));
    EXPECT_EQ(stockOf("0101"), 90000);
    EXPECT_EQ(stockOf("0102"), 20000);
    // A period count books differences: 9 counted against 5 gives 4, and 2 against no stock gives
    // 2. A second posting would show here as extra rows or larger quantities.
    EXPECT_EQ(rows("SELECT ShangPinBM, FangXiang, ShuLiang FROM SR_AccountSum WHERE DanJuLB = 3 ORDER BY ShangPinBM"),
              QList<QVariantList>({{"0101", 1, 40000}, {"0102", 1, 20000}}));
    EXPECT_EQ(booksOf("0101"), 90000);
}

} // namespace
} // namespace stock::tallybook
