/*
 * Pins down how the text typed into a bill cell becomes a stored value, and how a stored value
 * becomes text again. ReadCellValue gets a column description and a text and returns a value or a
 * refusal that names the column; CellText goes the other way. Decimals are held as whole numbers
 * of ten-thousandths, so 12.5 is 125000 and no rounding comes in. The tests need neither a window
 * nor a database.
 */
#include "stock/BillCellValue.h"
#include <gtest/gtest.h>

namespace stock {
namespace {

// Describes a decimal column whose title, 数量, opens the generic refusals expected below; places
// limits the typed decimals, not the stored scale.
TBillLineColumn quantity(int places, bool allowNegative = false)
{
    TBillLineColumn c;
    c.field = "ShuLiang";
    c.title = "数量";
    c.kind = TBillLineColumn::Decimal;
    c.places = places;
    c.allowNegative = allowNegative;
    return c;
}

TEST(BillCellValue, DecimalsAreReadExactlyOrRefusedWithTheColumnsTitle)
{
    struct Case {
        TBillLineColumn column;
        const char *text;
        QVariant value;
        const char *error;
    };
    // An empty or blank text reads as null without an error. Trailing zeros do not count as
    // decimals, so 3.000 passes with no places, and the largest value has fourteen digits before
    // the point.
    const Case cases[] = {
        {quantity(2), "12.5", qint64(125000), ""},
        {quantity(2), " 0012.50 ", qint64(125000), ""},
        {quantity(2), ".5", qint64(5000), ""},
        {quantity(2), "", QVariant(), ""},
        {quantity(2), "   ", QVariant(), ""},
        {quantity(2), "1.234", QVariant(), "数量最多只能有2位小数！"},
        {quantity(4), "1.00001", QVariant(), "数量最多只能有4位小数！"},
        {quantity(0), "1.5", QVariant(), "数量必须是整数！"},
        {quantity(0), "3.000", qint64(30000), ""},
        {quantity(2), "-1", QVariant(), "数量不能为负数！"},
        {quantity(2), "-0", qint64(0), ""},
        {quantity(2, true), "-1.25", qint64(-12500), ""},
        {quantity(4), "99999999999999.9999", qint64(999999999999999999), ""},
        {quantity(4), "100000000000000", QVariant(), "数量超出允许的范围！"},
        {quantity(2), "abc", QVariant(), "数量【abc】不是有效的数值！"},
        {quantity(2), "1,5", QVariant(), "数量【1,5】不是有效的数值！"},
        {quantity(2), "1e3", QVariant(), "数量【1e3】不是有效的数值！"},
        {quantity(2), ".", QVariant(), "数量【.】不是有效的数值！"},
        {quantity(2), "--1", QVariant(), "数量【--1】不是有效的数值！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const TCellValue read = ReadCellValue(c.column, QString::fromUtf8(c.text));
        EXPECT_EQ(read.error, QString::fromUtf8(c.error));
        // Compared before the number, because toLongLong gives 0 for a null and an empty cell
        // would pass for a zero.
        EXPECT_EQ(read.value.isNull(), c.value.isNull());
        if (!c.value.isNull()) {
            EXPECT_EQ(read.value.toLongLong(), c.value.toLongLong());
        }
    }
}

// A column with its own refusals gives them in place of the generic texts.
TEST(BillCellValue, AColumnsOwnRefusalsReplaceTheGenericTexts)
{
    // With no places allowed, 2.5 tests the whole-number refusal; invalidText also covers the
    // range, while negativeText answers for -3 alone.
    TBillLineColumn column = quantity(0);
    column.invalidText = "输入的数量无效！";
    column.negativeText = "数量不能小于等于零！";
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"abc", "输入的数量无效！"},          {"2.5", "输入的数量无效！"},
        {"1.23456", "输入的数量无效！"},      {"100000000000000", "输入的数量无效！"},
        {"-3", "数量不能小于等于零！"},       {"7", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadCellValue(column, QString::fromUtf8(c.text)).error, QString::fromUtf8(c.error));
    }
}

TEST(BillCellValue, IntegersAndTextsKeepToTheirColumn)
{
    TBillLineColumn line;
    line.title = "序号";
    line.kind = TBillLineColumn::Integer;
    EXPECT_EQ(ReadCellValue(line, "7").value.toLongLong(), 7);
    EXPECT_EQ(ReadCellValue(line, "7.5").error, "序号必须是整数！");

    TBillLineColumn batch;
    batch.title = "批号";
    // The limit applies after trimming: " B01 " counts three characters and passes, "B0001" counts
    // five.
    batch.maxLength = 4;
    EXPECT_EQ(ReadCellValue(batch, " B01 ").value.toString(), "B01");
    EXPECT_EQ(ReadCellValue(batch, "B0001").error, "批号最多只能输入4个字符！");
}

TEST(BillCellValue, CellTextShowsStoredDecimalsInTheirShortestForm)
{
    EXPECT_EQ(CellText(quantity(2), qint64(125000)), "12.5");
    // The column's two places do not cut the output: one ten-thousandth is shown with all four
    // decimals.
    EXPECT_EQ(CellText(quantity(2), qint64(-1)), "-0.0001");
    EXPECT_EQ(CellText(quantity(2), QVariant()), "");
}

} // namespace
} // namespace stock
