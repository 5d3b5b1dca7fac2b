/*
 * Checks how a moment maps to a business date, that preparing a database stores that date once and
 * then leaves it alone, and that the database clock reads as local time. The first test works on
 * fixed moments without a database. The others use the fixture's connection, and those that touch
 * business_day call prepareDatabase first.
 */
#include "TempDatabase.h"
#include "patronvault/BusinessDay.h"
#include "patronvault/Database.h"
#include "db/DbError.h"

using namespace patronvault;

TEST(BusinessDay, NoonSeparatesTheBusinessDays)
{
    struct Case {
        const char *moment;
        const char *businessDate;
    };
    // Noon itself still belongs to the day before, and so does 12:00:00.900, because fractions of
    // a second do not count; 12:00:01 is the first moment of the new date. The last two rows step
    // back over a leap day and a year's end.
    const Case cases[] = {
        {"2024-05-02 00:00:00", "2024-05-01"},
        {"2024-05-02 02:30:00", "2024-05-01"},
        {"2024-05-02 11:59:59", "2024-05-01"},
        {"2024-05-02 12:00:00", "2024-05-01"},
        {"2024-05-02 12:00:00.900", "2024-05-01"},
        {"2024-05-02 12:00:01", "2024-05-02"},
        {"2024-05-02 23:59:59", "2024-05-02"},
        {"2024-03-01 08:00:00", "2024-02-29"},
        {"2025-01-01 09:00:00", "2024-12-31"},
    };
    for (const Case &c : cases) {
        const QString text = c.moment;
        // The format has to match the whole text or the moment is invalid; a text without
        // milliseconds is exactly 19 characters long.
        const QDateTime moment = QDateTime::fromString(
            text, text.size() > 19 ? "yyyy-MM-dd HH:mm:ss.zzz" : "yyyy-MM-dd HH:mm:ss");
        ASSERT_TRUE(moment.isValid()) << c.moment;
        EXPECT_EQ(businessDateOf(moment).toString("yyyy-MM-dd"), QString(c.businessDate)) << c.moment;
    }
}

using BusinessDayState = PatronvaultDatabaseTest;

TEST_F(BusinessDayState, PreparingRecordsTheBusinessDateOfNowOnce)
{
    const QString expected = businessDateOf(QDateTime::currentDateTime()).toString("yyyy-MM-dd");
    prepareDatabase(conn);
    const QString recorded = workDate(conn);
    // A test running across noon may see the next business date.
    EXPECT_TRUE(recorded == expected
                || recorded == businessDateOf(QDateTime::currentDateTime()).toString("yyyy-MM-dd"))
        << recorded.toStdString();

    // A date the clock cannot give makes any second write by the two calls below visible.
    conn.execute("UPDATE business_day SET work_date = '2020-01-01'");
    prepareDatabase(conn);
    ensureWorkDate(conn, QDateTime::currentDateTime());
    EXPECT_EQ(workDate(conn), "2020-01-01");
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM business_day").toInt(), 1);
}

TEST_F(BusinessDayState, OnlyOneRowCanExist)
{
    prepareDatabase(conn);
    EXPECT_THROW(conn.execute("INSERT INTO business_day (id, work_date) VALUES (2, '2024-01-01')"), db::DbError);
}

TEST_F(BusinessDayState, TheDatabaseClockReadsAsTheLocalTimeToTheSecond)
{
    // The database time has whole seconds: 10:00:00.700 reads as 10:00:00, which would lie before
    // an exact start time. The second of slack absorbs that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString text = databaseNowText(conn);
    const QDateTime now = databaseNow(conn);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(now.time().msec(), 0);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    // The text is the same moment, as the database writes it.
    const QDateTime read = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(read.isValid()) << text.toStdString();
    EXPECT_LE(before, read);
    EXPECT_LE(read, now);
}
