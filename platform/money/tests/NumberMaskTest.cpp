/*
 * Checks the text each mask produces and that a Money and a double of the same amount come out
 * alike. Each case is parsed twice from one text, once as Money and once as double, and both
 * results are held against the same expected string. A second test covers input that must give no
 * text at all.
 */
#include "money/NumberMask.h"
#include <gtest/gtest.h>

using money::formatWithMask;
using money::Money;

// The amounts that once showed differently in the grid, the boxes and the receipt.
TEST(NumberMaskTest, MoneyAndDoubleShowAlikeUnderEveryMask)
{
    // Values here need at most four decimals: parse() rounds a Money to four, so a longer one
    // could differ from its double under a mask with more places.
    struct Case {
        const char *value;
        const char *mask;
        const char *expected;
    } cases[] = {
        {"2.675", "0.00", "2.68"},        {"2.675", "#.00", "2.68"},
        {"1.005", "0.00", "1.01"},        {"1.005", "#.00", "1.01"},
        {"0.125", "0.00", "0.13"},        {"0.125", "#.00", ".13"},
        {"99999.995", "0.00", "100000.00"}, {"99999.995", "#,##0.00", "100,000.00"},
        {"-0.5", "0.00", "-0.50"},        {"-0.5", "#.00", "-.50"},
        {"-0.004", "0.00", "0.00"},       {"0", "#.00", ".00"},
        {"1234567.891", "#,##0.00", "1,234,567.89"}, {"12.5", "¥0.00元", "¥12.50元"},
        {"90", "0%", "90%"},              {"12.3456", "0.####", "12.3456"},
        {"12.3", "0.0#", "12.3"},         {"7", "000", "007"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.mask);
        const Money m = *Money::parse(QString::fromUtf8(c.value));
        const QString mask = QString::fromUtf8(c.mask);
        EXPECT_EQ(formatWithMask(m, mask), QString::fromUtf8(c.expected));
        EXPECT_EQ(formatWithMask(QString::fromUtf8(c.value).toDouble(), mask), QString::fromUtf8(c.expected));
    }
}

TEST(NumberMaskTest, MasksWithoutDigitsAreNoNumberMasks)
{
    EXPECT_EQ(formatWithMask(Money::fromWhole(1), QStringLiteral("yyyy-MM-dd")), std::nullopt);
    EXPECT_EQ(formatWithMask(1.0, QString()), std::nullopt);
    // The mask is valid this time; it is the value that cannot be shown.
    EXPECT_EQ(formatWithMask(qQNaN(), QStringLiteral("0.00")), std::nullopt);
}
