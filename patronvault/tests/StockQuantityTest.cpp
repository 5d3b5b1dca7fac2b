/*
 * Pins the conversion between decimal text and a qint64 that counts ten-thousandths. A table of
 * texts goes through the parser and its stored values back through the writer, a sum is taken on
 * the integers, malformed or oversized text must throw std::invalid_argument, and the writer is
 * tried at both ends of qint64.
 */
#include "patronvault/StockQuantity.h"
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using namespace patronvault;

TEST(StockQuantity, ParsesDecimalTextExactly)
{
    struct Case {
        const char *text;
        qint64 stored;
        const char *canonical;
    };
    const Case cases[] = {
        {"0", 0, "0"},
        {"12", 120000, "12"},
        {"12.5", 125000, "12.5"},
        {" 7 ", 70000, "7"},
        {"+3.25", 32500, "3.25"},
        {"-0.0001", -1, "-0.0001"},
        {".5", 5000, "0.5"},
        {"0.1000", 1000, "0.1"},
        {"-0", 0, "0"},
        {"00012.3400", 123400, "12.34"},
        {"99999999999999.9999", 999999999999999999LL, "99999999999999.9999"},
        {"-99999999999999.9999", -999999999999999999LL, "-99999999999999.9999"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stockQuantityFromText(c.text), c.stored) << c.text;
        EXPECT_EQ(stockQuantityToText(c.stored), QString(c.canonical)) << c.text;
    }
}

TEST(StockQuantity, SumsOfStoredValuesStayExact)
{
    // 0.1 + 0.2 is not 0.3 in binary floating point; here it is.
    EXPECT_EQ(stockQuantityToText(stockQuantityFromText("0.1") + stockQuantityFromText("0.2")), "0.3");
}

TEST(StockQuantity, RejectsWhatIsNoDecimalOfPrecision18Scale4)
{
    // "100000000000000" has 15 digits before the point, one more than precision 18 with scale 4
    // leaves. The last entry is full-width digits, which is why the loop reads UTF-8.
    const char *bad[] = {"", " ", "-", ".", "1.23456", "1e3", "1,5", "12a", "0x10", "1 000",
                         "100000000000000", "--1", "1.2.3", "１２"};
    for (const char *text : bad)
        EXPECT_THROW(stockQuantityFromText(QString::fromUtf8(text)), std::invalid_argument) << text;
}

TEST(StockQuantity, WritesTheExtremesOfTheStoredRange)
{
    // The minimum has no positive counterpart in qint64, so a writer that simply negates it would
    // overflow here.
    EXPECT_EQ(stockQuantityToText(std::numeric_limits<qint64>::min()), "-922337203685477.5808");
    EXPECT_EQ(stockQuantityToText(std::numeric_limits<qint64>::max()), "922337203685477.5807");
}
