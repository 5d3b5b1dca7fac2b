/*
 * Checks that ui::UpDown and its associated combo box follow each other in both directions, with
 * the position kept within 1 to 3.
 */
#include "ui/UpDown.h"
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(UpDown, StepsWriteTheBoxAndTypedNumbersMoveThePositionWithinRange)
{
    QComboBox edit;
    edit.setEditable(true);
    ui::UpDown upDown;
    upDown.setAssociate(&edit);
    upDown.setMin(1);
    upDown.setMax(3);
    upDown.setPosition(1);

    QTest::mouseClick(upDown.upButton(), Qt::LeftButton);
    EXPECT_EQ(upDown.position(), 2);
    EXPECT_EQ(edit.currentText(), "2");
    // From 2, the first step reaches 3 and the second has no room left.
    upDown.stepUp();
    upDown.stepUp();
    EXPECT_EQ(upDown.position(), 3); // clamped at the maximum
    EXPECT_EQ(edit.currentText(), "3");

    edit.setEditText("");
    EXPECT_EQ(upDown.position(), 3); // not a number: position stays
    QTest::keyClicks(edit.lineEdit(), "2");
    EXPECT_EQ(upDown.position(), 2);
    // Out-of-range numbers move the position to the nearer limit: 50 gives 3, 0 gives 1.
    edit.setEditText("50");
    EXPECT_EQ(upDown.position(), 3);
    edit.setEditText("0");
    EXPECT_EQ(upDown.position(), 1);
}
