#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/RecordingDialogs.h"
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace ui;
using ui::testing::RecordingDialogs;

TEST(RecordingDialogs, RecordsBoxesAndAnswersFromTheScript)
{
    RecordingDialogs boxes;
    boxes.answerNext(Answer::No);
    EXPECT_EQ(messageBox(nullptr, "Kestrun科技", "确定吗?", Icon::Question, Buttons::YesNo), Answer::No);
    // Unscripted boxes take their first button.
    EXPECT_EQ(messageBox(nullptr, "Kestrun科技", "再来", Icon::Question, Buttons::YesNoCancel), Answer::Yes);
    EXPECT_EQ(messageBox(nullptr, "错误信息:", "两次新密码不一致！！！"), Answer::Ok);

    ASSERT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.boxes()[0].caption, "Kestrun科技");
    EXPECT_EQ(boxes.boxes()[0].icon, Icon::Question);
    EXPECT_EQ(boxes.last().text, "两次新密码不一致！！！");
    EXPECT_EQ(boxes.last().icon, Icon::None);
}

TEST(RecordingDialogs, UninstallsItselfAndRefusesUnscriptedFileDialogs)
{
    {
        RecordingDialogs boxes;
        EXPECT_EQ(&dialogs(), &boxes);
        boxes.fileNext("/tmp/a.bak");
        EXPECT_EQ(dialogs().openFileName(nullptr, "", "", ""), "/tmp/a.bak");
        EXPECT_THROW(dialogs().openFileName(nullptr, "", "", ""), std::logic_error);
    }
    EXPECT_EQ(dynamic_cast<RecordingDialogs *>(&dialogs()), nullptr);
}

TEST(Application, ExceptionInAnEventHandlerShowsTheErrorBoxAndTheLoopGoesOn)
{
#if defined(__SANITIZE_ADDRESS__)
    // Qt Widgets and Gui are built without unwinding clean-ups: the exception
    // skips the destructors of QApplication::notify's copy of the mouse event
    // and of a QPointer to the button, which leak a few hundred bytes in Qt.
    // Their allocation stacks end inside Qt, so no suppression entry could tell
    // them from a leak of ours; the leak check leaves out this test only.
    __lsan::ScopedDisabler exceptionThroughQtFrames;
#endif
    RecordingDialogs boxes;
    QPushButton button("x");
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("磁盘已满"); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "磁盘已满");
    EXPECT_EQ(boxes.last().icon, Icon::Error);
    EXPECT_TRUE(button.isVisible());
}

TEST(ModalDriver, ActsOnTheNextModalWindowAndNested)
{
    QDialog outer;
    QDialog *inner = new QDialog(&outer);
    inner->setObjectName("inner");
    bool sawInner = false;
    ui::testing::onNextModal([&](QWidget *w) {
        EXPECT_EQ(w, &outer);
        ui::testing::onNextModal([&](QWidget *w2) {
            sawInner = w2->objectName() == "inner";
            static_cast<QDialog *>(w2)->accept();
        });
        EXPECT_EQ(inner->exec(), QDialog::Accepted);
        static_cast<QDialog *>(w)->reject();
    });
    EXPECT_EQ(outer.exec(), QDialog::Rejected);
    EXPECT_TRUE(sawInner);
}

// The real box: Qt's own button texts in Chinese, the caption not cut by a
// title bar, the answer taken from the button clicked.
TEST(QtDialogs, MessageBoxSpeaksChineseAndHasRoomForItsCaption)
{
    struct Case {
        Buttons buttons;
        QStringList texts;
        int click;
        Answer answer;
    };
    const Case cases[] = {
        {Buttons::Ok, {"确定"}, 0, Answer::Ok},
        {Buttons::YesNo, {"是(&Y)", "否(&N)"}, 1, Answer::No},
        {Buttons::OkCancel, {"确定", "取消"}, 1, Answer::Cancel},
        {Buttons::YesNoCancel, {"是(&Y)", "否(&N)", "取消"}, 0, Answer::Yes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texts.join(' ').toStdString());
        QStringList shown;
        int boxWidth = 0;
        ui::testing::onNextModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            boxWidth = box->width();
            QList<QAbstractButton *> buttons = box->buttons();
            std::sort(buttons.begin(), buttons.end(),
                      [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
            for (QAbstractButton *b : buttons)
                shown << b->text();
            QAbstractButton *target = nullptr;
            for (QAbstractButton *b : buttons)
                if (b->text() == c.texts.at(c.click))
                    target = b;
            ASSERT_NE(target, nullptr);
            QTest::mouseClick(target, Qt::LeftButton);
        });
        EXPECT_EQ(messageBox(nullptr, "Kestrun科技", "是否保存?", Icon::Question, c.buttons), c.answer);
        QStringList expected = c.texts;
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
        QFont titleFont = QApplication::font();
        titleFont.setPixelSize(16);
        titleFont.setBold(true);
        EXPECT_GE(boxWidth, QFontMetrics(titleFont).horizontalAdvance("Kestrun科技") + 150);
    }
}
