/*
 * Proves that the import, export and stock-take rules can each see damage to approved stock
 * documents. One venue is stocked and filled with approvals once, and all three rule sets must
 * find it whole. Each case then damages it inside a transaction, asks one rule set for its faults
 * and rolls back.
 */
#include "StockApprovals.h"
#include "VenueTest.h"
#include <functional>

namespace {

class StockApprovals : public VenueTest {};

// Approvals of every kind leave their rules whole, and every rule sees the
// damage it is there for: a check that finds nothing would prove nothing.
TEST_F(StockApprovals, EachRuleFindsWhatBreaksIt)
{
    db::Connection conn;
    venue->open(conn);
    killcampaign::stockUpForIssues(conn);
    // These rounds must leave rows for every statement below to hit, among them exports with
    // ChuKuLB 2 and 4. A statement that matches no row changes nothing, and its case fails for
    // want of a fault.
    for (int i = 0; i < 3; ++i) {
        killcampaign::approveNewImport(conn, i);
        killcampaign::approveNewExport(conn, i);
        killcampaign::approveNewTallybook(conn, i);
    }
    using Rules = std::function<QStringList(db::Connection &)>;
    const Rules imports = killcampaign::importFaults;
    const Rules exports = killcampaign::exportFaults;
    const Rules counts = killcampaign::tallybookFaults;
    for (const Rules &rules : {imports, exports, counts})
        ASSERT_EQ(rules(conn), QStringList());
    struct Case {
        const char *damage;
        Rules rules;
        const char *fault;
    };
    // Each case names the rule set that must notice it, since the same text can come from several:
    // "unapproved bill with account rows: " is expected from all three.
    const Case cases[] = {
        {"DELETE FROM SR_AccountSum WHERE DanJuLB = 1 AND substr(DanJuHM, 1, 3) = 'KCI' AND MingXiXL = 2", imports,
         "approved stock-in line off its account rows: "},
        {"UPDATE SR_Import SET DanJuZT = 0 WHERE substr(RuKuDH, 1, 3) = 'KCI' AND LaiYuanDH IS NULL", imports,
         "unapproved bill with account rows: "},
        {"UPDATE SR_PurchasePlan SET DanJuZT = 2", imports, "purchase plan consumed unless its stock-in is approved: "},
        {"UPDATE SR_StoreBatch SET KuCunShu = KuCunShu + 1 WHERE KuFangBM = '00002' AND ShangPinBM = '0101' "
         "AND PiHao = 'KAMP'",
         imports, "batch-managed stock off its batches: 00002/0101"},
        {"DELETE FROM SR_AccountSum WHERE DanJuLB = 2 AND substr(DanJuHM, 1, 3) = 'KCO' AND MingXiXL = 3", exports,
         "approved stock-out line off its account rows: "},
        {"UPDATE SR_Export SET DanJuZT = 0 WHERE ChuKuLB = 4", exports, "unapproved bill with account rows: "},
        {"DELETE FROM SR_ExportDetailBatch WHERE MingXiXL = 1 AND ChuKuDH IN "
         "(SELECT ChuKuDH FROM SR_Export WHERE ChuKuLB = 2)",
         exports, "approved stock-out line off its issued batches: "},
        {"UPDATE SR_Export SET DanJuZT = 0 WHERE ChuKuLB = 2", exports, "unapproved stock-out with issued batches: "},
        {"UPDATE SR_TallybookDetail SET ShiJiShu = ShiJiShu + 1 WHERE substr(PanDianDH, 1, 3) = 'KCT' AND MingXiXL = 3", counts,
         "approved stock-take line off its account rows: "},
        {"UPDATE SR_Tallybook SET DanJuZT = 0 WHERE substr(PanDianDH, 1, 3) = 'KCT'", counts,
         "unapproved bill with account rows: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.damage);
        // The rules read through the same connection before the rollback, so they see the
        // uncommitted damage, and the next case starts from whole data again. This spares
        // rebuilding the venue for each case.
        conn.begin();
        conn.execute(QString::fromUtf8(c.damage));
        const QStringList faults = c.rules(conn);
        conn.rollback();
        EXPECT_TRUE(faults.join('\n').contains(QString::fromUtf8(c.fault))) << faults.join('\n').toStdString();
    }
}

} // namespace
