// The card detail form: issuing a card with its member, writing the number
// onto the card through the simulated reader, recharging and exchanging points.
#include "CardAccountsFixture.h"
#include "AdminForms.h"
#include "CardNumber.h"
#include "DataGrid.h"
#include "ReaderFaults.h"
#include "TfrmInput.h"
#include "TfrmMemCardInfo.h"
#include "ui/testing/Screenshot.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <functional>
#include <utility>

namespace tillora {

// Drives the card detail form as a cashier would, with typed keys and mouse clicks, and checks
// what the form shows, the message boxes it raises and the database rows it leaves. The form works
// on the fixture's data module; a simulated reader, printer and box recorder stand in for the
// hardware and the message boxes. newCardForm gives a filled form that has not been saved, and
// cardRow reads a saved card back. Rights, options and rows are set up before the form they
// concern is built, and a handler for a modal dialog is armed before the click that opens it.
class MemCardInfo : public CardAccountsFixture {
protected:
    // A new card form with the number typed, the class chosen and the member's name and mobile typed.
    std::unique_ptr<TfrmMemCardInfo> newCardForm(const QString &number, const QString &className)
    {
        auto form = std::make_unique<TfrmMemCardInfo>(*dm, nullptr);
        form->show();
        QTest::keyClicks(form->DBEditCardNo, number);
        // The class is chosen before the paid amount is typed, because the choice fills in the
        // card's values.
        choose(form->DBCBoxMemCardType, className);
        typeText(qobject_cast<QLineEdit *>(form->MemberControls.value("姓名")), "陈静");
        typeText(qobject_cast<QLineEdit *>(form->MemberControls.value("手机")), "13900000000");
        // Paid 450 differs from the face value of 500 used in these tests, so a mix-up of the two
        // amounts shows in cardRow.
        QTest::keyClicks(form->DBEditPaid, "450");
        return form;
    }

    // Reads one column per query and returns the values in the order of the list below. The
    // expected lists in the tests follow that order, so a column added or moved here must be added
    // or moved there too. The column name is put into the text because a placeholder can stand
    // only for a value; the card number is bound.
    QVariantList cardRow(const QString &card)
    {
        QVariantList row;
        for (const char *column : {"类别代码", "类别名称", "面值金额", "实收金额", "发卡日期", "截止日期", "余额", "积分",
                                   "状态代码", "当日消费限制", "启用允许打折", "折扣率", "制卡次数"})
            row << scalar(QString("select %1 from T_会员卡信息 where 会员卡编号 = ?").arg(QString::fromUtf8(column)), {card});
        return row;
    }

