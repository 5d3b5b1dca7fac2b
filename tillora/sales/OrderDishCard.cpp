// The member card box: the card lookup that sets the discount and the payment
// rules of the card's class, reading a card from the reader, and leaving the box.
#include "CardNumber.h"
#include "MemberCardKinds.h"
#include "MoneyText.h"
#include "NumericEdit.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace tillora {

namespace {

const int kCardNumberLength = 6;

} // namespace

void TfrmOrderDish::ReadCardIntoBox()
{
    QString cardNo;
    std::uint32_t serial = 0;
    const CardReaderSecrets secrets{m_dm.Settings().sectorKey, m_dm.Settings().readerAccessPassword};
    if (ReadCardNo(secrets, m_dm.ReaderType(), m_dm.ReaderPortIndex(), m_dm.ReaderBaud(), true, cardNo, serial) == -1) {
        Label14->setText(QStringLiteral("会员卡读取失败"));
        return;
    }
    Edit3->setText(cardNo); // a new number starts the lookup
}

void TfrmOrderDish::Edit3Change()
{
    ForgetCard();
    const QString cardNo = Edit3->text();
    if (cardNo.size() != kCardNumberLength)
        return;
    auto fail = [this](const QString &status) { Label14->setText(status); };

    using Status = MemberCardLookup::Status;
    const MemberCardLookup card = m_dm.LookUpMemberCard(cardNo, QDate::currentDate());
    switch (card.status) {
    case Status::NotFound: return fail(QStringLiteral("会员卡不存在"));
    case Status::InvalidState: return fail(QStringLiteral("会员卡状态无效"));
    case Status::Expired: return fail(QStringLiteral("会员卡已过期"));
    case Status::NoClass: return fail(QStringLiteral("会员卡类别不存在"));
    case Status::InvalidKind: return fail(QStringLiteral("会员卡类型非法"));
    case Status::NoMember: Label10->setText(QStringLiteral("未知")); return;
    case Status::Found: break;
    }
    const QString &kind = card.kind;
    const QString &service = card.serviceCode;

    // A count card without a use left cannot pay.
    const bool countCard = memberCardKindOf(kind) == TMemberCardKind::Count;
    if (countCard && card.balance < money::Money::fromWhole(1))
        return fail(QStringLiteral("会员卡余额不足"));

    // A count or time card pays for its one service, so the bill may hold that line only.
    if (isCountOrTimeCard(kind)) {
        const db::Dataset &lines = m_dm.ADOQueryConsume;
        const QString prefix = QStringLiteral("该卡的服务代码为:") + service;
        if (lines.recordCount() > 1)
            return fail(prefix + QStringLiteral(",且一次"));
        if (lines.recordCount() == 1 && lines.valueAt(0, QStringLiteral("菜品代码")).toString() != service)
            return fail(prefix);
    }

    // A count card's balance counts uses; the others' is money.
    Label15->setText(countCard ? card.balance.toString() : moneyText(card.balance));
    LabelBalanceUnit->setText(countCard ? QStringLiteral("次") : QStringLiteral("元"));
    CardBalance = card.balance;
    DiscountRate = card.discountRate;
    Label19->setText(QString::number(DiscountRate) + QStringLiteral("%"));
    CardKind = kind;
    ServiceCode = service;
    Label20->setText(CardKind);
    Label10->setText(card.memberName);
    if (isStoredValueCard(CardKind))
        Edit2->setEnabled(true);
    SetMoneyBox(edFactMoney, DiscountedAmount(BillTotal(), DiscountableMoney(), DiscountRate));
    Edit1->setValue(AmountDue());
    Label14->setText(QStringLiteral("会员卡正常"));
    CardValid = true;
    if (isCountOrTimeCard(CardKind)) {
        // The card pays for its service by a use (count card) or by being valid (time card):
        // no money is taken by any tender, so no box shows an amount.
        SetTicked(CheckBox1, false);
        Edit1->setValue({});
    }
}

void TfrmOrderDish::Edit3Exit()
{
    if (CardValid || !CheckBox2->isChecked())
        return;
    Edit2->setValue({});
    Edit3->clear();
    Edit3->setEnabled(false);
    SetTicked(CheckBox2, false);
    ForgetCard();
}

} // namespace tillora
