/*
 * Tests the campaign at two levels. One test runs the real worker and kills it, once for each
 * procedure in the table. The other makes calls in this process, records them as acknowledged,
 * then removes work from the books by SQL and expects the check to name what is missing.
 */
#include "Acknowledgements.h"
#include "KillProcedures.h"
#include "Ledgers.h"
#include "KillRun.h"
#include "VenueTest.h"
#include "Venue.h"
#include "db/Connection.h"

namespace {

// A few kills each in the suite; the tool makes a hundred and more by hand.
constexpr int kKills = 3;

class KillsOf : public VenueTest, public ::testing::WithParamInterface<std::string> {};

// The database is whole after every kill, and the procedure runs again.
TEST_P(KillsOf, LeaveTheDatabaseWhole)
{
    // The parameter is the procedure's name, and the lookup gives null for an unknown one, so the
    // test must stop before it is dereferenced.
    const killcampaign::KillProcedure *procedure = killcampaign::findKillProcedure(QString::fromStdString(GetParam()));
    ASSERT_NE(procedure, nullptr);
    const killcampaign::KillFigures figures =
        killcampaign::killRepeatedly(*procedure, kKills, *venue, KILL_CAMPAIGN_WORKER, dir.path());
    // Comparing the joined text makes a failure print every fault, and the count below keeps a run
    // with fewer kills from passing.
    EXPECT_EQ(figures.faults.join('\n').toStdString(), "");
    EXPECT_EQ(figures.kills, kKills);
}

// The check after a kill finds every call the workers were told succeeded:
// work lost from the books is found even where the ledgers still agree.
class AcknowledgedWork : public VenueTest {};

TEST_F(AcknowledgedWork, MissingFromTheBooksIsFound)
{
    const killcampaign::KillProcedure &settlement = *killcampaign::findKillProcedure("settlement");
    const killcampaign::KillProcedure &recharge = *killcampaign::findKillProcedure("recharge");
    const struct {
        const char *name;
        const killcampaign::KillProcedure *procedure;
        // The statements run in order. The sale cases put the goods back into stock before
        // deleting the account rows, since the UPDATE reads quantity and warehouse from those
        // rows. The recharge case likewise lowers the card's balance by the newest recharge before
        // deleting it.
        QStringList damage; // ? is the first acknowledged call's name
        QString found;
    } cases[] = {
        {"a deleted acknowledged sale", &settlement,
         {"UPDATE SR_Store SET KuCunShu = KuCunShu + (SELECT SUM(ShuLiang) FROM SR_AccountSum WHERE DanJuHM = ?) "
          "WHERE ShangPinBM = '0101' AND KuFangBM = (SELECT MIN(KuFangBM) FROM SR_AccountSum WHERE DanJuHM = ?)",
          "DELETE FROM SR_AccountSum WHERE DanJuHM = ?", "DELETE FROM T_帐单付款方式明细 WHERE 帐单号 = ?",
          "DELETE FROM T_消费明细库 WHERE 帐单号 = ?", "DELETE FROM T_帐单库 WHERE 帐单号 = ?"},
         "acknowledged settlement %1 is not in the books"},
        {"a settled sale whose goods never left stock", &settlement,
         {"UPDATE SR_Store SET KuCunShu = KuCunShu + (SELECT SUM(ShuLiang) FROM SR_AccountSum WHERE DanJuHM = ?) "
          "WHERE ShangPinBM = '0101' AND KuFangBM = (SELECT MIN(KuFangBM) FROM SR_AccountSum WHERE DanJuHM = ?)",
          "DELETE FROM SR_AccountSum WHERE DanJuHM = ?"},
         "acknowledged settlement %1 is not in the books"},
        {"a lost acknowledged recharge", &recharge,
         {"UPDATE T_会员卡信息 SET 余额 = 余额 - (SELECT 充值金额 FROM T_会员卡充值记录明细 WHERE ID = "
          "(SELECT MAX(ID) FROM T_会员卡充值记录明细)) WHERE 会员卡编号 = '100001'",
          "DELETE FROM T_会员卡充值记录明细 WHERE ID = (SELECT MAX(ID) FROM T_会员卡充值记录明细)"},
         "3 calls of recharge acknowledged, 2 in the books"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder and venue, so acknowledgements and damage don't reach the
        // next case.
        QTemporaryDir folder;
        const killcampaign::Venue fresh(folder.path());
        db::Connection conn;
        fresh.open(conn);
        killcampaign::KillContext ctx{conn, fresh.connectionString(), folder.path()};
        if (c.procedure->setup)
            c.procedure->setup(ctx);
        // Taken after the setup and before the first call, so that only the three calls below
        // count as new. With one recharge deleted, 3 are acknowledged and 2 are found.
        const qint64 countedBefore = killcampaign::countedCalls(*c.procedure, ctx);
        for (int call = 0; call < 3; ++call)
            killcampaign::recordAcknowledgement(folder.path(), c.procedure->run(ctx, call * 2));
        // Nothing may be missing before the damage, or the finding below would prove nothing.
        ASSERT_EQ(killcampaign::unbookedAcknowledgements(*c.procedure, ctx, countedBefore), QStringList());

        const QString first = killcampaign::acknowledgements(folder.path()).value(0);
        // Binds the name once for each question mark: twice for the stock UPDATE, not at all for
        // the recharge statements.
        for (const QString &statement : c.damage)
            conn.execute(statement, QVariantList(statement.count(u'?'), first));
        // The damage keeps stock, balances and ledgers in agreement, so only the comparison with
        // the acknowledgements can reveal it.
        EXPECT_EQ(killcampaign::ledgerFaults(conn), QStringList()) << "the ledgers alone would not see it";
        // The recharge message has no place for a name, and arg() would print a warning there.
        EXPECT_EQ(killcampaign::unbookedAcknowledgements(*c.procedure, ctx, countedBefore),
                  QStringList{c.found.contains("%1") ? c.found.arg(first) : c.found});
    }
}

// Plain std::string, so that the test framework can print the parameter in readable form.
std::vector<std::string> procedureNames()
{
    std::vector<std::string> names;
    for (const killcampaign::KillProcedure &p : killcampaign::killProcedures())
        names.push_back(p.name.toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Campaign, KillsOf, ::testing::ValuesIn(procedureNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             // Test names may hold only letters, digits and underscores, so a
                             // hyphen in a procedure's name is replaced.
                             return QString::fromStdString(info.param).replace('-', '_').toStdString();
                         });

} // namespace
