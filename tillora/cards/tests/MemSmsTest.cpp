// The promotional message window: classes ticked, the text rules, the
// question, and the queue rows KR_MemberSMS writes for the cards selected.
#include "MemberCardWindowFixture.h"
#include "TfrmMemSms.h"
#include <QDateEdit>
#include <QListWidget>
#include <QMessageBox>
#include "ui/testing/ModalDriver.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

namespace tillora {

// Fills in the message window, presses its send button and compares the boxes shown with the rows
// found in sms_queue. Sending first applies the text rules, which may rewrite the memo, then the
// class check, then asks; only Yes queues rows, one for each selected card, and closes the window.
// SetUp opens a window on the fixture's data module for each test, and the answer to the question
// must be queued before the button is pressed.
class MemSms : public MemberCardWindowFixture {
protected:
    void SetUp() override
    {
        MemberCardWindowFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns here and does not end this function;
        // going on would use a data module that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Gives 100003 a mobile number of its own, which the queued rows are later compared with.
        exec("update T_会员档案 set 手机 = '13900000005' where 会员卡编号 = '100003'");
        sms = std::make_unique<TfrmMemSms>(*dm);
        sms->show();
    }
    void TearDown() override
    {
        // The window was built on *dm, so it goes before the fixture takes its parts down.
        sms.reset();
        MemberCardWindowFixture::TearDown();
    }
    void typeMessage(const QString &text)
    {
        sms->Memo1->clear();
        typeText(sms->Memo1, text);
    }
    void untick(const QString &item)
    {
        // The item text must be given in full with its code, as in "02(足浴计次卡)".
        const QList<QListWidgetItem *> found = sms->RzCheckList1->findItems(item, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setCheckState(Qt::Unchecked);
    }
    // (send_type, send_at, card_no, mobile, message) of every queued row.
    QList<QVariantList> queued()
    {
        QList<QVariantList> rows;
        const int count = scalar("select count(*) from sms_queue").toInt();
        for (int i = 0; i < count; ++i) {
            QVariantList row;
            // scalar() returns one value, so a row is read column by column. The order by id with
            // offset i keeps the five reads on the same row. A column name cannot be a bound
            // value, so it is put into the text from this fixed list.
            for (const char *column : {"send_type", "send_at", "card_no", "mobile", "message"})
                row << scalar(QString("select %1 from sms_queue order by id limit 1 offset ?").arg(column), {i});
            // Turned into an int so that it compares with the int literals in the expected rows.
            row[0] = row[0].toInt();
            rows << row;
        }
        return rows;
    }
    void expectPlainBox(const QString &text)
    {
        ASSERT_GT(boxes.count(), 0);
        // Refusals come with an empty caption and no icon, unlike the sending question, which has
        // a caption.
        EXPECT_EQ(boxes.last().caption, "");
        EXPECT_EQ(boxes.last().text, text);
        EXPECT_EQ(boxes.last().icon, ui::Icon::None);
    }

    std::unique_ptr<TfrmMemSms> sms;
};

TEST_F(MemSms, OpensWithEveryClassTickedAndAnImmediateMessage)
{
    EXPECT_EQ(sms->windowTitle(), "会员促销短信");
    QStringList items;
    for (int i = 0; i < sms->RzCheckList1->count(); ++i) {
        items << sms->RzCheckList1->item(i)->text();
        EXPECT_EQ(sms->RzCheckList1->item(i)->checkState(), Qt::Checked);
    }
    EXPECT_EQ(items, (QStringList{"01(金卡)", "02(足浴计次卡)", "03(八折卡)", "04(积分卡)", "05(按摩月卡)"}));
    EXPECT_TRUE(sms->RadioButtonNow->isChecked());
    EXPECT_FALSE(sms->RzDateTimePicker1->isEnabled());
    EXPECT_FALSE(sms->RzDateTimePicker2->isEnabled());
    // Date and time count only for a timed message, so both pickers follow the radio buttons, in
    // both directions.
    sms->RadioButtonTimed->click();
    EXPECT_TRUE(sms->RzDateTimePicker1->isEnabled());
    EXPECT_TRUE(sms->RzDateTimePicker2->isEnabled());
    sms->RadioButtonNow->click();
    EXPECT_FALSE(sms->RzDateTimePicker1->isEnabled());
    EXPECT_FALSE(sms->RzDateTimePicker2->isEnabled());

    // Twelve characters more than the memo takes; the surplus is dropped while typing.
    typeMessage(QString(140, QLatin1Char('x')));
    EXPECT_EQ(sms->Memo1->toPlainText().size(), 128) << "at most 128 characters";
}

TEST_F(MemSms, AScheduledMessageIsQueuedForTheCardsOfTheTickedClasses)
{
    // Leaves classes 01 and 03 ticked, those of the cards 100001 and 100003.
    untick("02(足浴计次卡)");
    untick("04(积分卡)");
    untick("05(按摩月卡)");
    typeMessage("A:周末酒水八折");
    sms->RadioButtonTimed->click();
    sms->RzDateTimePicker1->setDate(QDate(2030, 5, 1));
    sms->RzDateTimePicker2->setTime(QTime(18, 30, 0));
    // One answer for two boxes: the second only reports that the message was submitted.
    boxes.answerNext(ui::Answer::Yes);
    sms->RzButton1->click();

    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.boxes()[0].caption, "Kestrun科技");
    EXPECT_EQ(boxes.boxes()[0].text, "确认发送短信？");
    EXPECT_EQ(boxes.boxes()[0].icon, ui::Icon::None);
    EXPECT_EQ(boxes.boxes()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(boxes.boxes()[1].caption, "Kestrun科技");
    EXPECT_EQ(boxes.boxes()[1].text, "短信已经提交，请再次检查短信平台已开启!!!");
    // Send type 1 marks a timed message, and the two pickers are joined into one time. The colon
    // in "A:" is accepted as the second character; as the third it is refused in a later test.
    EXPECT_EQ(queued(), (QList<QVariantList>{{1, "2030-05-01 18:30:00", "100001", "13800000001", "A:周末酒水八折"},
                                             {1, "2030-05-01 18:30:00", "100003", "13900000005", "A:周末酒水八折"}}));
    EXPECT_EQ(sms->result(), QDialog::Accepted);
    EXPECT_FALSE(sms->isVisible());
}

TEST_F(MemSms, AnImmediateMessageIsDueAtOnce)
{
    untick("01(金卡)");
    typeMessage("新品上市");
    boxes.answerNext(ui::Answer::Yes);
    sms->RzButton1->click();
    const QList<QVariantList> rows = queued();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], 0);
    EXPECT_EQ(rows[0][2], "100002");
    EXPECT_EQ(rows[1][2], "100003");
    // For an immediate message, type 0, the time to send is the time the row was queued.
    EXPECT_EQ(rows[0][1], scalar("select queued_at from sms_queue order by id limit 1"));
}

