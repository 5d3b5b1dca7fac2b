// The member card box: the card lookup that sets the discount and the payment
// rules of the card's class, reading a card from the reader, and leaving the box.
#include "CardNumber.h"
#include "MemberCardKinds.h"
#include "NumericEdit.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include "patronvault/SettlementRules.h"
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace {

const int kCardNumberLength = 6;

} // namespace

void TfrmOrderDish::ReadCardIntoBox()
{
    QString cardNo;
    std::uint32_t serial = 0;
    if (ReadCardNo(DMod->ReaderType, DMod->ReaderPortIndex, DMod->ReaderBaud, true, cardNo, serial) == -1) {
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

    db::Dataset &q = DMod->ADOQuery;
    DMod->RunSQL(q, QStringLiteral("select 状态代码 from T_会员卡信息 where 会员卡编号 = ?"), {cardNo}, true);
    if (q.isEmpty())
        return fail(QStringLiteral("会员卡不存在"));
    if (q.isNull(QStringLiteral("状态代码")) || q.asInteger(QStringLiteral("状态代码")) != 0)
        return fail(QStringLiteral("会员卡状态无效"));
    DMod->RunSQL(q,
                 QStringLiteral("select 余额, 类别代码, 折扣率, 启用允许打折 from T_会员卡信息 "
                                "where 会员卡编号 = ? and 截止日期 >= ?"),
                 {cardNo, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}, true);
    if (q.isEmpty())
        return fail(QStringLiteral("会员卡已过期"));
    const money::Money balance = q.asMoney(QStringLiteral("余额"));
    const QString classCode = q.asString(QStringLiteral("类别代码"));
    const int rate = patronvault::cardDiscountRate(q.fieldByName(QStringLiteral("启用允许打折")),
                                                   q.fieldByName(QStringLiteral("折扣率")));

    DMod->RunSQL(q, QStringLiteral("select 会员卡类型, 服务代码 from T_会员卡分类 where 类别代码 = ?"), {classCode}, true);
    if (q.isEmpty())
        return fail(QStringLiteral("会员卡类别不存在"));
    const QString kind = q.asString(QStringLiteral("会员卡类型")).trimmed();
    const QString service = q.asString(QStringLiteral("服务代码"));
    if (kind.isEmpty())
        return fail(QStringLiteral("会员卡类型非法"));

    DMod->RunSQL(q, QStringLiteral("select 姓名 from T_会员档案 where 会员卡编号 = ?"), {cardNo}, true);
    if (q.isEmpty()) {
        Label10->setText(QStringLiteral("未知"));
        return;
    }
    const QString name = q.asString(QStringLiteral("姓名"));

    // A count or time card pays for its one service, so the bill may hold that line only.
    if (isCountOrTimeCard(kind)) {
        db::Dataset &lines = DMod->ADOQueryConsume;
        const QString prefix = QStringLiteral("该卡的服务代码为:") + service;
        if (lines.recordCount() > 1)
            return fail(prefix + QStringLiteral(",且一次"));
        if (lines.recordCount() == 1 && lines.valueAt(0, QStringLiteral("菜品代码")).toString() != service)
            return fail(prefix);
    }

    Label15->setText(balance.toString()); // the database's text of the value: "500", "61.2"
    CardBalance = balance;
    DiscountRate = rate;
    Label19->setText(QString::number(DiscountRate) + QStringLiteral("%"));
    CardKind = kind;
    ServiceCode = service;
    Label20->setText(CardKind);
    Label10->setText(name);
    if (isStoredValueCard(CardKind))
        Edit2->setEnabled(true);
    SetMoneyBox(edFactMoney, DiscountedAmount(BillTotal(), DiscountableMoney(), DiscountRate));
    Edit1->setValue(AmountDue());
    Label14->setText(QStringLiteral("会员卡正常"));
    CardValid = true;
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
