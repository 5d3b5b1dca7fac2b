/*
 * Table-driven checks of three card rules that need neither a window nor a database: the next
 * class code, the recharge amount as typed, and the paid-against-credited check.
 */
#include "CardAccountRules.h"
#include <gtest/gtest.h>

namespace tillora {

TEST(CardAccountRules, NextClassCodeHasTwoDigitsUpTo99)
{
    // The code has two digits at most: 8 gives "09" with its leading zero, while 99 and anything
    // above give no code instead of a longer one.
    const struct {
        int highest;
        std::optional<QString> next;
    } cases[] = {{0, "01"}, {8, "09"}, {9, "10"}, {98, "99"}, {99, std::nullopt}, {120, std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.highest);
        EXPECT_EQ(NextCardClassCode(c.highest), c.next);
    }
}

TEST(CardAccountRules, RechargeAmountsAreWholeNumbers)
{
    // Outer blanks are tolerated, but a sign, an exponent or a decimal point is refused even where
    // the value is whole, as in "100.0".
    const struct {
        const char *text;
        std::optional<qint64> whole;
    } cases[] = {{"100", 100},         {" 20 ", 20},          {"0", 0},           {"12.5", std::nullopt},
                 {"100.0", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt},
                 {"-5", std::nullopt},  {"+5", std::nullopt}, {"1e3", std::nullopt}, {"9999999999999", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<money::Money> amount = WholeAmountOf(QString::fromUtf8(c.text));
        // The assertion must stop the test on a mismatch, because *c.whole below would otherwise
        // read an empty optional.
        ASSERT_EQ(amount.has_value(), c.whole.has_value());
        if (amount) {
            EXPECT_EQ(*amount, money::Money::fromWhole(*c.whole));
        }
    }
}

TEST(CardAccountRules, OnlyAStoredValueCardMayNotTakeMoreThanItIsCredited)
{
    const auto m = [](qint64 units) { return money::Money::fromWhole(units); };
    const struct {
        const char *kind;
        qint64 credited, paid;
        bool refused;
    } cases[] = {{"储值卡", 100, 120, true}, {"储值卡", 120, 100, false}, {"储值卡", 100, 100, false},
                 {"限时卡", 100, 120, false}, {"计次卡", 10, 800, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(PaidAboveCredited(QString::fromUtf8(c.kind), m(c.credited), m(c.paid)), c.refused);
    }
}

} // namespace tillora