    // Dates are compared as ISO text. The offset gives the expected expiry: today(30) is the last
    // day of a card whose class is valid for 30 days.
    static QString today(int days = 0) { return QDate::currentDate().addDays(days).toString("yyyy-MM-dd"); }
};

// The administrator's road: issue a stored-value card, write it, recharge it,
// sell on it; the balance is its face value and recharges less its charges at
// every step, and the day's recharge report and the card's recharge page list
// the recharge, not the issue.
TEST_F(MemCardInfo, IssueWriteRechargeAndSellOnAStoredValueCard)
{
    // Switched on before the recharge, after which one printed slip is expected.
    TDModTestAccess::options(*dm).SysOpt_CanPrintMCPlusAcc = true;
    auto issue = newCardForm("200001", "金卡");
    EXPECT_EQ(issue->LabelCaption->text(), "会员/卡详细资料 (新建会员卡)");
    // Balance and face value are already filled in from the class, before anything is saved.
    EXPECT_EQ(issue->DBEditBalance->text(), "500.00");
    EXPECT_EQ(issue->DBEditFace->text(), "500.00");
    EXPECT_EQ(issue->Label37->text(), "储值卡");
    QTest::mouseClick(issue->BtnOK, Qt::LeftButton);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(issue->result(), QDialog::Accepted);
    // Amounts are stored in ten-thousandths: 500 is 5000000, 450 is 4500000, and the daily limit
    // of 999999 is 9999990000, which needs the 64-bit literal. The last value, the count of card
    // writings, is 0 because nothing has been written to a card yet.
    EXPECT_EQ(cardRow("200001"), (QVariantList{"01", "金卡", 5000000, 4500000, today(), today(365), 5000000, 1, 0,
                                               9999990000LL, 1, 90, 0}));
    EXPECT_EQ(scalar("select 姓名 from T_会员档案 where 会员卡编号 = '200001'").toString(), "陈静");
    EXPECT_EQ(scalar("select 手机 from T_会员档案 where 会员卡编号 = '200001'").toString(), "13900000000");
    EXPECT_DOUBLE_EQ(ledger("200001"), 500);
    EXPECT_EQ(recharges("200001"), 0) << "issuing is no recharge";
    EXPECT_EQ(scalar("select 核对日期 from T_会员卡信息 where 会员卡编号 = '200001'").toString(), today());

    // Written onto the card from the edit form.
    TfrmMemCardInfo edit(*dm, nullptr, "200001", true);
    edit.show();
    EXPECT_EQ(edit.LabelCaption->text(), "会员/卡详细资料 (编辑模式)");
    // The card has to lie on the reader before the click, since the writing runs within it.
    reader.presentCard();
    QTest::mouseClick(edit.BtnMarkICCard, Qt::LeftButton);
    // Asserted, not just expected, because last() below needs a recorded box.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "执行制卡成功。");
    EXPECT_EQ(boxes.last().icon, ui::Icon::Warning);
    // Read straight from the simulated card, not through the form, and compared as a whole, so a
    // wrong byte anywhere in the block fails the test.
    const tagsim::Block block = reader.cardBlock(9);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(block.data()), int(block.size())),
              QByteArray::fromHex("32303030303101010101010101010101"));
    // A successful writing also stores the serial of the card that was on the reader, so the
    // record is tied to that piece of plastic.
    EXPECT_EQ(scalar("select cardserial from T_会员卡信息 where 会员卡编号 = '200001'").toLongLong(),
              qint64(SimulatedCardReader::kCardSerial));

    // Recharged from the form.
    ui::testing::onNextModal<TfrmInput>([](TfrmInput *input) {
        // Selecting everything first makes the typed 100 replace whatever the box holds.
        input->Edit->lineEdit()->selectAll();
        QTest::keyClicks(input->Edit->lineEdit(), "100");
        QTest::keyClicks(input->Edit2->lineEdit(), "100");
        QTest::mouseClick(input->BitBtn1, Qt::LeftButton);
    });
    // The click returns only when the dialog has closed, so the handler above must already be
    // armed; otherwise nobody would answer the dialog.
    QTest::mouseClick(edit.BtnMCPlusMoney, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(balance("200001"), 600);
    EXPECT_DOUBLE_EQ(balance("200001"), ledger("200001"));
    ASSERT_EQ(printer.count(), 1);
    // The slip shows the balance before the recharge, 500, although the stored balance is 600 by
    // now.
    EXPECT_EQ(printer.last().findText("QRLabel66")->text, "充前余额：500元");
    EXPECT_EQ(printer.last().findText("QRLabel18")->text, "顾客名称：陈静");

    // Read from the card and sold on at the sales screen's procedure.
    QString number;
    std::uint32_t serial = 0;
    // Reads with the key, password and port settings of the data module, and 0 means success. The
    // sale below uses the number found here, so a failed read ends the test.
    ASSERT_EQ(ReadCardNo({dm->Settings().sectorKey, dm->Settings().readerAccessPassword}, dm->ReaderType(),
                         dm->ReaderPortIndex(), dm->ReaderBaud(), true, number, serial),
              0);
    ASSERT_EQ(number, "200001");
    // With the discount off, two dishes at 38 come to 76. At the card's rate of 90 the bill would
    // be less and the fixed 76 below would not match.
    exec("update T_会员卡信息 set 启用允许打折 = 0 where 会员卡编号 = '200001'");
    const QString bill = dm->CreateAccount();
    dm->OrderDish(bill, "0401", 2); // 水果拼盘 38
    SettlementTenders tenders;
    tenders.card = "1";
    // The card pays the whole bill, so the balance must fall by exactly 76, from 600 to 524.
    tenders.cardMoney = money::Money::fromWhole(76);
    ASSERT_EQ(dm->CommitOrderDish(bill, money::Money::fromWhole(76), tenders, number).code, 0);
    EXPECT_DOUBLE_EQ(balance("200001"), 600 - 76);
    EXPECT_DOUBLE_EQ(balance("200001"), ledger("200001"));

    // The card's recharge page and the day's card report: the recharge of 100 and the payment, no issue.
    edit.ShowPage(4);
    ASSERT_EQ(edit.DBAdvGridPushMoneyHis->model()->rowCount(), 1);
    EXPECT_EQ(edit.DBAdvGridPushMoneyHis->model()->index(0, 1).data().toString(), "100");
    db::Dataset report;
    dm->OpenCardReport(report, std::nullopt);
    QStringList movements;
    for (report.first(); !report.eof(); report.next()) {
        // Other cards may have rows in the report too. Each row of this card becomes
        // "recharge/consumption", so the recharge of 100 reads "100/0" and the sale "0/76".
        if (report.asString("会员卡编号") == "200001")
            movements << report.asMoney("充值金额").toString() + "/" + report.asMoney("消费金额").toString();
    }
    // Sorted as text so that the check does not depend on the order of the report's rows; "0/76"
    // comes before "100/0".
    movements.sort();
    EXPECT_EQ(movements, (QStringList{"0/76", "100/0"}));
}

