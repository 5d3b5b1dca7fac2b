/*
 * Checks how the work date moves on. The first test feeds date pairs to a function that needs no
 * database; the others put bills into a database and see them hold the previous day open and the
 * date back.
 */
#include "DailyCycleDatabase.h"
#include "patronvault/DailyCycle.h"

using namespace patronvault;

TEST(DailyCycleRules, WorkDateAfterClosing)
{
    struct Case {
        const char *name;
        int closedOffset; // days from today
        int expectedOffset;
    };
    // Closing moves to the day after the closed one, but not before today nor past tomorrow: three
    // days ago gives today, five days ahead gives tomorrow.
    const Case cases[] = {
        {"closing the open day", 0, 1},
        {"second closing within one night", 1, 1},
        {"closing a forgotten earlier day", -3, 0},
        {"closing yesterday", -1, 0},
        {"clock set back", 5, 1},
    };
    const QDate day(2024, 5, 2);
    for (const Case &c : cases)
        EXPECT_EQ(workDateAfterClosing(day.addDays(c.closedOffset), day), day.addDays(c.expectedOffset)) << c.name;
}

using DailyCycleState = DailyCycleTest;

TEST_F(DailyCycleState, PreviousDayIsOpenWhileABillOfAnEarlierDateIsLeft)
{
    const QDate day(2024, 5, 2);
    EXPECT_FALSE(previousDayOpen(conn, day));
    addBill("202405020000001", day, 0);
    addBill("202405030000001", day.addDays(1), 1);
    EXPECT_FALSE(previousDayOpen(conn, day));
    addBill("202405010000001", day.addDays(-1), 0);
    EXPECT_TRUE(previousDayOpen(conn, day));
}

TEST_F(DailyCycleState, RollForwardWaitsForTheClosingOfAnEarlierDay)
{
    const QDate day(2024, 5, 2);
    setWorkDate(day.addDays(-2));
    addBill("202404300000001", day.addDays(-2), 1);
    EXPECT_EQ(rollWorkDateForward(conn, day), "2024-04-30");
    conn.execute("DELETE FROM T_帐单库");
    EXPECT_EQ(rollWorkDateForward(conn, day), "2024-05-02");
    EXPECT_EQ(workDate(), "2024-05-02");
    // A work date already ahead of today is kept, not pulled back.
    setWorkDate(day.addDays(1));
    EXPECT_EQ(rollWorkDateForward(conn, day), "2024-05-03");
}
