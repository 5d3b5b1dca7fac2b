/*
 * Checks decimal arithmetic on qint64 values that count ten-thousandths, so 1.5 is held as 15000.
 * The tests write operands and results as text and convert at the edges, which keeps floating
 * point out of the expected values. They cover rounding, comparison with double, the errors thrown
 * for input that cannot be handled, and the conversions to text and from database columns.
 */
#include "patronvault/StockDecimal.h"
#include <gtest/gtest.h>
#include <cmath>
#include <stdexcept>

using namespace patronvault;

namespace {

// Gives the stored integer, for example 10050 for "1.005"; t() turns such a value back into text.
qint64 d(const char *text)
{
    return decimalFromText(QString::fromLatin1(text));
}

QString t(qint64 stored)
{
    return decimalToText(stored);
}

} // namespace

TEST(StockDecimal, ArithmeticRoundsOnceHalfAwayFromZero)
{
    struct Case {
        const char *what;
        qint64 result;
        const char *expected;
    };
    // Where no number of places is given, four are kept. Halves move away from zero for both
    // signs: 30 / 12 is 2.5 and gives 3, -30 / 12 gives -3, while 29 / 12 is about 2.42 and gives
    // 2. Combined operations round only at the end. Three products of 0.00005 sum to 0.00015, and
    // divided by 1.5 that is 0.0001; rounding each product first would give 0.0003 / 1.5 = 0.0002.
    // Likewise 100.01 / 3 rounded before multiplying by 12 would give 400.0404 instead of 400.04.
    const Case cases[] = {
        {"1.005 x 1 to 2 places", decimalMultiply(d("1.005"), d("1"), 2), "1.01"},
        {"-1.005 x 1 to 2 places", decimalMultiply(d("-1.005"), d("1"), 2), "-1.01"},
        {"0.0001 x 0.5", decimalMultiply(d("0.0001"), d("0.5")), "0.0001"},
        {"-0.0001 x 0.5", decimalMultiply(d("-0.0001"), d("0.5")), "-0.0001"},
        {"0.0001 x 0.4999", decimalMultiply(d("0.0001"), d("0.4999")), "0"},
        // one rounding of the exact product 0.004950 to 2 places, not 0.0050 then 0.01
        {"0.0099 x 0.5 to 2 places", decimalMultiply(d("0.0099"), d("0.5"), 2), "0"},
        {"121.6667 x 15", decimalMultiply(d("121.6667"), d("15")), "1825.0005"},
        {"20.05 / 15", decimalDivide(d("20.05"), d("15")), "1.3367"},
        {"30 / 12 to 0 places", decimalDivide(d("30"), d("12"), 0), "3"},
        {"-30 / 12 to 0 places", decimalDivide(d("-30"), d("12"), 0), "-3"},
        {"29 / 12 to 0 places", decimalDivide(d("29"), d("12"), 0), "2"},
        {"1 / 3", decimalDivide(d("1"), d("3")), "0.3333"},
        {"2 / 3", decimalDivide(d("2"), d("3")), "0.6667"},
        {"2 / -3", decimalDivide(d("2"), d("-3")), "-0.6667"},
        {"360 / 24", decimalDivide(d("360"), d("24")), "15"},
        // C / S x B in one step: 100.01 / 3 x 12
        {"100.01 x 12 / 3", decimalMultiplyDivide(d("100.01"), d("12"), d("3")), "400.04"},
        {"10 x 1 / 3 to 2 places", decimalMultiplyDivide(d("10"), d("1"), d("3"), 2), "3.33"},
        {"2.5 to 0 places", decimalRound(d("2.5"), 0), "3"},
        {"-2.5 to 0 places", decimalRound(d("-2.5"), 0), "-3"},
        {"2.4999 to 0 places", decimalRound(d("2.4999"), 0), "2"},
        {"1.2345 to 3 places", decimalRound(d("1.2345"), 3), "1.235"},
        {"1.2345 to 4 places", decimalRound(d("1.2345"), 4), "1.2345"},
        {"12 whole", decimalFromWhole(12), "12"},
        // (0.5 x 0.0001 + 0.5 x 0.0001 + 0.5 x 0.0001) / 1.5: each product is 0.00005
        {"three halves at 0.0001 averaged", decimalSumOfProductsDivide({{d("0.5"), d("0.0001")}, {d("0.5"), d("0.0001")},
                                                                        {d("0.5"), d("0.0001")}}, d("1.5")), "0.0001"},
        {"3 at 1.0001 and 0.3 at 2.1111", decimalSumOfProductsDivide({{d("3"), d("1.0001")}, {d("0.3"), d("2.1111")}},
                                                                     d("3.3")), "1.1011"},
        {"a weighted sum to 2 places", decimalSumOfProductsDivide({{d("1"), d("0.005")}}, d("1"), 2), "0.01"},
        {"a negative weighted sum", decimalSumOfProductsDivide({{d("-0.5"), d("0.0003")}}, d("1")), "-0.0002"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t(c.result), QString::fromLatin1(c.expected)) << c.what;
}

TEST(StockDecimal, ExactWhereBinaryFloatingPointIsNot)
{
    // 1.005 is 1.00499999999999989... as a double: rounding it to cents gives 1.00.
    EXPECT_EQ(std::round(1.005 * 100) / 100, 1.0);
    EXPECT_EQ(t(decimalMultiply(d("1.005"), d("1"), 2)), "1.01");

    // Ten thousand lines of 0.1 each.
    double floating = 0;
    qint64 exact = 0;
    for (int i = 0; i < 10000; ++i) {
        floating += 0.1;
        exact += d("0.1");
    }
    // 0.1 has no exact binary form, so the error grows with each addition. The stored form adds
    // the integer 1000 ten thousand times and reaches exactly 10000000, which is 1000.
    EXPECT_NE(floating, 1000.0);
    EXPECT_EQ(t(exact), "1000");

    // 0.1 x 3 compared with 0.3.
    EXPECT_NE(0.1 * 3, 0.3);
    EXPECT_EQ(decimalMultiply(d("0.1"), d("3")), d("0.3"));

    // Large amounts keep every digit; a double has only 53 bits for them.
    const double product = 12345678901.2345 * 99.9999;
    EXPECT_NE(QString::number(product, 'f', 4), QStringLiteral("1234566655555.5599"));
    // The stored operands are 123456789012345 and 999999. Their product is about 1.2 x 10^20,
    // beyond a qint64, so the intermediate has to be wider than the operands and the result.
    EXPECT_EQ(t(decimalMultiply(d("12345678901.2345"), d("99.9999"))), "1234566655555.5599");
}

TEST(StockDecimal, RefusesZeroDivisorsOverflowAndBadPlaces)
{
    EXPECT_THROW(decimalDivide(d("1"), 0), std::domain_error);
    EXPECT_THROW(decimalMultiplyDivide(d("1"), d("1"), 0), std::domain_error);
    // Both operands are valid here; it is the result that leaves the permitted range.
    EXPECT_THROW(decimalMultiply(d("99999999999999"), d("10")), std::overflow_error);
    EXPECT_THROW(decimalDivide(d("99999999999999"), d("0.0001")), std::overflow_error);
    EXPECT_THROW(decimalFromWhole(100000000000000LL), std::overflow_error);
    // The intermediate of the largest operands still fits 128 bits.
    EXPECT_EQ(decimalMultiplyDivide(kDecimalLimit, kDecimalLimit, kDecimalLimit), kDecimalLimit);
    EXPECT_THROW(decimalSumOfProductsDivide({{d("1"), d("1")}}, 0), std::domain_error);
    // The divisor is valid, so the number of places alone causes this error.
    EXPECT_THROW(decimalSumOfProductsDivide({}, d("1"), 5), std::invalid_argument);
    // The largest products summed past 128 bits.
    QList<std::pair<qint64, qint64>> huge(200, {kDecimalLimit, kDecimalLimit});
    // Fourteen nines are accepted above and 10^14 is not, so the limit lies just below 10^18
    // stored units. Each product is then close to 10^36, and 200 of them come to about 2 x 10^38,
    // more than the 1.7 x 10^38 a signed 128-bit integer can hold.
    EXPECT_THROW(decimalSumOfProductsDivide(huge, kDecimalLimit), std::overflow_error);
    // The accepted places run from 0 to 4; 5 and -1 are the nearest values outside.
    EXPECT_THROW(decimalRound(d("1"), 5), std::invalid_argument);
    EXPECT_THROW(decimalRound(d("1"), -1), std::invalid_argument);
}

TEST(StockDecimal, TextWithFixedPlaces)
{
    struct Case {
        const char *value;
        int places;
        const char *text;
    };
    // Missing places are filled with zeros and surplus ones rounded, halves away from zero. A
    // negative value that rounds to nothing loses its sign: -0.004 gives 0.00.
    const Case cases[] = {
        {"12.5", 2, "12.50"}, {"12.345", 2, "12.35"}, {"-12.345", 2, "-12.35"}, {"-0.004", 2, "0.00"},
        {"7", 0, "7"},        {"0.5", 0, "1"},        {"3.1", 4, "3.1000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decimalToText(d(c.value), c.places), QString::fromLatin1(c.text)) << c.value;
}

TEST(StockDecimal, ColumnValuesMustBeStoredIntegers)
{
    // NULL stays distinct from a stored zero, so the caller has to decide what it means.
    EXPECT_EQ(decimalFromColumn(QVariant()), std::nullopt);
    // The integer is taken as already scaled: 125000 stays 125000, which is 12.5.
    EXPECT_EQ(decimalFromColumn(QVariant::fromValue(qlonglong(125000))), 125000);
    EXPECT_EQ(decimalFromColumn(QVariant(7)), 7);
    // A double or text is refused even when it looks like a number, because 12.5 units and 12.5
    // ten-thousandths could not be told apart.
    EXPECT_THROW(decimalFromColumn(QVariant(12.5)), std::invalid_argument);
    EXPECT_THROW(decimalFromColumn(QVariant(QStringLiteral("12.5"))), std::invalid_argument);
}