TEST_F(MemSms, RefusalsKeepTheFormOpenAndQueueNothing)
{
    struct Case {
        const char *name;
        QString typed;
        bool untickAll;
        QString message;
        QString memoAfter;
    };
    // The last case shows the order of the rules: the single quote becomes a double one and a
    // closing one is added, O'K to O"K", before the missing class is noticed. The rewritten text
    // stays in the memo although nothing is sent.
    const Case cases[] = {
        {"first colon third", "AB:促销", false, "不能多次使用冒号!", "AB:促销"},
        {"only blanks", "   ", false, "短信内容不能为空!", "   "},
        {"no class", "促销", true, "至少选择一种会员卡类型！", "促销"},
        {"quote rule applied before the class check", "O'K", true, "至少选择一种会员卡类型！", "O\"K\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one window, so the ticks are set afresh; otherwise the case without
        // classes would spoil the next one.
        for (int i = 0; i < sms->RzCheckList1->count(); ++i)
            sms->RzCheckList1->item(i)->setCheckState(c.untickAll ? Qt::Unchecked : Qt::Checked);
        typeMessage(c.typed);
        // Makes the count of one below stand for this case alone.
        boxes.clear();
        sms->RzButton1->click();
        ASSERT_EQ(boxes.count(), 1);
        expectPlainBox(c.message);
        EXPECT_EQ(sms->Memo1->toPlainText(), c.memoAfter);
        EXPECT_TRUE(sms->isVisible());
    }
    EXPECT_EQ(scalar("select count(*) from sms_queue").toInt(), 0);
}

TEST_F(MemSms, AnsweringNoQueuesNothingAndKeepsTheForm)
{
    typeMessage("{惊喜}");
    boxes.answerNext(ui::Answer::No);
    sms->RzButton1->click();
    // Braces become double quotes. They already form a pair, so no closing quote is added, and the
    // new text stays after No.
    EXPECT_EQ(sms->Memo1->toPlainText(), "\"惊喜\"");
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(scalar("select count(*) from sms_queue").toInt(), 0);
    EXPECT_TRUE(sms->isVisible());
}

// A single quote typed first: the quote rule closes it at the end, also when
// the typed text already fills the 128 characters the box takes; the closing
// quote stays on screen and goes out with the message.
TEST_F(MemSms, TheClosingQuoteSurvivesTheLengthLimit)
{
    // The typed count includes the opening quote. 127 is the quote and 126 x, and the closing
    // quote makes 128; with 128 typed it makes 129, one more than can be typed. The 129th typed
    // character is lost, so the last two cases send the same text.
    const struct {
        int typed;
        QString sent;
    } cases[] = {
        {127, "\"" + QString(126, 'x') + "\""},
        {128, "\"" + QString(127, 'x') + "\""},
        {129, "\"" + QString(127, 'x') + "\""}, // the box kept 128 of the 129 typed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Rows of the case before would otherwise come first in queued().
        exec("delete from sms_queue");
        // Yes closes the window, so each case gets a new one.
        auto form = std::make_unique<TfrmMemSms>(*dm);
        form->show();
        typeText(form->Memo1, "'" + QString(c.typed - 1, 'x'));
        boxes.answerNext(ui::Answer::Yes);
        form->RzButton1->click();
        EXPECT_EQ(form->Memo1->toPlainText(), c.sent);
        const QList<QVariantList> rows = queued();
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.first().at(4).toString(), c.sent);
        // Says the same as a rule: the quotes must pair up, here exactly two.
        EXPECT_EQ(rows.first().at(4).toString().count('"') % 2, 0);
    }
}

