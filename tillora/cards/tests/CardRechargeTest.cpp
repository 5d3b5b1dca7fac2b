// The recharge of a card as the card list and the detail form start it: the
// dialog driven as the cashier does, the rows written and the receipt printed.
#include "CardAccountsFixture.h"
#include "CardRecharge.h"
#include "TfrmInput.h"
#include "print/PrintError.h"
#include "print/Printing.h"
#include "print/testing/PdfTools.h"
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tillora {

// Fixture for recharges of the demo cards. It drives the modal dialog through hooks set up
// beforehand and keeps what the dialog showed, so the tests can check it after the dialog has
// closed.
class CardRecharge : public CardAccountsFixture {
protected:
    void SetUp() override
    {
        CardAccountsFixture::SetUp();
        // The lines below need the data module and the database, which a skipped or failed base
        // set-up may not have provided.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Receipts depend on this option, so it is switched on for all tests here, and the test
        // without a receipt switches it off again.
        TDModTestAccess::options(*dm).SysOpt_CanPrintMCPlusAcc = true;
        // The demo card 100001 starts at 0 with no face value and no recharge.
        exec("update T_会员卡信息 set 余额 = 0, 面值金额 = 0, 积分 = 0 where 会员卡编号 = '100001'");
    }

    // Recharges through the dialog: types the two amounts (or picks a package) and presses a button.
    // An entry the dialog refuses opens it again with what was typed: then
    // afterRefusal acts on it (by default it notes the texts and cancels).
    bool rechargeTyping(const QString &card, const QString &credited, const QString &paid, bool ok = true,
                        std::function<void(TfrmInput *)> afterRefusal = {})
    {
        // Cleared first, so that texts noted by an earlier call cannot pass for a dialog that
        // opened again in this one.
        reopenedWith.clear();
        if (!afterRefusal)
            afterRefusal = [this](TfrmInput *input) {
                reopenedWith = {input->Edit->currentText(), input->Edit2->currentText()};
                QTest::mouseClick(input->BitBtn2, Qt::LeftButton);
            };
        // A refused entry shows its box before the dialog opens again, which makes the box the
        // right moment to set the hook for the second dialog. Other boxes are not followed by a
        // dialog, and a hook set for them would stay waiting.
        boxes.onBox = [afterRefusal](const ui::BoxRequest &box) {
            if (kEntryRefusals.contains(box.text))
                ui::testing::onNextModal<TfrmInput>(afterRefusal);
        };
        // Set before RechargeCard is called, because that call runs the modal dialog and returns
        // only when it is finished.
        ui::testing::onNextModal<TfrmInput>([&](TfrmInput *input) {
            dialogTitle = input->windowTitle();
            labels = {input->Label->text(), input->Label2->text()};
            // With the text selected, typing replaces what the box already holds instead of adding
            // to it.
            input->Edit->lineEdit()->selectAll();
            QTest::keyClicks(input->Edit->lineEdit(), credited);
            QTest::keyClicks(input->Edit2->lineEdit(), paid);
            QTest::mouseClick(ok ? input->BitBtn1 : input->BitBtn2, Qt::LeftButton);
        });
        const bool result = RechargeCard(*dm, nullptr, card);
        // The handler belongs to this call. Left in place, it would set dialog hooks for boxes
        // raised later by the test.
        boxes.onBox = nullptr;
        return result;
    }

    // Compared with the whole box text, so these must match the program's messages to the letter.
    // A refusal missing from this list would open the dialog again with no hook to answer it.
    static inline const QStringList kEntryRefusals = {
        "充值金额或实收金额中，存在非数字的字符。\n\n请输入正确的充值金额或实收金额。", "实收金额不能大于充值金额",
        "充值金额必须大于0，请输入正确的充值金额。", "充值次数必须大于0，请选择正确的充值次数。"};
    QString dialogTitle;
    QStringList labels;
    QStringList reopenedWith; // the dialog's texts when it opened again after a refusal
};

TEST_F(CardRecharge, StoredValueCardWithReceiptAndStub)
{
    // Turns on the second copy of the receipt, which is why two reports are expected below.
    exec("update T_经营参数 set 启用打印充值存根联 = 1");
    ASSERT_TRUE(rechargeTyping("100001", "120", "100"));
    EXPECT_EQ(dialogTitle, "会员卡充值 (卡号：+100001)");
    EXPECT_EQ(labels, QStringList({"请输入充值金额：", "请输入实收金额："}));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_DOUBLE_EQ(balance("100001"), 120);
    // The balance on the card has to agree with the one derived from its records, not just with
    // the amount typed.
    EXPECT_DOUBLE_EQ(balance("100001"), ledger("100001"));

    ASSERT_EQ(printer.count(), 2);
    // The receipt has to show the date stored with the recharge, so it is read from the new row
    // and not from the clock.
    const QString date = scalar("select 日期 from T_会员卡充值记录明细 where 会员卡编号 = '100001'").toString();
    const print::PreparedReport &first = printer.printed()[0];
    const QList<std::pair<const char *, QString>> expected = {
        {"QRLabel15", ">>>星光演示酒吧<<<"},
        {"QRLabel16", "消费小票(充值小票第一联)"},
        {"QRLabel57", "收 银 员：000001"},
        {"QRLabel55", "充值日期：" + date},
        {"QRLabel68", "会员卡号：100001  (储值卡)"},
        {"QRLabel18", "顾客名称：张伟"},
        {"QRLabel66", "充前余额：0元"},
        {"QRLabel75", "充后余额：120元"},
        {"QRLabel73", "实收金额：100元"},
        {"QRLabel76", "卡内积分：0"},
        {"QRLabel67", "谢谢惠顾，欢迎再次光临"},
    };
    for (const auto &[object, text] : expected) {
        SCOPED_TRACE(object);
        ASSERT_NE(first.findText(object), nullptr);
        EXPECT_EQ(first.findText(object)->text, text);
    }
    // The two copies are told apart by this title line, 第一联 on the first and 第二联 on the second.
    EXPECT_EQ(printer.printed()[1].findText("QRLabel16")->text, "消费小票(充值小票第二联)");

    const QString pdf = QDir(baseDir()).filePath("recharge.pdf");
    print::writePdf(first, pdf);
    // simplified() turns runs of white space into one blank. That is why the card line, printed
    // with two blanks before the bracket, is searched with a single one below.
    const QString text = pdftools::text(pdf).simplified();
    for (const char *line : {">>>星光演示酒吧<<<", "消费小票(充值小票第一联)", "会员卡号：100001 (储值卡)",
                             "充前余额：0元", "充后余额：120元", "实收金额：100元"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << " missing in:\n" << text.toStdString();
}

TEST_F(CardRecharge, RefusalsLeaveTheCardAsItWas)
{
    // Class 42 is the one the "class missing" row relies on: the card exists and is in normal
    // state, but its class does not.
    exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 余额, 状态代码) values ('100005', '05', 0, 0), ('100009', '42', 0, 0)");
    exec("update T_会员卡信息 set 状态代码 = 1 where 会员卡编号 = '100002'");
    // The dialog flag separates refusals made before the dialog opens, which depend on the card,
    // from those made after the amounts have been entered. The credited and paid texts are used
    // just for the latter.
    const struct {
        const char *name;
        const char *card;
        bool dialog;
        const char *credited;
        const char *paid;
        const char *caption;
        const char *text;
        ui::Icon icon;
    } cases[] = {
        {"frozen", "100002", false, "", "", "VQ会员管理", "当前会员卡不存，或会员卡状态非正常使用。请核对。", ui::Icon::Warning},
        {"no such card", "999999", false, "", "", "VQ会员管理", "当前会员卡不存，或会员卡状态非正常使用。请核对。",
         ui::Icon::Warning},
        {"discount card", "100003", false, "", "", "Kestrun科技", "折扣或积分卡不能进行充值操作!!!", ui::Icon::None},
        {"class missing", "100009", false, "", "", "Kestrun科技", "会员卡类别不存在，不能进行充值操作。", ui::Icon::Error},
        {"paid above credited", "100001", true, "100", "120", "Kestrun科技", "实收金额不能大于充值金额", ui::Icon::None},
        {"credit with decimals", "100001", true, "12.5", "10", "VQ会员管理",
         "充值金额或实收金额中，存在非数字的字符。\n\n请输入正确的充值金额或实收金额。", ui::Icon::Error},
        {"paid left blank", "100001", true, "100", "", "VQ会员管理",
         "充值金额或实收金额中，存在非数字的字符。\n\n请输入正确的充值金额或实收金额。", ui::Icon::Error},
        {"negative credit", "100005", true, "-100", "0", "VQ会员管理",
         "充值金额或实收金额中，存在非数字的字符。\n\n请输入正确的充值金额或实收金额。", ui::Icon::Error},
        {"zero credit", "100001", true, "0", "0", "VQ会员管理", "充值金额必须大于0，请输入正确的充值金额。",
         ui::Icon::Error},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // A card refused at once never opens the dialog, so it is recharged directly and no hook
        // is left waiting for a window.
        const bool credited = c.dialog ? rechargeTyping(c.card, c.credited, c.paid) : RechargeCard(*dm, nullptr, c.card);
        EXPECT_FALSE(credited);
        // Exactly one box also shows that cancelling the dialog after a refusal raises no further
        // message.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.last().icon, c.icon);
        if (c.dialog) {
            EXPECT_EQ(reopenedWith, (QStringList{c.credited, c.paid})) << "the dialog opens again as typed";
        }
        // Counts the rows of all cards, so a recharge booked to the wrong card would be noticed
        // too.
        EXPECT_EQ(scalar("select count(*) from T_会员卡充值记录明细").toInt(), 0);
    }
    EXPECT_DOUBLE_EQ(balance("100001"), 0);
    EXPECT_EQ(printer.count(), 0);
}

TEST_F(CardRecharge, TimeCardMayBePaidAboveItsCredit)
{
    exec("insert into T_会员卡信息 (会员卡编号, 类别代码, 余额, 状态代码) values ('100005', '05', 0, 0)");
    // The same relation of amounts, paid above credited, is refused for the stored value card
    // 100001.
    ASSERT_TRUE(rechargeTyping("100005", "100", "120"));
    EXPECT_DOUBLE_EQ(balance("100005"), 100);
    // The paid amount reads as the amount times 10000, so 120 gives 1200000. The balance takes the
    // credit of 100 and not the amount paid.
    EXPECT_EQ(scalar("select 实收金额 from T_会员卡充值记录明细 where 会员卡编号 = '100005'").toLongLong(), 1200000);
}

TEST_F(CardRecharge, CancelRechargesNothing)
{
    // The last argument presses BitBtn2 instead of BitBtn1, although both amounts are valid and
    // would have been accepted.
    EXPECT_FALSE(rechargeTyping("100001", "100", "100", false));
    EXPECT_EQ(recharges("100001"), 0);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(printer.count(), 0);
}

// A count card bought as a package: the dialog offers the class's packages,
// the amount follows the count, and the uses are then spent one by one.
TEST_F(CardRecharge, CountCardBuysAPackageAndUsesItUp)
{
    QStringList counts, amounts;
    bool amountLocked = false;
    QString amountFor20;
    ui::testing::onNextModal<TfrmInput>([&](TfrmInput *input) {
        labels = {input->Label->text(), input->Label2->text()};
        // The two lists run in parallel: entry i of the second is the price of the count at entry
        // i of the first, so 10 uses cost 800 and 20 cost 1500.
        for (int i = 0; i < input->Edit->count(); ++i) {
            counts << input->Edit->itemText(i);
            amounts << input->Edit2->itemText(i);
        }
        // The cashier can neither type a count nor change the price, so a package can be sold only
        // as it is defined.
        amountLocked = !input->Edit2->isEnabled() && !input->Edit->isEditable();
        // Moves the selection from 10 to the next entry. The amount is read straight afterwards,
        // before the button is pressed, to show that it follows the count.
        QTest::keyClick(input->Edit, Qt::Key_Down); // 20 uses
        amountFor20 = input->Edit2->currentText();
        QTest::mouseClick(input->BitBtn1, Qt::LeftButton);
    });
    exec("update T_会员卡信息 set 余额 = 0 where 会员卡编号 = '100002'");
    ASSERT_TRUE(RechargeCard(*dm, nullptr, "100002"));
    EXPECT_EQ(labels, QStringList({"请选择充值次数：", "充值实收金额："}));
    EXPECT_EQ(counts, QStringList({"10", "20"}));
    EXPECT_EQ(amounts, QStringList({"800", "1500"}));
    EXPECT_TRUE(amountLocked);
    EXPECT_EQ(amountFor20, "1500");
    // On a count card the balance is a number of uses. The money paid is kept apart in the
    // recharge row, as 1500 * 10000 = 15000000.
    EXPECT_DOUBLE_EQ(balance("100002"), 20);
    EXPECT_EQ(scalar("select 实收金额 from T_会员卡充值记录明细 where 会员卡编号 = '100002'").toLongLong(), 15000000);
    EXPECT_EQ(printer.last().findText("QRLabel75")->text, "充后余额：20元");

    // Each sale of its service (0501) takes one use, until none is left.
    SettlementTenders card;
    card.card = "1";
    int settled = 0;
    // One round more than the card has uses, so that the last sale has to be refused and 20 of the
    // 21 are settled.
    for (int i = 0; i < 21; ++i) {
        const QString bill = dm->CreateAccount();
        dm->OrderDish(bill, "0501", 1);
        const BillSums total = dm->BillTotals(bill);
        // The whole bill is put on the card, with no other tender to make up for a missing use.
        card.cardMoney = total.amount;
        // A refused settlement leaves the bill open, so it is deleted and the loop leaves no
        // unsettled bill behind.
        if (dm->CommitOrderDish(bill, total.amount, card, "100002").code == 0)
            ++settled;
        else
            dm->DeleteOpenBill(bill);
    }
    EXPECT_EQ(settled, 20);
    EXPECT_DOUBLE_EQ(balance("100002"), 0);
}

TEST_F(CardRecharge, APrinterFailureAfterTheRechargeIsReportedAndTheRechargeStays)
{
    // The handler throws in place of printing. By then the recharge is already booked, so the call
    // must still return true and the failure may cost the customer no more than the receipt.
    print::setDirectPrintHandler([](const print::PreparedReport &) { throw print::PrintError("打印机未就绪"); });
    ASSERT_TRUE(rechargeTyping("100001", "50", "50"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "充值已成功，但充值小票打印失败：打印机未就绪");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Warning);
    EXPECT_DOUBLE_EQ(balance("100001"), 50);
    // Guards against a recharge that is taken back in one place and kept in the other when
    // printing fails.
    EXPECT_DOUBLE_EQ(balance("100001"), ledger("100001"));
}

TEST_F(CardRecharge, NoReceiptWithoutTheBusinessOption)
{
    TDModTestAccess::options(*dm).SysOpt_CanPrintMCPlusAcc = false;
    ASSERT_TRUE(rechargeTyping("100001", "50", "50"));
    EXPECT_EQ(printer.count(), 0);
    // The option governs the receipt alone, and the recharge is recorded all the same.
    EXPECT_EQ(recharges("100001"), 1);
}

// Paid typed above the credit: the box says so, and the cashier corrects the
// paid amount in the dialog that is still there with both amounts.
TEST_F(CardRecharge, ARefusedEntryIsCorrectedInTheDialogStillOpen)
{
    QStringList seen;
    // This handler takes the place of the default one that cancels, so the second dialog is
    // confirmed with a corrected amount.
    const bool credited = rechargeTyping("100001", "100", "120", true, [&seen](TfrmInput *input) {
        // Read before the correction, otherwise the 90 would be seen in place of the 120 first
        // typed.
        seen = {input->Edit->currentText(), input->Edit2->currentText()};
        input->Edit2->lineEdit()->selectAll();
        QTest::keyClicks(input->Edit2->lineEdit(), "90");
        QTest::mouseClick(input->BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(credited);
    EXPECT_EQ(seen, (QStringList{"100", "120"}));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "实收金额不能大于充值金额");
    // The corrected 90 is what gets stored (90 * 10000 = 900000), while the balance below rises by
    // the full credit of 100.
    EXPECT_EQ(scalar("select 实收金额 from T_会员卡充值记录明细 where 会员卡编号 = '100001'").toLongLong(), 900000);
    EXPECT_DOUBLE_EQ(balance("100001"), 100);
    EXPECT_DOUBLE_EQ(balance("100001"), ledger("100001"));
}

// A credit of 0 refused in the platform's own box, over the dialog's own event
// loop; the dialog comes back with the 0 and the paid amount, and is corrected.
TEST_F(CardRecharge, AZeroCreditIsSaidInTheRealBoxAndCorrected)
{
    // Without the test's own service the message appears as a real QMessageBox, so it is answered
    // through a modal hook and does not show up in boxes.
    ui::setDialogService(nullptr);
    QString said;
    QStringList reopened;
    // Three windows follow one another: the dialog, the message box, and the dialog again. Their
    // hooks are nested so that each is set while the window before it is open, and always ahead of
    // the click that leads to the next one.
    ui::testing::onNextModal<TfrmInput>([&](TfrmInput *input) {
        ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
            said = box->text();
            ui::testing::onNextModal<TfrmInput>([&](TfrmInput *again) {
                reopened = {again->Edit->currentText(), again->Edit2->currentText()};
                again->Edit->lineEdit()->selectAll();
                QTest::keyClicks(again->Edit->lineEdit(), "50");
                QTest::mouseClick(again->BitBtn1, Qt::LeftButton);
            });
            // Closing the box is what brings the dialog back, so the hook for it has to be in
            // place by now.
            box->button(QMessageBox::Ok)->click();
        });
        input->Edit->lineEdit()->selectAll();
        QTest::keyClicks(input->Edit->lineEdit(), "0");
        QTest::keyClicks(input->Edit2->lineEdit(), "50");
        QTest::mouseClick(input->BitBtn1, Qt::LeftButton);
    });
    const bool credited = RechargeCard(*dm, nullptr, "100001");
    // Put back right after the call, before the results are checked, so that later messages go to
    // the test's service again.
    ui::setDialogService(&boxes);
    EXPECT_TRUE(credited);
    EXPECT_EQ(said, "充值金额必须大于0，请输入正确的充值金额。");
    EXPECT_EQ(reopened, (QStringList{"0", "50"}));
    EXPECT_DOUBLE_EQ(balance("100001"), 50);
}

} // namespace tillora
