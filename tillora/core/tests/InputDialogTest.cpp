/*
 * Drives TfrmInput directly, with no database and no data module. Each test builds the dialog on
 * the stack, calls a Setup method before show() where it needs another mode, then clicks the digit
 * pad or types and reads the child widgets.
 */
#include "TfrmInput.h"
#include "ui/UpDown.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tillora {

namespace {
// Looks the button up by its caption, so the tests do not rely on the order of DigitButtons. Gives
// nullptr when no caption matches.
QPushButton *digit(TfrmInput &f, const QString &caption)
{
    for (QPushButton *b : f.DigitButtons)
        if (b->text() == caption)
            return b;
    return nullptr;
}
} // namespace

TEST(InputDialog, StartsWithOneSelectedSoTheFirstDigitReplacesIt)
{
    TfrmInput f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "输入筐");
    EXPECT_EQ(f.Label->text(), "请输入退品数量：");
    EXPECT_EQ(f.Edit->currentText(), "1");
    EXPECT_EQ(f.UpDown->min(), 0);
    EXPECT_EQ(f.UpDown->position(), 1);
    EXPECT_FALSE(f.Edit2->isVisible());
    EXPECT_FALSE(f.Edit1->isVisible());
    ASSERT_EQ(f.DigitButtons.size(), 10);

    QTest::mouseClick(digit(f, "3"), Qt::LeftButton);
    EXPECT_EQ(f.Edit->currentText(), "3");
    // The first 3 replaced the selected 1; nothing is selected any more, so this one is appended:
    // 1, 3, 33. The UpDown position follows the text.
    QTest::mouseClick(digit(f, "3"), Qt::LeftButton);
    EXPECT_EQ(f.Edit->currentText(), "33");
    EXPECT_EQ(f.UpDown->position(), 33);

    QTest::mouseClick(f.BtnClear, Qt::LeftButton);
    EXPECT_EQ(f.Edit->currentText(), "");
    EXPECT_EQ(f.focusWidget(), f.Edit);
}

TEST(InputDialog, NumberModeClampsToTheLimitsAndOkCancelGiveTheResults)
{
    TfrmInput f;
    f.SetupNumber(1, 5, 1, true);
    f.show();
    EXPECT_EQ(f.Edit->currentText(), "");
    // 9 is above the upper limit of 5, so the position stops at 5.
    QTest::mouseClick(digit(f, "9"), Qt::LeftButton);
    EXPECT_EQ(f.UpDown->position(), 5);
    QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);

    TfrmInput g;
    g.show();
    QTest::mouseClick(g.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(g.result(), QDialog::Rejected);
}

TEST(InputDialog, MaskedModesHideTheEntryAndThePadTypesIntoTheMaskedBox)
{
    TfrmInput f;
    f.SetupMasked();
    f.show();
    EXPECT_FALSE(f.Edit->isVisible());
    EXPECT_FALSE(f.UpDown->isVisible());
    EXPECT_TRUE(f.Edit1->isVisible());
    EXPECT_EQ(f.Edit1->echoMode(), QLineEdit::Password);
    // Edit is hidden in this mode, so the pad has to write to Edit1: 8 from the pad, then ab from
    // the keyboard.
    QTest::mouseClick(digit(f, "8"), Qt::LeftButton);
    QTest::keyClicks(f.Edit1, "ab");
    EXPECT_EQ(f.Edit1->text(), "8ab");
    QTest::mouseClick(f.BtnClear, Qt::LeftButton);
    EXPECT_EQ(f.Edit1->text(), "");

    TfrmInput two;
    two.SetupTwoNewPasswords();
    two.show();
    EXPECT_TRUE(two.Edit1->isVisible());
    EXPECT_TRUE(two.Edit3->isVisible());
    EXPECT_GT(two.Edit3->y(), two.Edit1->y());
    // Ten characters are typed and the first eight stay.
    QTest::keyClicks(two.Edit1, "1234567890");
    EXPECT_EQ(two.Edit1->text(), "12345678");
}

TEST(InputDialog, TwoListsModeLinksTheSecondListToTheFirst)
{
    TfrmInput f;
    f.SetupTwoLists({"100", "200", "300"}, {"10次", "20次", "30次"});
    f.show();
    EXPECT_FALSE(f.PanelNum->isVisible());
    EXPECT_FALSE(f.UpDown->isVisible());
    EXPECT_TRUE(f.Edit2->isVisible());
    f.Edit->setCurrentIndex(2);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test emits
    // it itself.
    emit f.Edit->activated(2);
    EXPECT_EQ(f.Edit2->currentText(), "30次");
}

} // namespace tillora
