#pragma once
#include "FrontDeskFixture.h"
#include "SimulatedCardReader.h"
#include "patronvault/DemoData.h"
#include "print/testing/RecordingPrinter.h"
#include "ui/testing/ModalDriver.h"
#include <QComboBox>
#include <QTest>

namespace tillora {

// The demo venue on a front desk whose reader settings point at the simulated
// reader, with the demo cashier logged on with every right; receipts are recorded.
class CardAccountsFixture : public FrontDeskFixture {
protected:
    void SetUp() override
    {
        FrontDeskFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SimulatedCardReader::writeCredentials(baseDir());
        TDMod &module = openDataModule();
        patronvault::insertDemoData(module.ADOConnection(), "1234", QDate::currentDate());
        TDModTestAccess::setOperator(module, patronvault::kDemoCashierCode, patronvault::kDemoCashierName);
        ASSERT_TRUE(module.LoadSysOptions(TDModTestAccess::options(module)));
        for (bool OperatorRights::*flag : OperatorRights::Flags)
            TDModTestAccess::rights(module).*flag = true;
        reader.configure(module);
    }

    // The operator picks an entry of a list box.
    static void choose(QComboBox *box, const QString &text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Types text as key presses; characters beyond ASCII arrive as an input method would send them.
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClicks(widget, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    double balance(const QString &card)
    {
        return units(scalar("select 余额 from T_会员卡信息 where 会员卡编号 = ?", {card})).toDouble();
    }

    // The card's balance by its ledger: the face value (the opening credit) and
    // the recharges credited, less card payments.
    double ledger(const QString &card)
    {
        return units(scalar("select 面值金额 from T_会员卡信息 where 会员卡编号 = ?", {card})).toDouble()
               + units(scalar("select coalesce(sum(充值金额), 0) from T_会员卡充值记录明细 where 会员卡编号 = ?", {card}))
                     .toDouble()
               - units(scalar("select coalesce(sum(付款金额), 0) from T_帐单付款方式明细 where 付款方式名称 = '会员卡' "
                              "and 备注 = ?",
                              {card}))
                     .toDouble();
    }

    int recharges(const QString &card)
    {
        return scalar("select count(*) from T_会员卡充值记录明细 where 会员卡编号 = ?", {card}).toInt();
    }

    SimulatedCardReader reader;
    print::testing::RecordingPrinter printer;
};

} // namespace tillora
