// The bill's totals, the amount due after the card discount and the tender amounts.
#include "MoneyText.h"
#include "NumericEdit.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include "patronvault/SettlementRules.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using money::Money;

namespace {

struct Sums {
    Money money;
    qint64 count = 0;
};

// 金额 and 数量 summed over the bill's lines that are not cancelled (the
// discountable ones only when asked).
Sums billSums(db::Dataset &query, const QString &accountNo, bool discountableOnly)
{
    const QString sql = discountableOnly
        ? QStringLiteral("select coalesce(sum(c.金额), 0) as Money, coalesce(sum(c.数量), 0) as Count "
                         "from T_消费明细库 c join T_菜品库 m on m.菜品代码 = c.菜品代码 "
                         "where c.帐单号 = ? and c.取消单否 = 0 and m.启用允许打折 = 1")
        : QStringLiteral("select coalesce(sum(金额), 0) as Money, coalesce(sum(数量), 0) as Count "
                         "from T_消费明细库 where 帐单号 = ? and 取消单否 = 0");
    DMod->RunSQL(query, sql, {accountNo}, true);
    return {query.asMoney(QStringLiteral("Money")), query.fieldByName(QStringLiteral("Count")).toLongLong()};
}

} // namespace

Money TfrmOrderDish::DiscountableMoney()
{
    return billSums(DMod->ADOQuery1, AccountNo, true).money;
}

Money TfrmOrderDish::DiscountedAmount(Money total, Money discountable, int rate)
{
    return patronvault::discountedAmount(total, discountable, rate);
}

void TfrmOrderDish::SetMoneyBox(QLineEdit *box, Money value)
{
    box->setText(moneyText(value));
}

Money TfrmOrderDish::BillTotal() const
{
    return NumericEdit::parse(edShouldMoney->text()).value_or(Money());
}

Money TfrmOrderDish::AmountDue() const
{
    return NumericEdit::parse(edFactMoney->text()).value_or(Money());
}

void TfrmOrderDish::RecalcBill()
{
    const Sums all = billSums(DMod->ADOQuery, AccountNo, false);
    const Money discountable = DiscountableMoney();

    LabelOrderedCount->setText(QStringLiteral("已点数量：") + QString::number(all.count));
    SetMoneyBox(EditSumMoney, all.money);
    SetMoneyBox(edShouldMoney, all.money);
    SetMoneyBox(edFactMoney, DiscountedAmount(all.money, discountable, DiscountRate));

    // The first ticked tender of the order cash, card, voucher, credit card
    // takes up the difference; the others keep their amounts.
    const Money due = AmountDue();
    if (CheckBox3->isChecked()) {
        Edit1->setValue(due);
    } else {
        if (CheckBox1->isChecked())
            Edit1->setValue(due - Edit2->value() - Edit4->value() - Edit5->value());
        if (CheckBox2->isChecked())
            Edit2->setValue(due - Edit1->value() - Edit4->value() - Edit5->value());
        if (CheckBox4->isChecked())
            Edit4->setValue(due - Edit2->value() - Edit1->value() - Edit5->value());
        if (CheckBox5->isChecked())
            Edit5->setValue(due - Edit2->value() - Edit4->value() - Edit1->value());
    }

    DMod->ADOQueryConsume.close();
    DMod->ADOQueryConsume.open();
}