TEST_F(MemCardInfo, NewCardOfAClassTakesItsValues)
{
    // The class is changed before the form is built. The 30 days must come back as the expiry date
    // and the 5000000 as a face value and balance of 500.
    exec("update T_会员卡分类 set 面值金额 = 5000000, 有效天数 = 30 where 类别代码 = '03'");
    auto form = newCardForm("200003", "八折卡");
    // The form shows whole units, while the row below holds the same limit times 10000.
    EXPECT_EQ(form->DBEditDayLimit->text(), "999999");
    QTest::mouseClick(form->BtnOK, Qt::LeftButton);
    EXPECT_EQ(cardRow("200003"), (QVariantList{"03", "八折卡", 5000000, 4500000, today(), today(30), 5000000, 1, 0,
                                               9999990000LL, 1, 80, 0}));
}

// Each case has one thing wrong: the cases with a bad number still choose a valid class, and the
// case without a class has a free six-digit number. So each message can come only from the check
// it belongs to.
TEST_F(MemCardInfo, NumberChecksAndTakenNumbers)
{
    // Taken once before the loop and compared after it, so a card stored by any of the cases
    // shows.
    const int cards = scalar("select count(*) from T_会员卡信息").toInt();
    const struct {
        const char *number;
        const char *className;
        const char *caption;
        const char *text;
    } cases[] = {
        {"12345", "金卡", "Kestrun科技", "必须输入会员卡编号或会员卡编号长度为6位!"},
        {"12345 ", "金卡", "Kestrun科技", "必须输入会员卡编号或会员卡编号长度为6位!"},
        {"", "金卡", "Kestrun科技", "必须输入会员卡编号或会员卡编号长度为6位!"},
        {"100001", "金卡", "Kestrun娱乐卡管理", "会员卡编号已经存在，请输入未被使用的会员卡编号。"},
        {"200009", "", "Kestrun科技", "请选择会员卡类型!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        boxes.clear();
        auto form = std::make_unique<TfrmMemCardInfo>(*dm, nullptr);
        form->show();
        QTest::keyClicks(form->DBEditCardNo, c.number);
        // An empty class name leaves the box as the new form has it, with no class chosen.
        if (*c.className)
            choose(form->DBCBoxMemCardType, c.className);
        QTest::mouseClick(form->BtnOK, Qt::LeftButton);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(boxes.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        EXPECT_TRUE(form->isVisible()) << "the form stays open";
    }
    EXPECT_EQ(scalar("select count(*) from T_会员卡信息").toInt(), cards);
    // The refused entry of a number in use must not touch the card that owns it.
    EXPECT_DOUBLE_EQ(balance("100001"), 500);
}

TEST_F(MemCardInfo, TheNumberBoxTakesDigitsAndBlanksAndStopsTheHint)
{
    TfrmMemCardInfo form(*dm, nullptr);
    form.show();
    // Lets the show events run, so that the hint and its timer are in their starting state.
    QApplication::processEvents();
    EXPECT_TRUE(form.Timer->isActive());
    EXPECT_TRUE(form.PanelHint->isVisible());
    // Borderless over the card list, the form draws a frame of its own.
    auto *border = form.findChild<QFrame *>("FormBorder");
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->geometry(), form.rect());
    EXPECT_GT(border->lineWidth(), 0);
    // The fields stay where they are when the hint hides: a click aimed at one lands on it.
    const auto place = [&form](QWidget *w) { return QRect(w->mapTo(&form, QPoint()), w->size()); };
    const QRect caption = place(form.LabelA), notebook = place(form.Notebook), ok = place(form.BtnOK);
    // The digit and the blank are taken and the letter is dropped, which leaves "1 ".
    QTest::keyClicks(form.DBEditCardNo, "1 a");
    // Any layout change caused by hiding the hint has to run before the positions are compared.
    QApplication::processEvents();
    EXPECT_EQ(form.DBEditCardNo->text(), "1 ");
    EXPECT_FALSE(form.Timer->isActive());
    EXPECT_FALSE(form.PanelHint->isVisible());
    EXPECT_EQ(place(form.LabelA), caption);
    EXPECT_EQ(place(form.Notebook), notebook);
    EXPECT_EQ(place(form.BtnOK), ok);
    ui::testing::saveScreenshot(&form, "card-details");
}

// Keys that type nothing (arrows, Home, Delete) end the hint too and still work
// in the box; a click on the box's frame puts the focus in the box.
TEST_F(MemCardInfo, AnyKeyStopsTheHintAndTheFrameFocusesTheBox)
{
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Delete, Qt::Key_Shift}) {
        SCOPED_TRACE(key);
        // A new form for each key, because the first key ends the hint and would leave the next
        // one nothing to stop.
        TfrmMemCardInfo form(*dm, nullptr);
        form.show();
        form.activateWindow();
        // A widget reports focus only while its window is active, so the click on the frame must
        // wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::mouseClick(form.Shape99, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_TRUE(form.DBEditCardNo->hasFocus()) << "a click on the frame focuses the number box";
        // The hint must have survived the click, or the key below would prove nothing.
        ASSERT_TRUE(form.Timer->isActive());
        QTest::keyClick(form.DBEditCardNo, key);
        EXPECT_FALSE(form.Timer->isActive());
        EXPECT_FALSE(form.PanelHint->isVisible());
    }
    TfrmMemCardInfo form(*dm, nullptr);
    form.show();
    QTest::keyClicks(form.DBEditCardNo, "1234");
    QTest::keyClick(form.DBEditCardNo, Qt::Key_Left);
    // Left puts the cursor before the 4 of "1234", so Delete removes the 4.
    QTest::keyClick(form.DBEditCardNo, Qt::Key_Delete);
    EXPECT_EQ(form.DBEditCardNo->text(), "123") << "editing keys still edit";
}