// The question and the closing message in the platform's own boxes; the memo
// already shows the closed quote while the question is open.
TEST_F(MemSms, TheRealBoxesAskThenConfirm)
{
    typeMessage("A:'" + QString(125, 'x')); // the 128 characters the box takes
    ui::setDialogService(nullptr);
    QStringList said;
    // The second handler is registered inside the first, before Yes is clicked, because both boxes
    // open during the same press of the send button and the code after it runs only when both are
    // closed.
    ui::testing::onNextModal<QMessageBox>([&](QMessageBox *question) {
        said << question->text() + " " + QString::number(sms->Memo1->toPlainText().size());
        ui::testing::onNextModal<QMessageBox>([&](QMessageBox *done) {
            said << done->text();
            done->button(QMessageBox::Ok)->click();
        });
        question->button(QMessageBox::Yes)->click();
    });
    sms->RzButton1->click();
    ui::setDialogService(&boxes);
    // The length 129 is the 128 typed characters, "A:'" and 125 x, plus the closing quote, already
    // in the memo when the question opens.
    EXPECT_EQ(said, (QStringList{"确认发送短信？ 129", "短信已经提交，请再次检查短信平台已开启!!!"}));
    ASSERT_FALSE(queued().isEmpty());
    EXPECT_EQ(queued().first().at(4).toString(), "A:\"" + QString(125, 'x') + "\"");
}

} // namespace tillora
