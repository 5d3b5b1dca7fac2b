/*
 * Proves that killcampaign::ledgerFaults can see damage. Each case makes its own venue, records
 * the same sales there, requires an empty fault list, runs one damaging statement and then looks
 * for the expected text in a second list. The fixture's SetUp still runs, but its venue is not
 * used.
 */
#include "FrontDeskCalls.h"
#include "Ledgers.h"
#include "VenueTest.h"

namespace {

class Ledgers : public VenueTest {};

// The venue starts whole, and every rule sees the damage it is there for:
// a check that finds nothing would prove nothing after a kill.
TEST_F(Ledgers, EachRuleFindsWhatBreaksIt)
{
    struct Case {
        const char *damage;
        const char *fault;
    };
    // Faults are matched as substrings: most entries stop at the colon because the bill number
    // varies, while the card and stock entries also pin the key, such as 00001/0101.
    const Case cases[] = {
        {"INSERT INTO T_历史帐单库 (帐单号, 查询日期, 帐单状态代码, 实收金额) "
         "SELECT 帐单号, 查询日期, 帐单状态代码, 实收金额 FROM T_帐单库 WHERE 帐单状态代码 = 0",
         "bill number used twice: "},
        {"DELETE FROM T_消费明细库", "settled bill without lines: "},
        {"DELETE FROM T_帐单付款方式明细 WHERE 付款方式名称 = '现金'",
         "settled bill whose payments are not what it received: "},
        {"UPDATE T_帐单库 SET 帐单状态代码 = 0", "open bill with payments: "},
        {"DELETE FROM T_帐单库 WHERE 帐单状态代码 = 0", "line without its bill: "},
        {"UPDATE T_会员卡信息 SET 余额 = 余额 + 1 WHERE 会员卡编号 = '100001'", "card balance off its ledger: 100001"},
        {"UPDATE SR_Store SET KuCunShu = KuCunShu - 1 WHERE KuFangBM = '00001' AND ShangPinBM = '0101'",
         "stock off its account book: 00001/0101"},
        {"DELETE FROM SR_Store WHERE KuFangBM = '00001' AND ShangPinBM = '0101'",
         "stock moved in the account book of a good not in stock: 00001/0101"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.damage);
        QTemporaryDir folder;
        // The damage is not rolled back, so a venue shared between cases would fail the empty-list
        // check from the second case on.
        const killcampaign::Venue fresh(folder.path());
        db::Connection conn;
        fresh.open(conn);
        // Two settled sales, one by card, and a bill still open.
        killcampaign::recharge(conn, 100);
        killcampaign::sellBeer(conn, false);
        killcampaign::sellBeer(conn, true);
        killcampaign::orderBeer(conn, killcampaign::openBill(conn));
        ASSERT_EQ(killcampaign::ledgerFaults(conn), QStringList());
        conn.execute(QString::fromUtf8(c.damage));
        const QStringList faults = killcampaign::ledgerFaults(conn);
        EXPECT_TRUE(faults.join('\n').contains(QString::fromUtf8(c.fault))) << faults.join('\n').toStdString();
    }
}

} // namespace