// A new card's audit date starts at today and is stored so; a trailing blank
// after five digits is refused, not stored.
TEST_F(MemCardInfo, NewCardAuditDateIsTodayAndANumberIsCheckedTrimmed)
{
    auto form = newCardForm("200001", "金卡");
    EXPECT_EQ(form->DBDateCheck->date(), QDate::currentDate());
    QTest::mouseClick(form->BtnOK, Qt::LeftButton);
    EXPECT_EQ(scalar("select 核对日期 from T_会员卡信息 where 会员卡编号 = '200001'").toString(), today());

    auto blank = newCardForm("20000 ", "金卡");
    EXPECT_EQ(blank->DBEditCardNo->text(), "20000 ");
    boxes.clear();
    QTest::mouseClick(blank->BtnOK, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "必须输入会员卡编号或会员卡编号长度为6位!");
    // The pattern matches 200001 as well as a stored "20000" with or without the blank, so a count
    // of 1 means that only the first card was saved.
    EXPECT_EQ(scalar("select count(*) from T_会员卡信息 where 会员卡编号 like '20000%'").toInt(), 1);
}

TEST_F(MemCardInfo, MakingACardNeedsASavedCardAndAWorkingReader)
{
    TfrmMemCardInfo fresh(*dm, nullptr);
    QTest::keyClicks(fresh.DBEditCardNo, "200001");
    // A card is present, so the refusal can only come from the form being unsaved, not from the
    // reader.
    reader.presentCard();
    QTest::mouseClick(fresh.BtnMarkICCard, Qt::LeftButton);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "编缉状态不能制卡！");
    // An empty command log shows that the form refuses before it talks to the reader at all.
    EXPECT_EQ(reader.commands(), "") << "nothing is written to a card";

    const struct {
        const char *name;
        // Run just before the click, to bring the reader into the state the case needs.
        std::function<void()> arrange;
    } faults[] = {
        {"no card on the reader", [&] { reader.simulator().with_reader([](tagsim::ReaderDevice &d) { d.card.reset(); }); }},
        {"card taken away while writing",
         [&] {
             reader.presentCard();
             // The card is there at the start and only the reply to this one command reports it
             // missing, so the writing fails part of the way through.
             reader.simulator().override_reply(0x47, {tagsim::status::kNoCard, {}});
         }},
        {"reader does not answer",
         [&] {
             reader.presentCard();
             // Three silences in a row, so a first command and two repeats of it would all go
             // unanswered.
             for (int i = 0; i < 3; ++i)
                 reader.simulator().queue_fault(tagsim::Fault::silence());
         }},
    };
    // One form serves all the cases: after a failure it must still be able to try again.
    TfrmMemCardInfo edit(*dm, nullptr, "100001", true);
    for (const auto &f : faults) {
        SCOPED_TRACE(f.name);
        boxes.clear();
        f.arrange();
        QTest::mouseClick(edit.BtnMarkICCard, Qt::LeftButton);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, "Kestrun科技");
        EXPECT_EQ(boxes.last().text, "执行制卡失败。");
        EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        // The serial is stored only after a successful writing, so it stays null after each
        // failure.
        EXPECT_TRUE(scalar("select cardserial from T_会员卡信息 where 会员卡编号 = '100001'").isNull());
    }
}

