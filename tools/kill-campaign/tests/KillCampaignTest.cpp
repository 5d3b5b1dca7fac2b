#include "KillProcedures.h"
#include "KillRun.h"
#include "VenueTest.h"

namespace {

// A few kills each in the suite; the tool makes a hundred and more by hand.
constexpr int kKills = 3;

class KillsOf : public VenueTest, public ::testing::WithParamInterface<std::string> {};

// The database is whole after every kill, and the procedure runs again.
TEST_P(KillsOf, LeaveTheDatabaseWhole)
{
    const killcampaign::KillProcedure *procedure = killcampaign::findKillProcedure(QString::fromStdString(GetParam()));
    ASSERT_NE(procedure, nullptr);
    const killcampaign::KillFigures figures =
        killcampaign::killRepeatedly(*procedure, kKills, *venue, KILL_CAMPAIGN_WORKER, dir.path());
    EXPECT_EQ(figures.faults.join('\n').toStdString(), "");
    EXPECT_EQ(figures.kills, kKills);
}

std::vector<std::string> procedureNames()
{
    std::vector<std::string> names;
    for (const killcampaign::KillProcedure &p : killcampaign::killProcedures())
        names.push_back(p.name.toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Campaign, KillsOf, ::testing::ValuesIn(procedureNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return QString::fromStdString(info.param).replace('-', '_').toStdString();
                         });

} // namespace
