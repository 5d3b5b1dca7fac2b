#include "TempDatabase.h"
#include "patronvault/Schema.h"

using namespace patronvault;

// Cards issued before schema 11 got a recharge row for their face value; the
// upgrade removes exactly those rows, so that a card's balance is its face
// value plus its recharges less its card payments, and the reports list
// recharges only.
class CardIssueMigration : public PatronvaultDatabaseTest {
protected:
    void SetUp() override
    {
        PatronvaultDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        migrate(conn, 10);
        conn.execute("INSERT INTO T_会员卡分类 (类别代码, 类别名称, 会员卡类型, 面值金额) VALUES ('01', '金卡', '储值卡', 5000000)");
        const char *cards[][2] = {
            {"100001", "5000000"}, // issued with its face value, then recharged once
            {"100002", "0"},       // no face value: its first row is a real recharge from 0
            {"100003", "5000000"}, // no issue row (an imported card): its first recharge starts at the face value
            {"100004", "5000000"}, // issued, spent to 0, recharged by its face value
        };
        for (const auto &[card, face] : cards)
            conn.execute("INSERT INTO T_会员卡信息 (会员卡编号, 类别代码, 面值金额, 余额) VALUES (?, '01', ?, 0)",
                         {card, QString(face).toLongLong()});
        // (card, 充值金额, 存前金额, 存后金额) in the order they were written.
        const QVariantList rows[] = {
            {"100001", 5000000, 0, 5000000},       {"100001", 1000000, 5000000, 6000000},
            {"100002", 2000000, 0, 2000000},       {"100003", 1000000, 5000000, 6000000},
            {"100004", 5000000, 0, 5000000},       {"100004", 5000000, 0, 5000000},
        };
        for (const QVariantList &r : rows)
            conn.execute("INSERT INTO T_会员卡充值记录明细 (会员卡编号, 日期, 充值金额, 增值金额, 存前金额, 存后金额, 实收金额, "
                         "操作员姓名, 查询日期) VALUES (?, '2026-01-02 10:00:00', ?, 0, ?, ?, 0, '王丽', '2026-01-02')",
                         {r.at(0), r.at(1), r.at(2), r.at(3)});
        migrate(conn);
    }
};

TEST_F(CardIssueMigration, OnlyTheRowsOfEarlierIssuesGo)
{
    EXPECT_EQ(schemaVersion(conn), latestSchemaVersion());
    EXPECT_EQ(rows("SELECT 会员卡编号, 充值金额, 存前金额 FROM T_会员卡充值记录明细 ORDER BY ID"),
              (QList<QVariantList>{{"100001", 1000000, 5000000},
                                   {"100002", 2000000, 0},
                                   {"100003", 1000000, 5000000},
                                   {"100004", 5000000, 0}}));
}
