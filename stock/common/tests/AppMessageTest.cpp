/*
 * Pins down how AppMessage turns flags into a message box and the box's raw result into the number
 * callers receive. RecordingDialogs stands in for the real boxes: a test queues answers with
 * answerNext, makes the call, then inspects what the last box showed. The final test covers
 * EnterToNextControl, which needs real widgets and focus instead.
 */
#include "stock/ShareUnit.h"
#include "ui/testing/RecordingDialogs.h"
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using ui::Answer;
using ui::Buttons;
using ui::Icon;

namespace stock {
namespace {

class AppMessageTest : public ::testing::Test {
protected:
    // AppMessage is shared by all tests, so leftovers of one test must not reach the next.
    void SetUp() override { AppMessage.ResetMessage(); }
    ui::testing::RecordingDialogs boxes;
};

TEST(AppMessageMapping, KnownResultsLoseOneAndEverythingElseIsEleven)
{
    // Raw results 1 to 11 come back one lower, so 6 gives 5. Values on either side of that range,
    // such as 0, 12 and -1, give 11.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7},
                                         {9, 8}, {10, 9}, {11, 10}, {0, 11}, {12, 11}, {-1, 11}, {1000, 11}};
    for (const auto &[raw, mapped] : cases)
        EXPECT_EQ(TAppMessage::mapResult(raw), mapped) << raw;
}

TEST_F(AppMessageTest, InformationBoxCarriesTheCaptionAndResets)
{
    EXPECT_EQ(AppMessage.ShowInfo("参数数量不正确！"), 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().caption, "VQ提示");
    EXPECT_EQ(boxes.last().text, "参数数量不正确！");
    EXPECT_EQ(boxes.last().icon, Icon::Information);
    EXPECT_EQ(boxes.last().buttons, Buttons::Ok);
    EXPECT_TRUE(AppMessage.Text.isEmpty());
    EXPECT_EQ(AppMessage.Kind, 0);
    // LastResult is 1 here although the call returned 0: the returned number is the mapped one.
    EXPECT_EQ(AppMessage.LastResult, 1);
}

TEST_F(AppMessageTest, AskReturnsFiveForYesAndSixForNo)
{
    // Answers are used in the order queued: Yes is raw 6 and returns 5, No is raw 7 and returns 6.
    boxes.answerNext(Answer::Yes);
    boxes.answerNext(Answer::No);
    EXPECT_EQ(AppMessage.Ask("是否重新连接？"), 5);
    EXPECT_EQ(AppMessage.Ask("是否重新连接？"), 6);
    EXPECT_EQ(boxes.last().icon, Icon::Question);
    EXPECT_EQ(boxes.last().buttons, Buttons::YesNo);
    EXPECT_EQ(boxes.last().caption, "VQ提示");
}

TEST_F(AppMessageTest, CustomCaptionAndFlagsApplyToOneBoxOnly)
{
    boxes.answerNext(Answer::Cancel); // Escape on a yes/no/cancel box
    // 35 is 0x23: 3 selects yes/no/cancel and 0x20 the question icon. Cancel is raw 2, hence 1.
    EXPECT_EQ(AppMessage.ShowCustom("单据已修改，是否保存？", "保存", 35), 1);
    EXPECT_EQ(boxes.last().caption, "保存");
    EXPECT_EQ(boxes.last().buttons, Buttons::YesNoCancel);
    EXPECT_EQ(boxes.last().icon, Icon::Question);
    EXPECT_EQ(AppMessage.Caption, "VQ提示");
    EXPECT_EQ(AppMessage.Flags, 0);
    EXPECT_EQ(AppMessage.Kind, 0);

    // A plain box right after the custom one shows that neither its caption nor its buttons
    // linger.
    AppMessage.ShowInfo("下一个");
    EXPECT_EQ(boxes.last().caption, "VQ提示");
    EXPECT_EQ(boxes.last().buttons, Buttons::Ok);
}

TEST_F(AppMessageTest, FlagsChooseButtonsIconAndDefaultButton)
{
    struct Case {
        qint32 flags;
        Buttons buttons;
        Icon icon;
        int defaultButton;
        Answer answer;
        int result;
    };
    // The lowest hex digit picks the buttons, the next the icon and the third the default button,
    // counted from 0. So 292, which is 0x124, means yes/no, a question icon and the second button
    // as default.
    const Case cases[] = {
        {0x00, Buttons::Ok, Icon::None, 0, Answer::Ok, 0},
        {0x11, Buttons::OkCancel, Icon::Error, 0, Answer::Cancel, 1},
        {0x32, Buttons::AbortRetryIgnore, Icon::Warning, 0, Answer::Abort, 2},
        {0x132, Buttons::AbortRetryIgnore, Icon::Warning, 1, Answer::Retry, 3},
        {0x232, Buttons::AbortRetryIgnore, Icon::Warning, 2, Answer::Ignore, 4},
        {292, Buttons::YesNo, Icon::Question, 1, Answer::No, 6},
        {0x45, Buttons::RetryCancel, Icon::Information, 0, Answer::Retry, 3},
        {0x06, Buttons::CancelTryContinue, Icon::None, 0, Answer::TryAgain, 9},
        {0x06, Buttons::CancelTryContinue, Icon::None, 0, Answer::Continue, 10},
    };
    for (const Case &c : cases) {
        boxes.answerNext(c.answer);
        EXPECT_EQ(AppMessage.ShowCustom("文本", "标题", c.flags), c.result) << c.flags;
        EXPECT_EQ(boxes.last().buttons, c.buttons) << c.flags;
        EXPECT_EQ(boxes.last().icon, c.icon) << c.flags;
        EXPECT_EQ(boxes.last().defaultButton, c.defaultButton) << c.flags;
        // LastResult is 1 after each of these boxes, whatever the answer was, so it cannot tell
        // Cancel from Retry.
        EXPECT_EQ(AppMessage.LastResult, 1);
    }
}

TEST_F(AppMessageTest, BoxThatCannotBeShownReturnsElevenAndKeepsTheRawResult)
{
    // No box is recorded, so the raw result stays 0, which maps to 11. The caption is still put
    // back, and the next box works normally.
    EXPECT_EQ(AppMessage.ShowCustom("文本", "标题", 0x07), 11); // no such button set
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(AppMessage.LastResult, 0);
    EXPECT_EQ(AppMessage.Caption, "VQ提示");

    AppMessage.ShowInfo("好");
    EXPECT_EQ(AppMessage.LastResult, 1);
}

TEST(EnterToNextControl, CarriageReturnMovesTheFocusAndIsSwallowed)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    // hasFocus is true only in the active window, so the window is activated and events are
    // processed before the focus is checked.
    QApplication::setActiveWindow(&window);
    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());

    QChar other(u'a');
    EnterToNextControl(&window, other);
    EXPECT_EQ(other, QChar(u'a'));
    EXPECT_TRUE(first->hasFocus());

    // The character is passed by reference: a carriage return moves the focus and comes back as 0,
    // whereas the 'a' above came back unchanged.
    QChar enter(13);
    EnterToNextControl(&window, enter);
    EXPECT_EQ(enter, QChar(0));
    EXPECT_TRUE(second->hasFocus());
}

} // namespace
} // namespace stock
