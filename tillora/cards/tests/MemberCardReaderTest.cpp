// The card list's "读卡" and the quick deduction's reader poll against the
// simulated reader: a card written by the front desk is read, a missing card,
// a silent reader and a card taken away mid-read fail cleanly.
#include "CardNumber.h"
#include "CardReaderPoll.h"
#include "MemberCardWindowFixture.h"
#include "NumericEdit.h"
#include "ReaderFaults.h"
#include "SimulatedCardReader.h"
#include "TfrmCardComsume.h"
#include "patronvault/DemoData.h"
#include "print/testing/RecordingPrinter.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tillora {

// Reads cards through the simulated reader on two paths: the list's read button, which finishes
// within the click, and the deduction window's poll, whose result arrives later as a signal. SetUp
// reopens the data module with the reader's credentials, and presentCardWith() writes a number
// with those same credentials, so a later read can open the card. A failed read shows a box in the
// list but stays silent in the poll, and neither may write anything to the database.
class MemberCardReader : public MemberCardWindowFixture {
protected:
    void SetUp() override
    {
        MemberCardWindowFixture::SetUp();
        // The lines below replace the data module, which makes sense only after the base SetUp has
        // succeeded.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The data module reads the sector key and the access password when it connects.
        SimulatedCardReader::writeCredentials(baseDir());
        // The fixture's module was connected before the credentials were written, so it is dropped
        // and a new one opened.
        dm.reset();
        TDMod &module = openDataModule();
        // Operator, options and rights belong to the module just replaced and must be set again on
        // the new one.
        TDModTestAccess::setOperator(module, patronvault::kDemoCashierCode, patronvault::kDemoCashierName);
        ASSERT_TRUE(module.LoadSysOptions(TDModTestAccess::options(module)));
        TDModTestAccess::rights(module).CanInputCardNo = false;
        TDModTestAccess::options(module).SysOpt_CanUsedReader = true;
        TDModTestAccess::options(module).SysOpt_CanPrintPayAcc = false;
        reader.configure(module);
    }
    void TearDown() override
    {
        // The window was built on *dm, so it is destroyed before the fixture's own cleanup.
        deduction.reset();
        MemberCardWindowFixture::TearDown();
    }

    // Puts a card in the field and writes the number on it as the card issue does.
    void presentCardWith(const QString &cardNo)
    {
        reader.presentCard();
        std::uint32_t serial = 0;
        const CardReaderSecrets secrets{dm->Settings().sectorKey, dm->Settings().readerAccessPassword};
        ASSERT_EQ(WriteCardNo(secrets, dm->ReaderType(), dm->ReaderPortIndex(), dm->ReaderBaud(), true, cardNo, serial), 0);
        // Reading the log also empties it. This throws away the commands of the write, so that a
        // test sees those of its own read.
        reader.commands();
    }
    // One poll tick of the deduction window, waiting for its read to finish.
    void pollOnce()
    {
        // Both spies exist before the tick, so a quick result cannot be missed. Success and
        // failure both end the wait; which one came is for the caller to check.
        QSignalSpy done(deduction->ReaderPoll, &CardReaderPoll::cardRead);
        QSignalSpy failed(deduction->ReaderPoll, &CardReaderPoll::readFailed);
        deduction->Timer1Timer();
        // The read ends outside the call above, so the event loop has to run until a signal comes,
        // for ten seconds at the longest.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() + failed.count() > 0; }, 10000));
    }
    // Presses the list's "读卡": the failure box, and no details opened.
    void readCardAndExpectTheFailure()
    {
        // Callers loop over several faults; without this the count of one would fail from the
        // second on.
        boxes.clear();
        list->ToolButton1->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, "Kestrun科技");
        EXPECT_EQ(boxes.last().text, "执行读卡失败。");
        EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        EXPECT_TRUE(details.isEmpty());
    }
    // The list's details action, recorded.
    MemberCardActions recordingDetails()
    {
        // Notes the call instead of opening a window and marks whether editing was allowed, as in
        // "123456 editable". The other two actions stay empty.
        return {[this](QWidget *, const QString &cardNo, bool editable) {
                    details << cardNo + (editable ? " editable" : "");
                },
                {}, {}};
    }

    SimulatedCardReader reader;
    QStringList details;
    std::unique_ptr<TfrmCardComsume> deduction;
};

TEST_F(MemberCardReader, ReadCardOpensTheDetailsOfTheNumberOnTheCardEvenWhenNotListed)
{
    // No card with this number was added, so the details can open only from what was read, not
    // from a row of the list.
    presentCardWith("123456");
    TDModTestAccess::rights(*dm).CanEditMemberInfo = true;
    openCardList(recordingDetails());
    list->ToolButton1->click();
    // The whole exchange in order; the port is opened and closed within a single read.
    EXPECT_EQ(reader.commands(), "open_dev load_key request anticoll select authentication read beep halt close_dev");
    EXPECT_EQ(details, (QStringList{"123456 editable"}));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(reader.portFree());
}

