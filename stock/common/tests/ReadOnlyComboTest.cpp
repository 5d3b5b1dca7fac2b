/*
 * Puts a combo box and a line edit into a shown window and checks that setComboReadOnly stops
 * clicks and keys from changing the item, while focus, Tab and setCurrentIndex still work. The
 * steps build on each other: the index stays 0 until the program sets 1, and the last key press
 * moves it to 2.
 */
#include "stock/ReadOnlyCombo.h"
#include "stock/testing/QueryWindowDriver.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace stock {
namespace {

TEST(ReadOnlyCombo, KeepsItsItemAgainstMouseWheelAndKeysButPassesTheFocusOn)
{
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->addItems({"吧台", "总仓库", "无成本库"});
    auto *next = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(combo);
    layout->addWidget(next);
    window.show();
    window.activateWindow();
    // Focus is only reported for an active window, so the focus checks below would fail without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    setComboReadOnly(combo, true);
    EXPECT_TRUE(isComboReadOnly(combo));
    EXPECT_TRUE(combo->isEnabled());
    QTest::mouseClick(combo, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), combo);
    EXPECT_FALSE(combo->view()->isVisible());
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Space, Qt::Key_F4})
        QTest::keyClick(combo, key);
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    // The third item begins with this character, so an unblocked key search would move the index
    // to 2.
    testing::typeText(combo, "无");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(combo->view()->isVisible());
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    // The program still chooses the item.
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->currentText(), "总仓库");

    // Made editable again, the keys choose as before; twice read-only is one filter.
    setComboReadOnly(combo, true);
    // One call undoes two. A second filter left behind would swallow the Down key and keep the
    // index at 1.
    setComboReadOnly(combo, false);
    EXPECT_FALSE(isComboReadOnly(combo));
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 2);
}

} // namespace
} // namespace stock