TEST_F(MemCardInfo, EveryFaultOfTheReaderLineFailsTheCardWritingAndWritesNothing)
{
    TfrmMemCardInfo edit(*dm, nullptr, "100001", true);
    // One snapshot serves all the faults, so a write left behind by an earlier fault also shows in
    // the later rounds.
    const QString before = frontDeskWrites(*dm);
    for (const ReaderFault &fault : readerFaults()) {
        SCOPED_TRACE(fault.name);
        // Held for the whole round, since the card block is read from it after the click.
        const auto line = readerWithFault(fault, kSelectCommand);
        boxes.clear();
        QTest::mouseClick(edit.BtnMarkICCard, Qt::LeftButton);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().caption, "Kestrun科技");
        EXPECT_EQ(boxes.last().text, "执行制卡失败。");
        EXPECT_EQ(boxes.last().icon, ui::Icon::Error);
        EXPECT_EQ(frontDeskWrites(*dm), before);
        EXPECT_EQ(line->cardBlock(9), tagsim::Block{}) << "nothing written on the card";
    }
}

// Tests the limit from both sides: 30 of 30 points may go, and then a single point is one too
// many.
TEST_F(MemCardInfo, PointsExchangeUpToTheCardsPoints)
{
    exec("update T_会员卡信息 set 积分 = 30 where 会员卡编号 = '100001'");
    TfrmMemCardInfo form(*dm, nullptr, "100001", true);
    form.show();
    // Arms the answer to the points dialog and then clicks the button that opens it, so each call
    // is one complete exchange.
    const auto exchange = [&](const QString &points) {
        ui::testing::onNextModal<TfrmInput>([&](TfrmInput *input) {
            EXPECT_EQ(input->windowTitle(), "请输入兑换分数(正数):");
            EXPECT_EQ(input->Label->text(), "请输入兑换分数(正数):");
            input->Edit->lineEdit()->selectAll();
            QTest::keyClicks(input->Edit->lineEdit(), points);
            QTest::mouseClick(input->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    };
    exchange("30");
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(scalar("select 积分 from T_会员卡信息 where 会员卡编号 = '100001'").toInt(), 0);
    EXPECT_EQ(form.DBEditPoints->text(), "0") << "the points as stored after the exchange";
    exchange("1");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "积分兑换失败:超过最大可兑换积分数!!!");
    EXPECT_EQ(scalar("select 积分 from T_会员卡信息 where 会员卡编号 = '100001'").toInt(), 0);
    EXPECT_EQ(form.DBEditPoints->text(), "0");
}

// The cashier clicks into each amount box of the recharge dialog and types;
// the form then shows the balance and points as stored. A refusal comes on
// the real box.
TEST_F(MemCardInfo, AfterARechargeTheFormShowsTheBalanceAsStored)
{
    TfrmMemCardInfo form(*dm, nullptr, "100001", true);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_EQ(form.DBEditBalance->text(), "500.00");
    // afterDialog: set up from inside the dialog, for the window that follows it.
    const auto recharge = [&](const QString &credited, const QString &paid, std::function<void()> afterDialog = {}) {
        ui::testing::onNextModal<TfrmInput>([=](TfrmInput *input) {
            for (const auto &[box, text] : {std::pair{input->Edit->lineEdit(), credited}, std::pair{input->Edit2->lineEdit(), paid}}) {
                // A click near the right end of the box with nothing selected or cleared, as a
                // cashier would do it. The stored 700 and 180 below show that the typed text alone
                // makes up the amount.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
                QTest::keyClicks(box, text);
            }
            // Must come before the click on the button: that click can open the next window, whose
            // handler has to be waiting by then.
            if (afterDialog)
                afterDialog();
            QTest::mouseClick(input->BitBtn1, Qt::LeftButton);
        });
        QTest::mouseClick(form.BtnMCPlusMoney, Qt::LeftButton);
    };
    recharge("200", "180");
    EXPECT_DOUBLE_EQ(balance("100001"), 700);
    EXPECT_EQ(form.DBEditBalance->text(), "700.00");
    EXPECT_EQ(form.DBEditPoints->text(), scalar("select 积分 from T_会员卡信息 where 会员卡编号 = '100001'").toString());
    // The credited 200 raises the balance from 500 to 700, while the 180 really paid is kept apart
    // in the recharge record.
    EXPECT_EQ(money::Money::fromStoredVariant(scalar("select 实收金额 from T_会员卡充值记录明细 where 会员卡编号 = '100001'")),
              money::Money::fromWhole(180));

    // From here on messages appear as real boxes instead of being recorded, so each one needs a
    // handler to close it.
    useRealBoxes();
    QList<RealBox> seen;
    // The refused values come back in the dialog, which the cashier then leaves.
    QString reopened;
    // The amount holds two letters o. Three windows follow one another: the dialog, the message
    // box and the dialog again. Each handler arms the next before it closes its own window.
    recharge("2oo", "180", [&] {
        ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
            seen.append({box->text(), ui::Answer::Ok});
            ui::testing::onNextModal<TfrmInput>([&](TfrmInput *again) {
                reopened = again->Edit->lineEdit()->text();
                QTest::mouseClick(again->BitBtn2, Qt::LeftButton);
            });
            QTest::keyClick(box, Qt::Key_Return);
        });
    });
    // The dialog may come back after the click has returned, so the test waits for the text read
    // from it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reopened.isEmpty(); }));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].text, "充值金额或实收金额中，存在非数字的字符。\n\n请输入正确的充值金额或实收金额。");
    EXPECT_EQ(reopened, "2oo");
    EXPECT_TRUE(form.isVisible());
    EXPECT_DOUBLE_EQ(balance("100001"), 700);
    EXPECT_EQ(form.DBEditBalance->text(), "700.00");
}

