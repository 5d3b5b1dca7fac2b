/*
 * Pins down the code rules and input checks of the administration forms with tables of inputs and
 * expected results, without a form or database. Each table is walked in a loop; the code rules are
 * also given text that is no number and must throw.
 */
#include "AdminRules.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace tillora {

namespace {

// Turns a missing code into "(none)", so that one table column can hold both codes and the case
// where the numbers have run out.
std::string show(const std::optional<QString> &code)
{
    return code ? code->toStdString() : "(none)";
}

} // namespace

TEST(AdminRules, CategoryCodesFollowTheLastOneUpTo99)
{
    // "09" to "10" shows the leading zero going away, and "5" to "06" shows that the last code is
    // read as a number and padded again.
    const struct {
        QString last;
        const char *next;
    } cases[] = {{"", "01"}, {"01", "02"}, {"09", "10"}, {"10", "11"}, {"98", "99"}, {"99", "(none)"},
                 {"5", "06"}};
    for (const auto &c : cases) {
        // Names the input in a failure message, since all rows share the same assertion line.
        SCOPED_TRACE(c.last.toStdString());
        EXPECT_EQ(show(NextCategoryCode(c.last)), c.next);
    }
    EXPECT_THROW(NextCategoryCode("A1"), std::invalid_argument);
}

TEST(AdminRules, ItemSequencesFollowTheCategorysLastItemUpTo99)
{
    // Only characters 3 and 4 count: "0105" gives 05, plus 1, so "06". The category "01" in front
    // is not part of the result.
    const struct {
        QString last;
        const char *next;
    } cases[] = {{"", "01"}, {"0101", "02"}, {"0105", "06"}, {"0109", "10"}, {"0198", "99"}, {"0199", "(none)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last.toStdString());
        EXPECT_EQ(show(NextItemSequence(c.last)), c.next);
    }
    EXPECT_THROW(NextItemSequence("01x1"), std::invalid_argument);
}

TEST(AdminRules, OperatorCodesHaveSixDigitsUpTo999999)
{
    // The padding keeps six digits across a carry, as in "000009" to "000010". After "999999"
    // there is no code rather than a seventh digit.
    const struct {
        QString last;
        const char *next;
    } cases[] = {{"", "000001"}, {"000000", "000001"}, {"000009", "000010"}, {"012344", "012345"},
                 {"999998", "999999"}, {"999999", "(none)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.last.toStdString());
        EXPECT_EQ(show(NextOperatorCode(c.last)), c.next);
    }
    EXPECT_THROW(NextOperatorCode("abc"), std::invalid_argument);
}

TEST(AdminRules, CategoryCodesAreTwoDigitsFrom01To99)
{
    for (const char *good : {"01", "10", "99"})
        EXPECT_TRUE(IsCategoryCode(QString::fromUtf8(good))) << good;
    // The last entry holds full-width digits, which Unicode also classes as digits; only ASCII
    // ones make a category code.
    for (const char *bad : {"", "1", "00", "100", "ab", "0a", " 1", "１２"})
        EXPECT_FALSE(IsCategoryCode(QString::fromUtf8(bad))) << bad;
}

TEST(AdminRules, AmountsAreBlankOrNumbersOfEitherSign)
{
    // "1e3" is refused although a floating-point parser would read it as 1000, and "1,5" because a
    // comma is no decimal point. Blank text passes here, unlike in the whole-number check.
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"", ""}, {"  ", ""}, {"0", ""}, {"12.5", ""}, {"3", ""}, {".5", ""},
        {"abc", "单价1必须是数字!!!"}, {"1,5", "单价1必须是数字!!!"}, {"1e3", "单价1必须是数字!!!"},
        {"-1", ""}, {"-0.01", ""}, {"--1", "单价1必须是数字!!!"},
        {"'; drop table T_菜品库;--", "单价1必须是数字!!!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AmountError("单价1", QString::fromUtf8(c.text)), QString::fromUtf8(c.error));
    }
}

TEST(AdminRules, WholeNumbersFitAnIntAndAreNeverBlank)
{
    // Blank text has its own message. Spaces around a number are accepted, as in " 3 ", while
    // 99999999999 is above the int maximum of 2147483647 and gets the same error as text that is
    // no number.
    const struct {
        const char *text;
        const char *error;
    } cases[] = {{"", "端口号不能为空!!!"}, {"  ", "端口号不能为空!!!"}, {"1", ""}, {"-5", ""}, {" 3 ", ""}, {"2.5", "端口号必须是整数!!!"},
                 {"COM1", "端口号必须是整数!!!"}, {"99999999999", "端口号必须是整数!!!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WholeNumberError("端口号", QString::fromUtf8(c.text)), QString::fromUtf8(c.error));
    }
}

} // namespace tillora
