/*
 * Pins down how amounts are read, rounded, calculated, printed and carried in variants. Expected
 * values are mostly given as stored ten-thousandths or as text, so a comparison never depends on a
 * double's tolerance. Many cases sit exactly on a rounding half or at the edge of the range, where
 * a change in Money would show first.
 */
#include "money/Money.h"
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using money::Money;

TEST(MoneyTest, ParsesTypedTextExactly)
{
    // An empty stored value means the text must be refused. The last two cases straddle the limit:
    // fourteen integer nines with four decimal nines still fit, the next whole unit does not.
    struct Case {
        const char *text;
        std::optional<qint64> stored;
    } cases[] = {
        {"12", 120000},      {"-3.5", -35000},   {".50", 5000},      {"+7.", 70000},
        {"0.0001", 1},       {"1.00005", 10001}, {"-1.00005", -10001}, {" 2.675 ", 26750},
        {"007.10", 71000},   {"", std::nullopt}, {".", std::nullopt}, {"-", std::nullopt},
        {"1,000", std::nullopt}, {"1e3", std::nullopt}, {"12a", std::nullopt},
        {"99999999999999.9999", 999999999999999999}, {"100000000000000", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Money> m = Money::parse(QString::fromUtf8(c.text));
        // Has to be an ASSERT: it ends the test on a mismatch, before an empty optional could be
        // dereferenced below.
        ASSERT_EQ(m.has_value(), c.stored.has_value());
        if (m) {
            EXPECT_EQ(m->stored(), *c.stored);
        }
    }
}

TEST(MoneyTest, DoublesAreTakenAtFifteenDigits)
{
    // 2.675 and 1.005 have no exact binary form. 0.00005 is the smallest amount that still rounds
    // up to one ten-thousandth, while 1e-9 vanishes. 123456789.12345 has a fifth decimal of 5 and
    // ends in 1235.
    struct Case {
        double value;
        qint64 stored;
    } cases[] = {{0.1 + 0.2, 3000}, {2.675, 26750}, {1.005, 10050}, {-0.125, -1250},
                 {99999.995, 999999950}, {1e-9, 0}, {0.00005, 1}, {-0.00005, -1}, {123456789.12345, 1234567891235}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::fromDouble(c.value).stored(), c.stored);
    }
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(Money::fromDouble(1e20), std::overflow_error);
}

TEST(MoneyTest, RoundsHalfAwayFromZero)
{
    // Signs are paired to show that halves move away from zero on both sides. In the last case
    // parse() has already rounded 1.23456 to 1.2346, so rounding to four places changes nothing.
    struct Case {
        const char *value;
        int places;
        const char *expected;
    } cases[] = {{"2.675", 2, "2.68"}, {"1.005", 2, "1.01"}, {"0.125", 2, "0.13"}, {"-0.125", 2, "-0.13"},
                 {"99999.995", 2, "100000.00"}, {"-2.5", 0, "-3"}, {"2.4999", 0, "2"}, {"0.0049", 2, "0.00"},
                 {"-0.0049", 2, "0.00"}, {"1.23456", 4, "1.2346"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::parse(QString::fromUtf8(c.value))->rounded(c.places).toString(c.places),
                  QString::fromUtf8(c.expected));
    }
    // Money keeps four decimals, so a fifth place is refused instead of being ignored.
    EXPECT_THROW(Money::fromWhole(1).rounded(5), std::invalid_argument);
}

TEST(MoneyTest, ArithmeticIsExact)
{
    // A day of 100,000 bills of 0.10 sums to exactly 10,000.
    Money sum;
    // Adding the double 0.1 this often would drift; 1000 ten-thousandths added 100,000 times make
    // exactly 100,000,000.
    for (int i = 0; i < 100000; ++i)
        sum += *Money::parse(QStringLiteral("0.1"));
    EXPECT_EQ(sum, Money::fromWhole(10000));

    const Money bill = *Money::parse(QStringLiteral("200"));
    EXPECT_EQ(bill.mulDiv(90, 100).toString(), QStringLiteral("180"));
    // The exact results are 3.333 here and 0.025 and -0.025 below, so the last two are halves that
    // must round away from zero.
    EXPECT_EQ(Money::parse(QStringLiteral("33.33"))->mulDiv(10, 100).toString(2), QStringLiteral("3.33"));
    EXPECT_EQ(Money::parse(QStringLiteral("0.05"))->mulDiv(1, 2).toString(2), QStringLiteral("0.03"));
    EXPECT_EQ(Money::parse(QStringLiteral("-0.05"))->mulDiv(1, 2).toString(2), QStringLiteral("-0.03"));
    EXPECT_EQ(Money::parse(QStringLiteral("2.675"))->times(3).toString(), QStringLiteral("8.025"));
    EXPECT_THROW(bill.mulDiv(1, 0), std::domain_error);
    // One step past the limit must throw, for addition as for multiplication, and not wrap round.
    EXPECT_THROW(Money::fromStored(Money::kLimit) + Money::fromStored(1), std::overflow_error);
    EXPECT_THROW(Money::fromStored(Money::kLimit).times(2), std::overflow_error);
}

TEST(MoneyTest, TextForms)
{
    EXPECT_EQ(Money::fromStored(125000).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(Money::fromStored(120000).toString(), QStringLiteral("12"));
    EXPECT_EQ(Money::fromStored(-1).toString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Money().toString(2), QStringLiteral("0.00"));
    // -40 is -0.0040 and rounds to a zero without a sign; -50 is exactly half a hundredth and
    // rounds to -0.01.
    EXPECT_EQ(Money::fromStored(-40).toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(Money::fromStored(-50).toString(2), QStringLiteral("-0.01"));
}

TEST(MoneyTest, VariantsOfStoredColumnsAndAmounts)
{
    const Money m = Money::fromStored(26750);
    const QVariant v = m.toVariant();
    EXPECT_TRUE(Money::holdsMoney(v));
    // Works through the converter that toVariant() registers; without it the variant could not
    // give the amount as text.
    EXPECT_EQ(v.toString(), QStringLiteral("2.675"));
    EXPECT_EQ(Money::fromStoredVariant(v), m);
    EXPECT_EQ(Money::fromStoredVariant(QVariant(qlonglong(26750))), m);
    EXPECT_EQ(Money::fromStoredVariant(QVariant(QStringLiteral("26750"))), m);
    EXPECT_EQ(Money::fromStoredVariant(QVariant()), std::nullopt);
    // A stored column holds whole ten-thousandths, so a fraction is an error here, though the same
    // 2.675 is a valid amount further down.
    EXPECT_THROW(Money::fromStoredVariant(QVariant(2.675)), std::invalid_argument);
    EXPECT_THROW(Money::fromStoredVariant(QVariant(QStringLiteral("2.675"))), std::invalid_argument);

    EXPECT_EQ(Money::fromAmountVariant(QVariant(2.675)), m);
    EXPECT_EQ(Money::fromAmountVariant(QVariant(QStringLiteral("2.675"))), m);
    // The integer 15 is fifteen units here, unlike the integer 26750 above, which was a stored
    // value.
    EXPECT_EQ(Money::fromAmountVariant(QVariant(15)), Money::fromWhole(15));
    EXPECT_EQ(Money::fromAmountVariant(v), m);
    EXPECT_THROW(Money::fromAmountVariant(QVariant(QStringLiteral("abc"))), std::invalid_argument);
    EXPECT_EQ(QVariant::compare(Money::fromWhole(1).toVariant(), Money::fromWhole(2).toVariant()),
              QPartialOrdering::Less);
}