TEST_F(MemberCardReader, AFailedReadShowsTheMessageAndOpensNothing)
{
    openCardList(recordingDetails());
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    // The order matters: the first two cases need the reader without a card, and the third puts
    // one there.
    const Case cases[] = {
        {"no card on the reader", [] {}},
        {"a reader that does not answer", [this] { reader.simulator().queue_fault(tagsim::Fault::silence()); }},
        {"the card taken away while its block is read",
         [this] {
             reader.presentCard();
             // The card is in the field and one command is answered with the no-card status, so
             // the failure comes in the middle of the sequence and not at its start.
             reader.simulator().override_reply(0x46, {tagsim::status::kNoCard, {}});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        readCardAndExpectTheFailure();
        // The port must be given back after a failure too, or the next read could not open it.
        EXPECT_TRUE(reader.portFree());
    }
}

TEST_F(MemberCardReader, EveryFaultOfTheReaderLineShowsTheReadFailureAndWritesNothing)
{
    openCardList(recordingDetails());
    // Taken once before the loop, so a write caused by any of the faults shows up in the
    // comparison.
    const QString before = frontDeskWrites(*dm);
    for (const ReaderFault &fault : readerFaults()) {
        SCOPED_TRACE(fault.name);
        // Held in a local until the end of the round, so the faulty reader is in place while the
        // button is pressed.
        const auto line = readerWithFault(fault, kReadCommand, "100001");
        readCardAndExpectTheFailure();
        EXPECT_EQ(frontDeskWrites(*dm), before);
    }
}

TEST_F(MemberCardReader, EveryFaultOfTheReaderLineLeavesTheDeductionPollSilentAndWritesNothing)
{
    deduction = std::make_unique<TfrmCardComsume>(*dm);
    // Keeps the window's own timer from starting a second read between the ticks of the test.
    deduction->Timer1->stop();
    const QString before = frontDeskWrites(*dm);
    for (const ReaderFault &fault : readerFaults()) {
        SCOPED_TRACE(fault.name);
        const auto line = readerWithFault(fault, kReadCommand, "100001");
        pollOnce();
        // The poll runs unasked, so an error box at each failed tick would interrupt the cashier;
        // the card box and the status text have to stay empty too.
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_TRUE(deduction->Edit3->text().isEmpty());
        EXPECT_TRUE(deduction->Label14->text().isEmpty());
        EXPECT_EQ(frontDeskWrites(*dm), before);
    }
}

TEST_F(MemberCardReader, TheDeductionPollReadsTheCardAndTheReceiptIsPrinted)
{
    // SetUp turned receipts off; this test needs one.
    TDModTestAccess::options(*dm).SysOpt_CanPrintPayAcc = true;
    print::testing::RecordingPrinter printer;
    presentCardWith("100001");
    deduction = std::make_unique<TfrmCardComsume>(*dm);
    deduction->show();
    // The window starts polling by itself; this is checked before the test takes over the ticks.
    ASSERT_TRUE(deduction->Timer1->isActive());
    deduction->Timer1->stop(); // the test ticks the poll itself

    pollOnce();
    EXPECT_EQ(reader.commands(), "open_dev load_key request anticoll select authentication read beep halt close_dev");
    EXPECT_EQ(deduction->Edit3->text(), "100001");
    EXPECT_EQ(deduction->Label14->text(), "会员卡正常");
    EXPECT_EQ(deduction->RzEdit2->text(), "张伟");
    ASSERT_TRUE(deduction->RzButton1->isEnabled());

    // Selects the amount present so that the typed one replaces it.
    deduction->RzNumericEdit1->selectAll();
    QTest::keyClicks(deduction->RzNumericEdit1, "88.8");
    deduction->RzButton1->click();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // 500 - 88.8 = 411.2.
    EXPECT_DOUBLE_EQ(cardBalance("100001"), 411.2);
    ASSERT_EQ(printer.count(), 1);
    EXPECT_EQ(printer.last().findText("QRLabel2")->text, "消费小票(顾客联)");
    EXPECT_TRUE(deduction->Edit3->text().isEmpty());
    EXPECT_EQ(reader.commands(), "") << "the deduction does not touch the reader";
}

TEST_F(MemberCardReader, ACountCardLeftOnTheReaderIsUsedUntilEmpty)
{
    // A balance of two uses: the two rounds below take it to 1 and then 0.
    exec("update T_会员卡信息 set 余额 = ? where 会员卡编号 = '100002'", {amount(2)});
    presentCardWith("100002");
    deduction = std::make_unique<TfrmCardComsume>(*dm);
    deduction->Timer1->stop();
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        // The card stays on the reader, so a new tick reads it again for the next use.
        pollOnce();
        ASSERT_EQ(deduction->Edit3->text(), "100002");
        // For a count card the amount is filled in as one use; nothing is typed here.
        EXPECT_EQ(deduction->RzNumericEdit1->value(), money::Money::fromWhole(1));
        deduction->RzButton1->click();
        EXPECT_TRUE(boxes.boxes().isEmpty());
    }
    EXPECT_DOUBLE_EQ(cardBalance("100002"), 0);
    // An empty card is still read; the refusal comes only when the deduction is pressed.
    pollOnce();
    deduction->RzButton1->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "会员卡余额不足!!!");
    // Two payment rows for two uses: the refused third attempt has left none.
    EXPECT_EQ(scalar("select count(*) from T_帐单付款方式明细 where 备注 = '100002'").toInt(), 2);
}

TEST_F(MemberCardReader, AFailedPollIsSilentAndKeepsTheWindowAsItWas)
{
    deduction = std::make_unique<TfrmCardComsume>(*dm);
    deduction->Timer1->stop();
    pollOnce(); // no card on the reader
    // Queued between the two ticks, so that the first fails for want of a card and the second for
    // want of an answer.
    reader.simulator().queue_fault(tagsim::Fault::silence());
    pollOnce(); // a silent reader
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(deduction->Edit3->text().isEmpty());
    EXPECT_TRUE(deduction->Label14->text().isEmpty());
    EXPECT_TRUE(reader.portFree());
}

} // namespace tillora
