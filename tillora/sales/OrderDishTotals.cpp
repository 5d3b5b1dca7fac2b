// The bill's totals, the amount due after the card discount and the tender amounts.
#include "MoneyText.h"
#include "NumericEdit.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include "patronvault/SettlementRules.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace tillora {

using money::Money;

Money TfrmOrderDish::DiscountableMoney()
{
    return m_dm.DiscountableTotals(AccountNo).amount;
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
    const BillSums all = m_dm.BillTotals(AccountNo);
    const Money discountable = DiscountableMoney();

    LabelOrderedCount->setText(QStringLiteral("已点数量：") + QString::number(all.count));
    SetMoneyBox(EditSumMoney, all.amount);
    SetMoneyBox(edShouldMoney, all.amount);
    SetMoneyBox(edFactMoney, DiscountedAmount(all.amount, discountable, DiscountRate));

    // The first ticked tender of the order cash, card, voucher, credit card
    // takes up the difference; the others keep their amounts.
    if (CheckBox3->isChecked()) {
        Edit1->setValue(AmountDue());
    } else {
        const std::pair<QCheckBox *, NumericEdit *> tenders[] = {
            {CheckBox1, Edit1}, {CheckBox2, Edit2}, {CheckBox4, Edit4}, {CheckBox5, Edit5}};
        for (const auto &[tick, amount] : tenders) {
            if (tick->isChecked())
                amount->setValue(RestOfDue(amount));
        }
    }

    m_dm.ADOQueryConsume.close();
    m_dm.ADOQueryConsume.open();
}

} // namespace tillora