TEST_F(MemCardInfo, EditSavesTheMemberAndNeverTheBalance)
{
    // The amounts fit together: 438.50 left and 61.50 used make up the face value of 500.
    exec("update T_会员卡信息 set 余额 = 4385000, 累计消费金额 = 615000 where 会员卡编号 = '100001'");
    TfrmMemCardInfo form(*dm, nullptr, "100001", true);
    EXPECT_EQ(form.DBEditBalance->text(), "438.50");
    EXPECT_EQ(form.DBEditConsumed->text(), "61.50");
    EXPECT_EQ(form.DBEditFace->text(), "500.00");
    // Class, number and balance are locked on an existing card; the balance changes through
    // recharges and sales, not through this form's save.
    EXPECT_FALSE(form.DBCBoxMemCardType->isEnabled());
    EXPECT_TRUE(form.DBEditCardNo->isReadOnly());
    EXPECT_TRUE(form.DBEditBalance->isReadOnly());
    auto *city = qobject_cast<QLineEdit *>(form.MemberControls.value("城市"));
    // The box already holds the stored city, and typing without clearing would add to it.
    city->clear();
    typeText(city, "苏州");
    typeText(qobject_cast<QLineEdit *>(form.MemberControls.value("身高")), "170");
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select 城市 from T_会员档案 where 会员卡编号 = '100001'").toString(), "苏州");
    EXPECT_EQ(scalar("select 身高 from T_会员档案 where 会员卡编号 = '100001'").toString(), "170");
    EXPECT_EQ(scalar("select 姓名 from T_会员档案 where 会员卡编号 = '100001'").toString(), "张伟");
    // Saving the member must leave the balance at the value set above, not put it back to the face
    // value.
    EXPECT_DOUBLE_EQ(balance("100001"), 438.5);
}

