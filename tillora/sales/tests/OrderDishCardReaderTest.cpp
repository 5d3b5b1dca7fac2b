// The card box with the reader switch on, against the simulated reader: one
// read when the card box is ticked, no retry, the number read starts the lookup.
#include "CardNumber.h"
#include "NumericEdit.h"
#include "ReaderFaults.h"
#include "SettlementFixture.h"
#include "SimulatedCardReader.h"
#include "patronvault/DemoData.h"
#include "print/testing/RecordingPrinter.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace tillora {

// Each test starts with the screen open on a bill of one line of 38, typing of card numbers
// allowed, and card 000123 holding 200 at a rate of 100, so no discount changes the amount due.
class OrderDishCardReader : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the data module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The data module reads the sector key and the access password when it connects.
        SimulatedCardReader::writeCredentials(baseDir());
        // The module is closed and opened again so that it connects with the credentials just
        // written. Operator, options and rights belong to the new module and are set anew, and the
        // screen is opened last because it keeps a reference to the module.
        dm.reset();
        TDMod &module = openDataModule();
        TDModTestAccess::setOperator(module, patronvault::kDemoCashierCode, patronvault::kDemoCashierName);
        ASSERT_TRUE(module.LoadSysOptions(TDModTestAccess::options(module)));
        TDModTestAccess::rights(module).CanInputCardNo = true;
        // Set after LoadSysOptions, so that the loaded options do not replace it.
        TDModTestAccess::options(module).SysOpt_CanUsedReader = true;
        reader.configure(module);
        addCard("000123", "01", 200, false, 100, "钱七");
        openScreen();
        addItem("0401"); // 水果拼盘 38
    }

    // The reader secrets of the data module's settings, as the forms pass them.
    CardReaderSecrets secrets() const { return {dm->Settings().sectorKey, dm->Settings().readerAccessPassword}; }

    SimulatedCardReader reader;
};

TEST_F(OrderDishCardReader, ACardWrittenByTheFrontDeskIsReadAndSettledByTheCardBox)
{
    reader.presentCard();
    std::uint32_t serial = 0;
    ASSERT_EQ(WriteCardNo(secrets(), dm->ReaderType(), dm->ReaderPortIndex(), dm->ReaderBaud(), true, "000123", serial), 0);
    // The stored bytes are compared directly: a mistake made alike in writing and reading would
    // still pass the lookup below.
    const tagsim::Block written = reader.cardBlock(9);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(written.data()), int(written.size())),
              QByteArray::fromHex("30303031323301010101010101010101"));
    // Fetching the command log also empties it; this call drops the commands of the write, so the
    // next check sees those of the tick alone.
    reader.commands();

    click(form->CheckBox2);
    EXPECT_EQ(reader.commands(), "open_dev load_key request anticoll select authentication read beep halt close_dev");
    EXPECT_EQ(form->Edit3->text(), "000123");
    EXPECT_TRUE(form->CardValid);
    EXPECT_EQ(form->Label14->text(), "会员卡正常");
    EXPECT_EQ(form->Label10->text(), "钱七");
    EXPECT_TRUE(reader.portFree());

    print::testing::RecordingPrinter printer;
    TDModTestAccess::options(*dm).SysOpt_CanPrintPayAcc = true;
    // Unticks cash, so the card is the only tender and has to cover the whole 38; the balance then
    // falls from 200 to 162.
    click(form->CheckBox1);
    typeAmount(form->Edit2, "38");
    pressSettle();
    EXPECT_EQ(billState(), 1);
    EXPECT_EQ(payments(), (QList<QVariantList>{{"会员卡", 38.0}}));
    EXPECT_DOUBLE_EQ(cardBalance("000123"), 162);
    EXPECT_EQ(printer.count(), 1);
    EXPECT_EQ(reader.commands(), "") << "settling does not touch the reader";
}

TEST_F(OrderDishCardReader, NoCardOnTheReaderShowsTheReadFailure)
{
    click(form->CheckBox2);
    EXPECT_EQ(form->Label14->text(), "会员卡读取失败");
    // The sequence ends at the unanswered request, with no anticoll or select after it, yet halt
    // and close_dev still run.
    EXPECT_EQ(reader.commands(), "open_dev load_key request halt close_dev") << "one try, and the reader locked again";
    EXPECT_TRUE(form->Edit3->text().isEmpty());
    // The box stays open after a failed read, so the cashier can type the number instead.
    EXPECT_TRUE(form->Edit3->isEnabled());
    EXPECT_FALSE(form->CardValid);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(OrderDishCardReader, EveryFaultOfTheReaderLineShowsTheReadFailureAndWritesNothing)
{
    // Snapshot taken before the first fault; comparing with it after every case shows that a
    // failed read changes nothing in the database.
    const QString before = frontDeskWrites(*dm);
    for (const ReaderFault &fault : readerFaults()) {
        SCOPED_TRACE(fault.name);
        // Held in a variable until the end of the loop body, so it outlives both clicks of the
        // case.
        const auto line = readerWithFault(fault, kReadCommand, "000123");
        click(form->CheckBox2);
        EXPECT_EQ(form->Label14->text(), "会员卡读取失败");
        EXPECT_TRUE(form->Edit3->text().isEmpty());
        EXPECT_FALSE(form->CardValid);
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_EQ(frontDeskWrites(*dm), before);
        click(form->CheckBox2); // untick for the next case
    }
}

TEST_F(OrderDishCardReader, ReaderTypeOneReadsNothing)
{
    reader.presentCard();
    // The card is present, so the failure comes from the reader type alone; the empty log shows
    // that no command was sent.
    TDModTestAccess::setReaderType(*dm, 1);
    click(form->CheckBox2);
    EXPECT_EQ(form->Label14->text(), "会员卡读取失败");
    EXPECT_EQ(reader.commands(), "");
    EXPECT_TRUE(form->Edit3->text().isEmpty());
}

TEST_F(OrderDishCardReader, WithTheReaderSwitchOffTheCardIsTyped)
{
    reader.presentCard();
    // Changed with the screen already open: the switch counts at the moment the box is ticked.
    TDModTestAccess::options(*dm).SysOpt_CanUsedReader = false;
    click(form->CheckBox2);
    EXPECT_EQ(reader.commands(), "");
    EXPECT_EQ(form->Label14->text(), "请刷IC卡或输入卡号...");
}

TEST_F(OrderDishCardReader, WithoutTheRightToTypeTheBoxStaysClosedButTakesTheCardRead)
{
    reader.presentCard();
    std::uint32_t serial = 0;
    ASSERT_EQ(WriteCardNo(secrets(), dm->ReaderType(), dm->ReaderPortIndex(), dm->ReaderBaud(), false, "100001", serial), 0);
    // Taken away before the tick, which is when the card box is opened or kept closed for typing.
    TDModTestAccess::rights(*dm).CanInputCardNo = false;
    click(form->CheckBox2);
    EXPECT_FALSE(form->Edit3->isEnabled());
    EXPECT_EQ(form->Edit3->text(), "100001");
    EXPECT_TRUE(form->CardValid);
    // The card kind comes from the lookup, so it proves that the number put into the disabled box
    // was looked up and not merely shown.
    EXPECT_EQ(form->Label20->text(), "储值卡");
}

} // namespace tillora
