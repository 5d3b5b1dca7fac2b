// Settling the bill (" 落单 "): the checks in their fixed order, the call of
// usp_CommitOrderDish and the receipt after a settled bill.
#include "MemberCardKinds.h"
#include "NumericEdit.h"
#include "OrderDishMessages.h"
#include "ReceiptPrinting.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include "patronvault/SettlementRules.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

using money::Money;

// The tender flags ("1" used, "0" not) and amounts of one settlement.
struct SettlementTenders {
    QString cash = QStringLiteral("0");
    QString card = QStringLiteral("0");
    QString free = QStringLiteral("0");
    QString voucher = QStringLiteral("0");
    QString credit = QStringLiteral("0");
    Money cashMoney;
    Money cardMoney;
    Money voucherMoney;
    Money creditMoney;
};

namespace {

void refuse(QWidget *owner, const QString &text)
{
    ui::messageBox(owner, kCaptionKestrun, text, ui::Icon::Error);
}

bool confirmed(QWidget *owner, const QString &question)
{
    return ui::messageBox(owner, kCaptionKestrun, question, ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes;
}

// The amount of a ticked tender's box; a box that holds no number is set to 0
// and the settlement ends without a message.
bool readAmount(NumericEdit *box, Money &amount)
{
    if (!box->hasNumber()) {
        box->setValue({});
        return false;
    }
    amount = box->value();
    return true;
}

QString resultMessage(int code)
{
    switch (code) {
    case -1: return QStringLiteral("会员卡不存在或状态无效!!!");
    case -2: return QStringLiteral("会员卡余额不足!!!");
    case -3:
    case -4: return QStringLiteral("库存不足");
    case -9: return QStringLiteral("实收与应收差额超过抹零范围!!!");
    case -10: return QStringLiteral("实收金额与应收金额不符!!!");
    default: return QStringLiteral("未知错误");
    }
}

} // namespace

bool TfrmOrderDish::CardRulesAllowSettlement()
{
    if (!CardValid || !isCountOrTimeCard(CardKind))
        return true;
    const db::Dataset &lines = DMod->ADOQueryConsume;
    if (lines.recordCount() >= 2) {
        refuse(this, QStringLiteral("计次卡或限时卡每次只能点一种服务!!!"));
        return false;
    }
    if (lines.valueAt(0, QStringLiteral("菜品代码")).toString() != ServiceCode) {
        refuse(this, QStringLiteral("计次卡或限时卡对应的服务代码:") + ServiceCode);
        return false;
    }
    if (lines.valueAt(0, QStringLiteral("数量")).toInt() != 1) {
        refuse(this, QStringLiteral("计次卡或限时卡每次只能点一次服务!!!"));
        return false;
    }
    return true;
}

void TfrmOrderDish::ToolButton1Click()
{
    if (DMod->ADOQueryConsume.recordCount() == 0) {
        ui::messageBox(this, kCaptionKestrun, QStringLiteral("无菜品项可供落单！"), ui::Icon::Information);
        return;
    }
    if (!CardRulesAllowSettlement())
        return;

    const Money due = AmountDue();
    SettlementTenders t;
    if (CheckBox1->isChecked()) {
        t.cash = QStringLiteral("1");
        if (!readAmount(Edit1, t.cashMoney))
            return;
    }
    if (CheckBox4->isChecked()) {
        t.voucher = QStringLiteral("1");
        if (!readAmount(Edit4, t.voucherMoney))
            return;
    }
    if (CheckBox5->isChecked()) {
        t.credit = QStringLiteral("1");
        if (!readAmount(Edit5, t.creditMoney))
            return;
    }
    // A ticked card box without a valid card is ignored.
    const bool cardUsed = CheckBox2->isChecked() && CardValid;
    if (cardUsed) {
        t.card = QStringLiteral("1");
        if (!readAmount(Edit2, t.cardMoney))
            return;
        if (CardBalance < t.cardMoney) {
            refuse(this, QStringLiteral("会员卡余额不足!!!"));
            return;
        }
    }
    if (CheckBox3->isChecked())
        t.free = QStringLiteral("1");

    const QString one = QStringLiteral("1");
    const bool otherTender = t.cash == one || t.voucher == one || t.credit == one;
    if (!otherTender && t.card != one && t.free != one) {
        refuse(this, QStringLiteral("请选择一种付款方式再落单!!!"));
        return;
    }
    if (cardUsed && isDiscountOrPointsCard(CardKind) && !otherTender) {
        refuse(this, QStringLiteral("会员卡为折扣卡、积分卡时，必须选择现金或抵扣券、信用卡付款方式!!!"));
        return;
    }
    if (t.free != one && !(cardUsed && isCountOrTimeCard(CardKind))) {
        const Money paid = t.cashMoney + t.cardMoney + t.voucherMoney + t.creditMoney;
        // Rounding off: with the allowance a shortfall up to it (whole yuan) and any overpayment pass.
        switch (patronvault::checkPaid(due, paid, DMod->SysOptions.SysOpt_CanYSLimit,
                                       DMod->SysOptions.SysOpt_YSMoneyLimit)) {
        case patronvault::PaidCheck::BeyondAllowance:
            refuse(this, resultMessage(-9));
            return;
        case patronvault::PaidCheck::Mismatch:
            refuse(this, resultMessage(-10));
            return;
        case patronvault::PaidCheck::Accepted:
            break;
        }
        if (patronvault::overpaidBeyondOne(due, paid)
            && !confirmed(this, QStringLiteral("实收金额大于应收金额，是否【确认】落单？")))
            return;
    }
    if (!confirmed(this, QStringLiteral("是否【确认】落单？")))
        return;
    CommitSettlement(t);
}

void TfrmOrderDish::CommitSettlement(const SettlementTenders &t)
{
    auto enableButtons = [this](bool enabled) {
        ToolButton1->setEnabled(enabled);
        ToolBtnCancel->setEnabled(enabled);
    };
    enableButtons(false);

    db::StoredProc &proc = DMod->ADOStoredProcCommitOrderDish;
    proc.close();
    proc.setParam(QStringLiteral("@AccountNo"), AccountNo);
    proc.setParam(QStringLiteral("@SMoney"), BillTotal().toVariant());
    proc.setParam(QStringLiteral("@UserID"), DMod->UserID);
    proc.setParam(QStringLiteral("@UserName"), DMod->UserName);
    proc.setParam(QStringLiteral("@Cash"), t.cash);
    proc.setParam(QStringLiteral("@CashMoney"), t.cashMoney.toVariant());
    proc.setParam(QStringLiteral("@Card"), t.card);
    proc.setParam(QStringLiteral("@CardID"), Edit3->text());
    proc.setParam(QStringLiteral("@CardMoney"), t.cardMoney.toVariant());
    proc.setParam(QStringLiteral("@Free"), t.free);
    proc.setParam(QStringLiteral("@DKQ"), t.voucher);
    proc.setParam(QStringLiteral("@DKQMoney"), t.voucherMoney.toVariant());
    proc.setParam(QStringLiteral("@BankCard"), t.credit);
    proc.setParam(QStringLiteral("@BankMoney"), t.creditMoney.toVariant());
    try {
        proc.execProc();
    } catch (...) {
        // The bill stays open; the cashier can settle again or cancel.
        enableButtons(true);
        throw;
    }

    const int code = proc.returnValue();
    if (code != 0) {
        enableButtons(true);
        refuse(this, resultMessage(code));
        return;
    }
    if (DMod->SysOptions.SysOpt_CanPrintPayAcc) {
        try {
            PrintBillReceipt(this, ReceiptKind::SalesSettlement, AccountNo, BillTables::Today);
        } catch (...) {
            // The bill is settled: the window closes as settled and the error is shown.
            accept();
            throw;
        }
    }
    accept();
}
