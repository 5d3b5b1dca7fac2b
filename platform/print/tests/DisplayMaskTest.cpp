#include "print/DisplayMask.h"
#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

struct MaskCase {
    QVariant value;
    const char *mask;
    const char *expected;
};

// Test names carry the case number only (values may be Chinese).
void PrintTo(const MaskCase &, std::ostream *os)
{
    *os << "case";
}

class DisplayMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(DisplayMaskTest, FormatsValue)
{
    const MaskCase &c = GetParam();
    EXPECT_EQ(print::formatValue(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected))
        << "value " << c.value.toString().toStdString() << " mask " << c.mask;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, DisplayMaskTest,
    ::testing::Values(
        MaskCase{12.5, "0.00", "12.50"},
        MaskCase{0, "0.00", "0.00"},
        MaskCase{2.675, "0.00", "2.68"},      // decimal rounding, not the binary value's
        MaskCase{-2.675, "0.00", "-2.68"},    // half away from zero
        MaskCase{-0.001, "0.00", "0.00"},     // no negative zero
        MaskCase{0.125, "0.00", "0.13"},
        MaskCase{99.995, "0.00", "100.00"},   // carry into a new digit
        MaskCase{1234567.891, "#,##0.00", "1,234,567.89"},
        MaskCase{-1234.5, "#,##0.00", "-1,234.50"},
        MaskCase{3.0, "0.##", "3"},
        MaskCase{3.14159, "0.##", "3.14"},
        MaskCase{0.5, "#.00", ".50"},
        MaskCase{7, "000", "007"},
        MaskCase{2.5, "0", "3"},
        MaskCase{95.0, "0.0%", "95.0%"},
        MaskCase{8.8, "¥0.00元", "¥8.80元"},
        MaskCase{QString("12.5"), "0.00", "12.50"}, // numbers kept as text by the database
        MaskCase{QString("abc"), "0.00", "abc"},    // text that is no number prints as it is
        MaskCase{QVariant(), "0.00", ""},           // NULL prints nothing
        MaskCase{QVariant(QDate(2024, 3, 9)), "", "2024-03-09"},
        MaskCase{QVariant(QDateTime(QDate(2024, 3, 9), QTime(8, 5, 7))), "", "2024-03-09 08:05:07"},
        MaskCase{QVariant(QDateTime(QDate(2024, 3, 9), QTime(8, 5, 7))), "yyyy/MM/dd hh:mm", "2024/03/09 08:05"},
        MaskCase{12.5, "", "12.5"},                 // no mask: as the database gives it
        MaskCase{QString("折扣卡"), "", "折扣卡"}));

} // namespace
