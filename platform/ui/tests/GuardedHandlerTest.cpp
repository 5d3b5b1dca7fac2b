/*
 * Checks that a handler connected with connectGuarded, or run through runGuarded, turns its
 * exception into an error box instead of letting it escape. FailingWindow supplies handlers that
 * throw, simulated clicks and keys or a direct emit trigger them, and RecordingDialogs records the
 * boxes so that their count, text and parent can be compared.
 */
#include "ui/Dialogs.h"
#include "ui/GuardedHandler.h"
#include "ui/testing/RecordingDialogs.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace ui;
using ui::testing::RecordingDialogs;

namespace {

// A window whose handlers fail the way a form's do when the database refuses.
class FailingWindow : public QDialog {
public:
    FailingWindow()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(button);
        layout->addWidget(choice);
        choice->addItems({"现金", "挂账"});
        connectGuarded(button, &QPushButton::clicked, this, &FailingWindow::ButtonClick);
        connectGuarded(choice, &QComboBox::activated, this, [this](int index) {
            // The index is stored before the throw, so chosen shows which argument arrived
            // although this handler fails on each call.
            chosen << index;
            throw std::runtime_error("结账方式不可用");
        });
    }
    void ButtonClick()
    {
        ++clicks;
        // Only the first click throws; the second must count without adding a box, which shows
        // that the connection outlived the exception.
        if (clicks == 1)
            throw std::runtime_error("磁盘已满");
    }

    QPushButton *button = new QPushButton("保存");
    QComboBox *choice = new QComboBox;
    int clicks = 0;
    QList<int> chosen;
};

} // namespace

TEST(GuardedHandler, AThrowingConnectedHandlerShowsTheErrorBoxOverTheActiveWindowAndTheLoopGoesOn)
{
    // Installed before the window exists and, being declared first, destroyed after it.
    RecordingDialogs boxes;
    FailingWindow window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::mouseClick(window.button, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, QApplication::applicationName());
    EXPECT_EQ(boxes.last().text, "磁盘已满");
    EXPECT_EQ(boxes.last().icon, Icon::Error);
    EXPECT_EQ(boxes.last().buttons, Buttons::Ok);
    EXPECT_EQ(boxes.parents().last(), &window);

    // The window stays open and takes the next click and the next handler's arguments.
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_EQ(window.clicks, 2);
    EXPECT_EQ(boxes.count(), 1);
    window.choice->setFocus();
    // addItems left index 0 current, so Down activates index 1.
    QTest::keyClick(window.choice, Qt::Key_Down);
    EXPECT_EQ(window.chosen, QList<int>{1});
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "结账方式不可用");
    EXPECT_TRUE(window.isVisible());

    // The exception ends in the slot: nothing unwinds into the code that emitted the signal.
    EXPECT_NO_THROW(emit window.choice->activated(0));
    EXPECT_EQ(window.chosen, (QList<int>{1, 0}));
    EXPECT_EQ(boxes.count(), 3);
}

TEST(GuardedHandler, RunGuardedReportsToTheGivenParentAndTellsWhetherTheHandlerFinished)
{
    RecordingDialogs boxes;
    QWidget parent;
    EXPECT_TRUE(runGuarded([] {}, &parent));
    EXPECT_EQ(boxes.count(), 0);
    // An int carries no message text, so the box shows a fixed one.
    EXPECT_FALSE(runGuarded([] { throw 42; }, &parent));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "未知错误");
    EXPECT_EQ(boxes.parents().last(), &parent);
}
