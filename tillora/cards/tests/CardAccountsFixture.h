#pragma once
#include "FrontDeskFixture.h"
#include "SimulatedCardReader.h"
#include "patronvault/DemoData.h"
#include "print/testing/RecordingPrinter.h"
#include "ui/testing/ModalDriver.h"
#include <QComboBox>
#include <QAbstractButton>
#include <QMessageBox>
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

    void TearDown() override
    {
        m_second.reset();
        FrontDeskFixture::TearDown();
    }

    // A second workstation on the same database, with the same cashier and rights.
    TDMod &secondWorkstation()
    {
        if (!m_second) {
            m_second = newDataModule();
            EXPECT_TRUE(m_second->OpenConnection());
            TDModTestAccess::setOperator(*m_second, patronvault::kDemoCashierCode, patronvault::kDemoCashierName);
            EXPECT_TRUE(m_second->LoadSysOptions(TDModTestAccess::options(*m_second)));
            for (bool OperatorRights::*flag : OperatorRights::Flags)
                TDModTestAccess::rights(*m_second).*flag = true;
        }
        return *m_second;
    }

    // The boxes shown, as "caption|text".
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const ui::BoxRequest &box : boxes.boxes())
            texts << box.caption + "|" + box.text;
        return texts;
    }

    // Clicks button with the platform's own boxes in place of the recording
    // double and answers the box it opens with OK; the box as "caption|text".
    QString clickAnsweringTheRealBox(QWidget *button)
    {
        QString shown;
        ui::setDialogService(nullptr);
        ui::testing::onNextModal<QMessageBox>([&](QMessageBox *box) {
            shown = box->windowTitle() + "|" + box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        ui::setDialogService(&boxes);
        return shown;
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

private:
    std::unique_ptr<TDMod> m_second;
};

} // namespace tillora
