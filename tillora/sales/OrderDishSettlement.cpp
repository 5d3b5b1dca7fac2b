// Settling the bill (" 落单 "): the checks in their fixed order, the call of
// usp_CommitOrderDish and the receipt after a settled bill.
#include "MemberCardKinds.h"
#include "MoneyText.h"
#include "NumericEdit.h"
#include "OrderDishMessages.h"
#include "ReceiptPrinting.h"
#include "TDMod.h"
#include "TfrmOrderDish.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

// The tender flags ("1" used, "0" not) and amounts of one settlement.
struct SettlementTenders {
    QString cash = QStringLiteral("0");
    QString card = QStringLiteral("0");
    QString free = QStringLiteral("0");
    QString voucher = QStringLiteral("0");
    QString credit = QStringLiteral("0");
    double cashMoney = 0;
    double cardMoney = 0;
    double voucherMoney = 0;
    double creditMoney = 0;
};

namespace {

// Amounts compare as the boxes show them: to the cent.
qint64 cents(double value)
{
    return std::llround(roundToCents(value) * 100);
}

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
bool readAmount(NumericEdit *box, double &amount)
{
    if (!box->hasNumber()) {
        box->setValue(0);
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

    const double due = AmountDue();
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
        if (cents(CardBalance) < cents(t.cardMoney)) {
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
        const qint64 paid = cents(t.cashMoney) + cents(t.cardMoney) + cents(t.voucherMoney) + cents(t.creditMoney);
        const qint64 dueCents = cents(due);
        if (DMod->SysOptions.SysOpt_CanYSLimit) {
            // Rounding off: a shortfall up to the allowance (whole yuan); overpayment passes.
            if (dueCents - paid > qint64(DMod->SysOptions.SysOpt_YSMoneyLimit) * 100) {
                refuse(this, QStringLiteral("实收与应收差额超过抹零范围!!!"));
                return;
            }
        } else if (paid != dueCents) {
            refuse(this, QStringLiteral("实收金额与应收金额不符!!!"));
            return;
        }
        if (paid - dueCents > 100 && !confirmed(this, QStringLiteral("实收金额大于应收金额，是否【确认】落单？")))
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
    proc.setParam(QStringLiteral("@SMoney"), BillTotal());
    proc.setParam(QStringLiteral("@UserID"), DMod->UserID);
    proc.setParam(QStringLiteral("@UserName"), DMod->UserName);
    proc.setParam(QStringLiteral("@Cash"), t.cash);
    proc.setParam(QStringLiteral("@CashMoney"), t.cashMoney);
    proc.setParam(QStringLiteral("@Card"), t.card);
    proc.setParam(QStringLiteral("@CardID"), Edit3->text());
    proc.setParam(QStringLiteral("@CardMoney"), t.cardMoney);
    proc.setParam(QStringLiteral("@Free"), t.free);
    proc.setParam(QStringLiteral("@DKQ"), t.voucher);
    proc.setParam(QStringLiteral("@DKQMoney"), t.voucherMoney);
    proc.setParam(QStringLiteral("@BankCard"), t.credit);
    proc.setParam(QStringLiteral("@BankMoney"), t.creditMoney);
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
