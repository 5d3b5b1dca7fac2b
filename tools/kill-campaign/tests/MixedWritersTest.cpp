#include "MixedWrites.h"
#include "VenueTest.h"

namespace {

class MixedWriters : public VenueTest {};

// Eight programs, four front desks and four stock programs, a hundred writes
// each here (the tool makes a thousand by hand): nothing lost, nothing
// doubled, no error reaching a user, every ledger exact.
TEST_F(MixedWriters, EightProgramsLoseDoubleAndRefuseNothing)
{
    const killcampaign::MixedFigures figures =
        killcampaign::runMixedWriters(*venue, KILL_CAMPAIGN_WORKER, dir.path(), 8, 100);
    EXPECT_EQ(figures.faults.join('\n').toStdString(), "");
    // Each kind of write was made: 4 front desks x 100 calls, 4 stock programs x 50 bills.
    EXPECT_EQ(figures.stockBills, 4 * 50);
    EXPECT_EQ(figures.recharges, 4 * 11);
    EXPECT_EQ(figures.bills, 4 * (2 * 11 + 11 + 1));
    EXPECT_EQ(figures.settled, 4 * (2 * 11 + 11));
}

} // namespace