// Opens a card counted in uses without the right to edit. The rights are taken away before the
// form is built, and the labels and number format must follow the kind of card.
TEST_F(MemCardInfo, ReadOnlyHasNoSaveAndCountCardsShowUses)
{
    TDModTestAccess::rights(*dm).CanMakeCard = false;
    TDModTestAccess::rights(*dm).CanMCPlusMoney = false;
    TfrmMemCardInfo form(*dm, nullptr, "100002", false);
    form.show();
    EXPECT_EQ(form.LabelCaption->text(), "会员/卡详细资料 (只读模式)");
    EXPECT_FALSE(form.BtnOK->isVisible());
    EXPECT_FALSE(form.BtnMarkICCard->isVisible());
    EXPECT_FALSE(form.BtnMCPlusMoney->isEnabled());
    EXPECT_TRUE(form.DBEditChecker->isReadOnly());
    EXPECT_FALSE(form.DBDateEnd->isEnabled());
    EXPECT_EQ(form.Label37->text(), "计次卡");
    EXPECT_EQ(form.LabelBalance->text(), "次数：");
    EXPECT_EQ(form.LabelConsumed->text(), "累计消费次数：");
    EXPECT_TRUE(form.Label39->isVisible());
    EXPECT_EQ(form.DBEditBalance->text(), "10") << "uses, no decimals";
    EXPECT_EQ(form.DBEditConsumed->text(), "0");
    QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(MemCardInfo, RecordPagesShowTheCardsRecharges)
{
    // The recharge is made through the data module before the form exists, so the page can only
    // have it from the stored records.
    exec("update T_会员卡信息 set 余额 = 0 where 会员卡编号 = '100001'");
    ASSERT_EQ(dm->MCPlusMoney("100001", money::Money::fromWhole(100), money::Money::fromWhole(90)), RechargeResult::Credited);
    TfrmMemCardInfo form(*dm, nullptr, "100001", true);
    form.ShowPage(4);
    ASSERT_EQ(form.DBAdvGridPushMoneyHis->model()->rowCount(), 1);
    EXPECT_EQ(form.DBAdvGridPushMoneyHis->model()->index(0, 1).data().toString(), "100");
    EXPECT_EQ(form.DBAdvGridPushMoneyHis->model()->index(0, 6).data().toString(), "王丽");
}

// The number refusal in the platform's own box; the number box has the focus afterwards.
TEST_F(MemCardInfo, TheRealBoxRefusesATrailingBlankNumber)
{
    auto form = newCardForm("20000 ", "金卡");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Without a dialog service the form uses the platform's own box, which the handler below has
    // to close.
    ui::setDialogService(nullptr);
    QString said;
    ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
        said = box->windowTitle() + " " + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(form->BtnOK, Qt::LeftButton);
    // The recorder is put back right after the click, before any check, so that later boxes are
    // recorded again.
    ui::setDialogService(&boxes);
    EXPECT_EQ(said, "Kestrun科技 必须输入会员卡编号或会员卡编号长度为6位!");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(scalar("select count(*) from T_会员卡信息 where 会员卡编号 like '20000%'").toInt(), 0);
}

// Two workstations hold the same card's form: the later save finds the card
// as the earlier one left it and is refused with the real box; nothing of the
// earlier save is overwritten and the refused form stays open with its edits.
TEST_F(MemCardInfo, TheLaterOfTwoSavesOfOneCardGetsTheBoxAndOverwritesNothing)
{
    TfrmMemCardInfo first(*dm, nullptr, "100001", true);
    // Both forms are loaded before either saves, so the second one holds the card as it was before
    // the first save.
    TfrmMemCardInfo second(secondWorkstation(), nullptr, "100001", true);
    first.show();
    second.show();
    auto *city = qobject_cast<QLineEdit *>(first.MemberControls.value("城市"));
    city->clear();
    typeText(city, "苏州");
    QTest::mouseClick(first.BtnOK, Qt::LeftButton);
    // Without this first save there would be no conflict to test.
    ASSERT_EQ(first.result(), QDialog::Accepted);

    auto *mobile = qobject_cast<QLineEdit *>(second.MemberControls.value("手机"));
    mobile->clear();
    // The second form edits other fields than the first did, so the refusal does not depend on
    // both changing the same one.
    QTest::keyClicks(mobile, "13811112222");
    second.DBEditChecker->clear();
    typeText(second.DBEditChecker, "李娜");
    EXPECT_EQ(clickAnsweringTheRealBox(second.BtnOK), "Kestrun科技|" + kRowChangedElsewhere);
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(mobile->text(), "13811112222") << "the refused edits stay in the form";
    EXPECT_EQ(scalar("select 城市 from T_会员档案 where 会员卡编号 = '100001'").toString(), "苏州");
    EXPECT_NE(scalar("select 手机 from T_会员档案 where 会员卡编号 = '100001'").toString(), "13811112222");
    // The edits belong to two tables, member and card, and a refused save must leave both alone.
    EXPECT_NE(scalar("select 核对人姓名 from T_会员卡信息 where 会员卡编号 = '100001'").toString(), "李娜");

    // Opened again, the form shows the first save and saves over it.
    TfrmMemCardInfo again(secondWorkstation(), nullptr, "100001", true);
    again.show();
    // Loaded after the first save, this form has the current values, so the same click now
    // succeeds.
    QTest::mouseClick(again.BtnOK, Qt::LeftButton);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("select 城市 from T_会员档案 where 会员卡编号 = '100001'").toString(), "苏州");
}

