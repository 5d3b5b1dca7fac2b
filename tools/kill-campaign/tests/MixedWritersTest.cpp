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
    // Each kind of write was made: 4 front desks x 100 calls; 4 stock programs
    // x 100 calls, one new bill and one stock-in number in eight, changes between.
    EXPECT_EQ(figures.stockBills, 4 * 13);
    EXPECT_EQ(figures.stockChanges, 4 * (100 - 13 - 12));
    EXPECT_EQ(figures.recharges, 4 * 11);
    EXPECT_EQ(figures.bills, 4 * (2 * 11 + 11 + 1));
    EXPECT_EQ(figures.settled, 4 * (2 * 11 + 11));
}

} // namespace
