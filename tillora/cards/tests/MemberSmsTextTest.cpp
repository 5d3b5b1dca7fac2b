// The colon and quote rules of a promotional message and its class list.
#include "MemberSmsText.h"
#include <gtest/gtest.h>

namespace tillora {

// The position of the first colon decides. At index 0 or 1 the text passes, even when more colons
// follow as in "A:B:C:多个"; in "AB:第三个字符" the first one is at index 2 and the text is refused.
TEST(MemberSmsText, ColonRule)
{
    const std::pair<const char *, bool> cases[] = {
        {"无冒号", true}, {":开头", true}, {"A:第二个字符", true}, {"A:B:C:多个", true},
        {"AB:第三个字符", false}, {"促销:活动", false}, {"", true},
    };
    for (const auto &[text, allowed] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SmsColonsAllowed(QString::fromUtf8(text)), allowed);
    }
}

TEST(MemberSmsText, QuoteRule)
{
    // Braces and both kinds of quote turn into double quotes, and an odd number of them gets one
    // more at the end: a'b has one and ends with two, while 'a' already has a pair.
    const std::pair<const char *, const char *> cases[] = {
        {"a'b", "a\"b\""},   {"a{b", "a\"b\""},     {"a}b", "a\"b\""},       {"a\"b", "a\"b\""},
        {"'a'", "\"a\""},    {"{a}", "\"a\""},      {"无引号", "无引号"},     {"'\"'", "\"\"\"\""},
        {"  ", "  "},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(SmsQuotesReplaced(QString::fromUtf8(text)), QString::fromUtf8(expected));
    }
}

TEST(MemberSmsText, CardTypeList)
{
    EXPECT_EQ(SmsCardTypeList({"01", "03"}), "'01','03'");
    EXPECT_EQ(SmsCardTypeList({"02"}), "'02'");
    EXPECT_EQ(SmsCardTypeList({}), "");
}

} // namespace tillora
