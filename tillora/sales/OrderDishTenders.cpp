// The tender tick boxes of the sales screen: cash, member card, free bill,
// voucher and credit card. A handler that ticks or unticks another box runs
// that box's handler too, so the free bill excludes every other tender.
#include "NumericEdit.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include "ui/GuardedHandler.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tillora {

namespace {

// Cash, voucher or credit card: ticked, the free bill is unticked and the box
// takes the rest of the amount due; unticked, its amount is 0.
void tenderClicked(TfrmOrderDish &f, QCheckBox *box, NumericEdit *amount)
{
    if (!box->isChecked()) {
        amount->setValue({});
        return;
    }
    f.SetTicked(f.CheckBox3, false);
    amount->setValue(f.RestOfDue(amount));
}

// The handler of a tender box.
using BoxHandler = void (TfrmOrderDish::*)();
BoxHandler handlerOf(const TfrmOrderDish &f, const QCheckBox *box)
{
    if (box == f.CheckBox1)
        return &TfrmOrderDish::CheckBox1Click;
    if (box == f.CheckBox2)
        return &TfrmOrderDish::CheckBox2Click;
    if (box == f.CheckBox3)
        return &TfrmOrderDish::CheckBox3Click;
    if (box == f.CheckBox4)
        return &TfrmOrderDish::CheckBox4Click;
    return &TfrmOrderDish::CheckBox5Click;
}

} // namespace

void TfrmOrderDish::ConnectSettlement()
{
    // Clicks only: boxes ticked by the program run their handlers through SetTicked.
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        ui::connectGuarded(box, &QCheckBox::clicked, this,
                           [this, handler = handlerOf(*this, box)] { (this->*handler)(); });
    ui::connectGuarded(Edit3, &QLineEdit::textChanged, this, [this] { Edit3Change(); });
    Edit3->installEventFilter(this); // leaving the box runs Edit3Exit
    ui::connectGuarded(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
}

money::Money TfrmOrderDish::RestOfDue(const NumericEdit *box) const
{
    money::Money rest = AmountDue();
    for (const NumericEdit *other : {Edit1, Edit2, Edit4, Edit5}) {
        if (other != box)
            rest -= other->value();
    }
    // The other boxes cover the amount due (or more): this one takes nothing.
    return rest.isNegative() ? money::Money() : rest;
}

void TfrmOrderDish::SetTicked(QCheckBox *box, bool ticked)
{
    if (box->isChecked() == ticked)
        return;
    box->setChecked(ticked);
    (this->*handlerOf(*this, box))();
}

void TfrmOrderDish::ForgetCard()
{
    CardValid = false;
    CardBalance = {};
    DiscountRate = 100;
    for (QLabel *label : {Label10, Label15, Label19, Label20})
        label->clear();
    LabelBalanceUnit->setText(QStringLiteral("元"));
    Edit2->setValue({});
    Edit2->setEnabled(false);
    SetMoneyBox(edFactMoney, BillTotal());
    Edit1->setValue(BillTotal());
}

void TfrmOrderDish::CheckBox1Click()
{
    tenderClicked(*this, CheckBox1, Edit1);
}

void TfrmOrderDish::CheckBox2Click()
{
    if (!CheckBox2->isChecked()) {
        Edit3->clear();
        Edit3->setEnabled(false);
        ForgetCard();
        return;
    }
    SetTicked(CheckBox3, false);
    Edit2->setValue(RestOfDue(Edit2));
    Label14->setText(QStringLiteral("请刷IC卡或输入卡号..."));
    if (m_dm.Rights().CanInputCardNo)
        Edit3->setEnabled(true);
    if (m_dm.SysOptions().SysOpt_CanUsedReader)
        ReadCardIntoBox();
}

void TfrmOrderDish::CheckBox3Click()
{
    if (!CheckBox3->isChecked()) {
        SetTicked(CheckBox1, true);
        return;
    }
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox4, CheckBox5})
        SetTicked(box, false);
    Edit3->clear();
    Edit3->setEnabled(false);
    for (NumericEdit *box : {Edit1, Edit4, Edit5})
        box->setValue({});
    ForgetCard();
}

void TfrmOrderDish::CheckBox4Click()
{
    tenderClicked(*this, CheckBox4, Edit4);
}

void TfrmOrderDish::CheckBox5Click()
{
    tenderClicked(*this, CheckBox5, Edit5);
}

} // namespace tillora
