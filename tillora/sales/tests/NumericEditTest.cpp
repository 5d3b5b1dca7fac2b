/*
 * Checks the amount box in both directions: amount to text through formatted() and setValue(),
 * text to amount through hasNumber() and value(). The first two tests run tables of cases on a
 * fresh box without a window; the last needs an active window because it types keys and moves the
 * focus.
 */
#include "NumericEdit.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace tillora {

TEST(NumericEdit, ShowsValuesWithTheDisplayFormatHashPointZeroZero)
{
    // A half cent goes away from zero as the decimal is written: 1.005 gives 1.01 although the
    // nearest double lies just below it. -0.004 rounds to zero and shows no minus sign.
    const struct {
        double value;
        const char *shown;
    } cases[] = {
        {0, ".00"},       {0.5, ".50"},     {-0.5, "-.50"},     {12.345, "12.35"}, {1.005, "1.01"},
        {-3, "-3.00"},    {130, "130.00"},  {0.004, ".00"},     {-0.004, ".00"},   {99999.999, "100000.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumericEdit::formatted(money::Money::fromDouble(c.value)), c.shown);
        NumericEdit box;
        box.setValue(money::Money::fromDouble(c.value));
        EXPECT_EQ(box.text(), c.shown);
    }
}

TEST(NumericEdit, ReadsTheNumberInItsTextOrZero)
{
    const struct {
        const char *text;
        bool number;
        double value;
    } cases[] = {
        {"12.5", true, 12.5}, {".50", true, 0.5}, {"-3", true, -3}, {"7.", true, 7},
        {"", false, 0},       {"-", false, 0},    {".", false, 0},  {"-.", false, 0},
        {"1.005", true, 1.01}, {"-0.125", true, -0.13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        NumericEdit box;
        box.setText(c.text);
        EXPECT_EQ(box.hasNumber(), c.number);
        EXPECT_DOUBLE_EQ(box.value().toDouble(), c.value);
    }
}

TEST(NumericEdit, TakesOnlyANumberAndFormatsItWhenLeft)
{
    QWidget window;
    NumericEdit box(&window);
    NumericEdit other(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box.setFocus();
    box.clear();
    // Letters, the minus sign and the second point are refused key by key, which leaves 12.34.
    QTest::keyClicks(&box, "a1-2.3.4x");
    EXPECT_EQ(box.text(), "12.34");
    other.setFocus();
    box.clearFocus();
    EXPECT_EQ(box.text(), "12.34");
    // Text set by program stays "5" until the focus leaves, so the box must get the focus first.
    box.setText("5");
    box.setFocus();
    other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box.text(), "5.00");
}

} // namespace tillora
