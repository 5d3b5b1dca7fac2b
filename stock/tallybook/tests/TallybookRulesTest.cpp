/*
 * Checks the rules that round a count to whole units and turn it into cost and retail amounts, all
 * held as integers in ten-thousandths, so 25000 is 2.5.
 */
#include "stock/tallybook/TallybookRules.h"
#include <gtest/gtest.h>

namespace stock::tallybook {
namespace {

TEST(TallybookRules, QuantitiesAreTakenWholeWithHalvesToTheEvenNeighbour)
{
    struct Case {
        QVariant stored;
        qint64 whole;
    };
    // Ties go to the even whole number: 2.5 gives 2 but 3.5 gives 4, and negatives mirror this; a
    // null counts as zero.
    const Case cases[] = {
        {QVariant(), 0},           {qint64(0), 0},           {qint64(26000), 30000},  {qint64(25000), 20000},
        {qint64(35000), 40000},    {qint64(24999), 20000},   {qint64(25001), 30000},  {qint64(-25000), -20000},
        {qint64(-26000), -30000},  {qint64(-35000), -40000}, {qint64(50000), 50000},  {qint64(5000), 0},
        {qint64(15000), 20000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(wholeQuantity(c.stored), c.whole);
    }
    // A floating-point value is refused with an exception, not rounded.
    EXPECT_THROW(wholeQuantity(QVariant(2.5)), std::invalid_argument);
}

TEST(TallybookRules, AmountsUseWholeQuantitiesAndTwoDecimals)
{
    // Book 5, counted 3 at cost 2.50: a cost loss of 5.00.
    TLineAmounts a = lineAmounts(qint64(50000), qint64(30000), qint64(25000), qint64(120000));
    EXPECT_EQ(a.bookCost, 125000);
    EXPECT_EQ(a.countedCost, 75000);
    EXPECT_EQ(a.bookRetail, 600000);
    EXPECT_EQ(a.countedRetail, 360000);
    EXPECT_EQ(a.costGain, -50000);
    EXPECT_EQ(a.retailGain, -240000);
    // A count of 2.6 is 3; the cost 1.2345 gives amounts rounded to cents.
    a = lineAmounts(QVariant(), qint64(26000), qint64(12345), QVariant());
    // 3 x 1.2345 is 3.7035, kept as 3.70; with a null book quantity the gain is the whole counted
    // cost.
    EXPECT_EQ(a.countedCost, 37000);
    EXPECT_EQ(a.costGain, 37000);
    EXPECT_EQ(a.retailGain, 0);
}

} // namespace
} // namespace stock::tallybook
