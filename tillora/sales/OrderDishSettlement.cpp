// Settling the bill (" 落单 "): the checks (SettlementChecks.h), the call of
// usp_CommitOrderDish and the receipt after a settled bill.
#include "NumericEdit.h"
#include "OrderDishMessages.h"
#include "ReceiptPrinting.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include "SettlementChecks.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

namespace tillora {

namespace {

void refuse(QWidget *owner, const QString &text)
{
    ui::messageBox(owner, kCaptionKestrun, text, ui::Icon::Error);
}

// Only an explicit Yes counts; any other answer stops the settlement. The default button is an
// index: 0 for Yes, 1 for No.
bool confirmed(QWidget *owner, const SettlementQuestion &question)
{
    ui::BoxRequest box{kCaptionKestrun, question.text, ui::Icon::Question, ui::Buttons::YesNo};
    box.defaultButton = question.defaultNo ? 1 : 0;
    return ui::dialogs().messageBox(owner, box) == ui::Answer::Yes;
}

// Without a number in the text the amount stays unset, so that it is not mistaken for the 0 that
// value() would return.
TenderBox tenderBox(const QCheckBox *tick, const NumericEdit *amount)
{
    TenderBox box;
    box.ticked = tick->isChecked();
    if (amount->hasNumber())
        box.amount = amount->value();
    return box;
}

} // namespace

// Collects the lines, the card and the tender boxes, has checkSettlement judge them, and shows the
// outcome. Nothing is committed before the check has passed and every question is answered with
// Yes.
void TfrmOrderDish::ToolButton1Click()
{
    SettlementBill bill;
    const db::Dataset &lines = m_dm.ADOQueryConsume;
    for (int row = 0; row < lines.recordCount(); ++row)
        bill.lines.append({lines.valueAt(row, QStringLiteral("菜品代码")).toString(),
                           lines.valueAt(row, QStringLiteral("数量")).toInt()});
    bill.due = AmountDue();
    const SettlementCard card{CardValid, CardKind, ServiceCode, CardBalance};
    TenderBoxes boxes;
    boxes.cash = tenderBox(CheckBox1, Edit1);
    boxes.card = tenderBox(CheckBox2, Edit2);
    boxes.voucher = tenderBox(CheckBox4, Edit4);
    boxes.credit = tenderBox(CheckBox5, Edit5);
    boxes.freeBill = CheckBox3->isChecked();
    const PaidAllowance allowance{m_dm.SysOptions().SysOpt_CanYSLimit, m_dm.SysOptions().SysOpt_YSMoneyLimit};

    const SettlementCheck check = checkSettlement(bill, card, boxes, allowance);
    switch (check.outcome) {
    case SettlementCheck::Outcome::Refused:
        ui::messageBox(this, kCaptionKestrun, check.message, check.icon);
        return;
    case SettlementCheck::Outcome::EmptyAmount: {
        NumericEdit *const amounts[] = {Edit1, Edit2, Edit4, Edit5}; // in the order of Tender
        // Puts 0, shown as ".00", into the ticked tender's empty box and stops; the cashier has to
        // start the settlement again.
        amounts[int(check.emptyTender)]->setValue({});
        return;
    }
    case SettlementCheck::Outcome::Ask:
        break;
    }
    // The first question not answered with Yes ends the attempt and leaves the bill open.
    for (const SettlementQuestion &question : check.questions) {
        if (!confirmed(this, question))
            return;
    }
    CommitSettlement(check.tenders);
}

// The settle and cancel buttons are off during the commit, so a second click can neither settle
// twice nor cancel midway. They come back on only when the commit fails; after success the window
// closes.
void TfrmOrderDish::CommitSettlement(const SettlementTenders &t)
{
    auto enableButtons = [this](bool enabled) {
        ToolButton1->setEnabled(enabled);
        ToolBtnCancel->setEnabled(enabled);
    };
    enableButtons(false);

    ProcedureResult result;
    try {
        result = m_dm.CommitOrderDish(AccountNo, BillTotal(), t, Edit3->text());
    } catch (...) {
        // The bill stays open; the cashier can settle again or cancel.
        enableButtons(true);
        throw;
    }
    // Any code but 0 means the procedure did not settle the bill: the reason is shown and the
    // window stays open for another try.
    if (result.code != 0) {
        enableButtons(true);
        refuse(this, settlementResultMessage(result.code, result.reason));
        return;
    }
    // Printed only after the commit has succeeded, so a printing error cannot undo or repeat the
    // settlement.
    if (m_dm.SysOptions().SysOpt_CanPrintPayAcc) {
        try {
            PrintBillReceipt(m_dm, this, ReceiptKind::SalesSettlement, AccountNo, BillTables::Today);
        } catch (...) {
            // The bill is settled: the window closes as settled and the error is shown.
            accept();
            throw;
        }
    }
    accept();
}

} // namespace tillora
