/*
 * Tests the procedure sp_SR_GetSerialNo, which hands out bill numbers made of a two-letter prefix,
 * the day and a three-digit counter. getSerialNo() passes the parameters and collects the outputs,
 * and the fixture's number() also checks for success. Mode 0 shows the next number without using
 * it up, mode 1 takes it. The table SR_Sys_SerialNo keeps the day and the last counter for each
 * prefix, and some tests write to it directly to set up a situation.
 */
#include "TempDatabase.h"
#include "patronvault/Database.h"
#include "db/StoredProc.h"
#include <QDate>

using namespace patronvault;

namespace {

struct SerialNo {
    QVariant number;
    int errCode;
    QString errStr;
};

// Calls sp_SR_GetSerialNo as the stock programs do.
SerialNo getSerialNo(db::Connection &conn, const QVariant &category, const QVariant &mode)
{
    db::StoredProc proc(&conn, "sp_SR_GetSerialNo");
    proc.setParam("@LeiBieBM", category);
    proc.setParam("@QuZhiLB", mode);
    proc.setParam("@LiuShuiHM", QVariant());
    // Starts at -1, so that a 0 read afterwards must have been written by the procedure.
    proc.setParam("@ErrCode", -1);
    proc.setParam("@ErrStr", QVariant());
    proc.execProc();
    return {proc.param("@LiuShuiHM"), proc.param("@ErrCode").toInt(), proc.param("@ErrStr").toString()};
}

QString today()
{
    return QDate::currentDate().toString("yyyyMMdd");
}

} // namespace

class StockSerialNo : public PatronvaultDatabaseTest {
protected:
    // Has to happen in the constructor, because the base SetUp() reads the flag when it creates
    // the database.
    StockSerialNo() { startWithSchema = true; }

    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp() returns from that function only, so it
        // must be checked here before conn is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        prepareDatabase(conn);
    }

    QString number(int category, int mode)
    {
        const SerialNo s = getSerialNo(conn, category, mode);
        EXPECT_EQ(s.errCode, 0) << s.errStr.toStdString();
        EXPECT_TRUE(s.errStr.isEmpty());
        return s.number.toString();
    }
};

TEST_F(StockSerialNo, PeekTwiceThenTakeGivesTheSameNumber)
{
    const QString first = number(5, 0);
    EXPECT_EQ(first, "CK" + today() + "001");
    EXPECT_EQ(first.size(), 13);
    EXPECT_EQ(number(5, 0), first);
    EXPECT_EQ(number(5, 1), first);
    EXPECT_EQ(number(5, 0), "CK" + today() + "002");
    EXPECT_EQ(number(5, 1), "CK" + today() + "002");
}

TEST_F(StockSerialNo, EachBillKindHasItsSeriesAndStockTakesShareOne)
{
    EXPECT_EQ(number(4, 1), "RK" + today() + "001");
    EXPECT_EQ(number(5, 1), "CK" + today() + "001");
    EXPECT_EQ(number(7, 0), "PD" + today() + "001");
    // Category 8 takes the number that category 7 has just been shown, and category 7 then sees
    // 002. The RK and CK counters are not moved by this.
    EXPECT_EQ(number(8, 1), "PD" + today() + "001");
    EXPECT_EQ(number(7, 0), "PD" + today() + "002");
    EXPECT_EQ(number(4, 0), "RK" + today() + "002");
}

TEST_F(StockSerialNo, ATakeInASaveThatRollsBackGivesTheNumberBack)
{
    // The counter is written inside the caller's transaction: after the rollback 001 is free
    // again, after the commit below the next number is 002.
    conn.begin();
    EXPECT_EQ(number(4, 1), "RK" + today() + "001");
    EXPECT_TRUE(conn.inTransaction()) << "the procedure must not end the caller's transaction";
    conn.rollback();
    EXPECT_EQ(number(4, 0), "RK" + today() + "001");

    conn.begin();
    EXPECT_EQ(number(4, 1), "RK" + today() + "001");
    conn.commit();
    EXPECT_EQ(number(4, 0), "RK" + today() + "002");
}

TEST_F(StockSerialNo, SkipsNumbersAlreadyUsedAsBillKeys)
{
    // No CK number has been taken yet, so 001 would be next. The bill holding it is stored in
    // lower case, and the procedure must still see it as used.
    conn.execute("INSERT INTO SR_Export (ChuKuDH, KuFangBM, ChuKuLB, ZhiDanR, ZhiDanRQ) "
                 "VALUES (?, '00001', 4, '1', '2024-05-01 10:00:00')",
                 {"ck" + today() + "001"});
    EXPECT_EQ(number(5, 0), "CK" + today() + "002");
    EXPECT_EQ(number(5, 1), "CK" + today() + "002");
}

TEST_F(StockSerialNo, ANewDayStartsAgainAndAClockSetBackNeverRepeats)
{
    conn.execute("INSERT INTO SR_Sys_SerialNo (QianZhui, RiQi, LiuShuiXL) VALUES ('RK', '20000101', 57)");
    EXPECT_EQ(number(4, 1), "RK" + today() + "001");

    // A stored day later than today is kept and counted on, 7 + 1 = 008, instead of going back to
    // a day whose numbers may already be in use.
    conn.execute("INSERT INTO SR_Sys_SerialNo (QianZhui, RiQi, LiuShuiXL) VALUES ('CK', '29991231', 7)");
    EXPECT_EQ(number(5, 1), "CK29991231008");
}

TEST_F(StockSerialNo, RefusalsLeaveTheNumberEmpty)
{
    // 999 is the last counter that fits three digits, so the take by category 8 below must fail
    // with code 3.
    conn.execute("INSERT INTO SR_Sys_SerialNo (QianZhui, RiQi, LiuShuiXL) VALUES ('PD', ?, 999)", {today()});
    struct Case {
        QVariant category;
        QVariant mode;
        int errCode;
        const char *errStr;
    };
    const Case cases[] = {
        {6, 0, 1, "单据类别【6】无效！"},
        {QVariant(), 0, 1, "单据类别【】无效！"},
        {"x", 0, 1, "单据类别【x】无效！"},
        {5, 2, 2, "取值方式【2】无效！"},
        {5, QVariant(), 2, "取值方式【】无效！"},
        {8, 1, 3, "单据类别【8】当日流水号已用完！"},
    };
    for (const Case &c : cases) {
        const SerialNo s = getSerialNo(conn, c.category, c.mode);
        EXPECT_EQ(s.errCode, c.errCode) << c.errStr;
        EXPECT_EQ(s.errStr, QString::fromUtf8(c.errStr));
        EXPECT_TRUE(s.number.isNull()) << c.errStr;
    }
    // The refused take must not have moved the counter.
    EXPECT_EQ(conn.scalar("SELECT LiuShuiXL FROM SR_Sys_SerialNo WHERE QianZhui = 'PD'").toInt(), 999);
}

TEST_F(StockSerialNo, TwoProgramsNeverGetTheSameNumber)
{
    db::Connection other;
    open(other);
    prepareDatabase(other);
    QStringList taken;
    // The connections take turns, so each must see what the other has just taken. Five rounds give
    // 001 to 010, and a repeated number would shorten the list below.
    for (int i = 0; i < 5; ++i) {
        taken << number(5, 1);
        const SerialNo s = getSerialNo(other, 5, 1);
        ASSERT_EQ(s.errCode, 0);
        taken << s.number.toString();
    }
    taken.removeDuplicates();
    EXPECT_EQ(taken.size(), 10);
    EXPECT_EQ(taken.last(), "CK" + today() + "010");
}