// What else another workstation may do to the card under an open form: each
// is refused with the box and writes nothing (no member row for a card that is gone).
TEST_F(MemCardInfo, ASaveOverACardChangedOrDeletedElsewhereWritesNothing)
{
    const struct {
        const char *name;
        const char *elsewhere;
    } cases[] = {
        {"card values changed", "update T_会员卡信息 set 截止日期 = '2030-12-31' where 会员卡编号 = '100001'"},
        {"member row added", "insert into T_会员档案 (会员卡编号, 姓名) values ('100002', '赵敏')"},
        {"card deleted", "delete from T_会员卡信息 where 会员卡编号 = '100002'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name decides which card is opened, so renaming the first case would open 100002
        // while its statement changes 100001, and no conflict would arise.
        const QString card = QString::fromUtf8(c.name) == "card values changed" ? "100001" : "100002";
        // Each case starts with no member row for 100002, so the insert in the second case really
        // adds one and is cleared away before the third.
        exec("delete from T_会员档案 where 会员卡编号 = '100002'");
        TfrmMemCardInfo form(*dm, nullptr, card, true);
        form.show();
        // Run after the form has loaded the card and before it saves; any earlier and the form
        // would already know of the change.
        exec(QString::fromUtf8(c.elsewhere));
        // Counted after the other workstation's change, so a difference later can come only from
        // this form.
        const QVariant membersBefore = scalar("select count(*) from T_会员档案");
        form.DBMemoState->clear();
        typeText(form.DBMemoState, "已核对");
        boxes.clear();
        QTest::mouseClick(form.BtnOK, Qt::LeftButton);
        EXPECT_EQ(boxTexts(), QStringList{"Kestrun科技|" + kRowChangedElsewhere});
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(scalar("select count(*) from T_会员档案"), membersBefore);
        EXPECT_EQ(scalar("select count(*) from T_会员卡信息 where 状态描述 = '已核对'").toInt(), 0);
    }
    // A save over the deleted card could leave a member row with no card, so the whole table is
    // searched for such rows.
    EXPECT_EQ(scalar("select count(*) from T_会员档案 m where not exists "
                     "(select 1 from T_会员卡信息 c where c.会员卡编号 = m.会员卡编号)").toInt(), 0);
}

} // namespace tillora
