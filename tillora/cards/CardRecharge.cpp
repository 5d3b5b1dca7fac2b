/*
 * Takes a card recharge from the card number to the printed receipt. RechargeCard looks the card
 * up, turns away kinds that cannot be recharged, asks for the credited and paid amounts until they
 * pass the checks or the user cancels, and then books them through MCPlusMoney. The booking can
 * still refuse, because the card was read before the dialog opened. refusalText words the refusals
 * of both stages, and PrintRechargeReceipt reads the booked recharge back from the database.
 */
#include "CardRecharge.h"
#include "CardAccountRules.h"
#include "../sales/MemberCardKinds.h"
#include "Captions.h"
#include "ReceiptPrinting.h"
#include "TDMod.h"
#include "TfrmInput.h"
#include "TfrmQRAccountUnit.h"
#include "print/PrintError.h"
#include "ui/Dialogs.h"
#include "ui/SelectAllOnFocus.h"
#include <QComboBox>
#include <QLabel>

namespace tillora {

namespace {

const QString kCaptionCards = QStringLiteral("VQ会员管理");

// Why the procedure refused, for a refusal the dialog's checks could not foresee
// (another workstation changed the card or the packages meanwhile).
QString refusalText(RechargeResult result)
{
    switch (result) {
    case RechargeResult::CardUnusable: return QStringLiteral("当前会员卡不存，或会员卡状态非正常使用。请核对。");
    case RechargeResult::NotRechargeable: return QStringLiteral("折扣或积分卡不能进行充值操作!!!");
    case RechargeResult::AmountInvalid:
        return QStringLiteral("充值金额或实收金额中，存在非数字的字符。\n\n请输入正确的充值金额或实收金额。");
    case RechargeResult::PaidAboveCredited: return QStringLiteral("实收金额不能大于充值金额");
    case RechargeResult::NoSuchPackage: return QStringLiteral("所选计次充值套餐已不存在，请重新充值。");
    case RechargeResult::ClassMissing: return QStringLiteral("会员卡类别不存在，不能进行充值操作。");
    // Not a refusal; it leaves the switch and would get the general text, as would a value outside
    // the enum.
    case RechargeResult::Credited: break;
    }
    return QStringLiteral("充值失败。");
}

// Sets the dialog up for the card's kind: packages for a count card, free amounts otherwise.
void setUpDialog(TfrmInput &input, const QString &cardNo, const RechargeTarget &target)
{
    input.setWindowTitle(QStringLiteral("会员卡充值 (卡号：+") + cardNo + QStringLiteral(")"));
    input.SetupTwoLists({}, {});
    input.Label2->show();
    if (memberCardKindOf(target.kind) == TMemberCardKind::Count) {
        QStringList counts, amounts;
        // One loop fills both lists, so the same index in each means the same package. Keep the
        // order identical, or a count would be shown with another package's amount.
        for (const CountCardPackage &p : target.packages) {
            counts << QString::number(p.count);
            amounts << p.amount.toString();
        }
        input.Label->setText(QStringLiteral("请选择充值次数："));
        input.Label2->setText(QStringLiteral("充值实收金额："));
        input.Edit->setEditable(false);
        input.Edit->addItems(counts);
        input.Edit2->addItems(amounts);
        input.Edit2->setEnabled(false);
        // Without packages nothing is selected, both texts are empty and accepting the dialog ends
        // in the AmountInvalid message.
        input.Edit->setCurrentIndex(counts.isEmpty() ? -1 : 0);
        input.Edit2->setCurrentIndex(amounts.isEmpty() ? -1 : 0);
        return;
    }
    input.Label->setText(QStringLiteral("请输入充值金额："));
    input.Label2->setText(QStringLiteral("请输入实收金额："));
    input.Edit->setEditText(QStringLiteral("1"));
    input.Edit2->setEditable(true);
    // The paid amount starts empty and an empty text is no valid amount, so the user has to enter
    // it, even if it is 0.
    input.Edit2->setEditText(QString());
    ui::selectAllOnFocus(input.Edit2);
}

} // namespace

// True means the recharge was booked, whether or not a receipt came out. False means it was
// cancelled or refused.
bool RechargeCard(TDMod &dm, QWidget *owner, const QString &cardNo)
{
    const std::optional<RechargeTarget> target = dm.RechargeTargetOf(cardNo);
    if (!target) {
        ui::messageBox(owner, kCaptionCards, refusalText(RechargeResult::CardUnusable), ui::Icon::Warning);
        return false;
    }
    if (isDiscountOrPointsCard(target->kind)) {
        ui::messageBox(owner, kCaptionKestrun, refusalText(RechargeResult::NotRechargeable), ui::Icon::None);
        return false;
    }
    if (target->kind.isEmpty()) {
        ui::messageBox(owner, kCaptionKestrun, refusalText(RechargeResult::ClassMissing), ui::Icon::Error);
        return false;
    }

    TfrmInput input(owner);
    setUpDialog(input, cardNo, *target);
    // A refused entry leaves the dialog open with what was typed, to be corrected.
    std::optional<money::Money> credited, paid;
    for (;;) {
        if (input.exec() != QDialog::Accepted)
            return false;
        // For a count card this is the number of uses, not money: a package of 10 uses for 200
        // gives credited 10 and paid 200. Both go through the same parser, so fractions are
        // refused.
        credited = WholeAmountOf(input.Edit->currentText());
        paid = WholeAmountOf(input.Edit2->currentText());
        if (!credited || !paid) {
            ui::messageBox(&input, kCaptionCards, refusalText(RechargeResult::AmountInvalid), ui::Icon::Error);
            continue;
        }
        // Only the credited side must be above zero; a paid amount of 0 is accepted.
        if (credited->isZero()) {
            const bool uses = memberCardKindOf(target->kind) == TMemberCardKind::Count;
            ui::messageBox(&input, kCaptionCards,
                           uses ? QStringLiteral("充值次数必须大于0，请选择正确的充值次数。")
                                : QStringLiteral("充值金额必须大于0，请输入正确的充值金额。"),
                           ui::Icon::Error);
            continue;
        }
        // Has no effect on count cards, where paid 200 against 10 uses is normal.
        if (PaidAboveCredited(target->kind, *credited, *paid)) {
            ui::messageBox(&input, kCaptionKestrun, refusalText(RechargeResult::PaidAboveCredited), ui::Icon::None);
            continue;
        }
        break;
    }
    // The values behind the optionals are certain here, since the loop is left by break only after
    // both were parsed.
    const RechargeResult result = dm.MCPlusMoney(cardNo, *credited, *paid);
    if (result != RechargeResult::Credited) {
        ui::messageBox(owner, kCaptionKestrun, refusalText(result), ui::Icon::Error);
        return false;
    }
    if (dm.SysOptions().SysOpt_CanPrintMCPlusAcc) {
        // The money is already booked at this point. A print error is caught and shown as a
        // warning, because passing it on would make a completed recharge look failed and invite a
        // second one.
        try {
            PrintRechargeReceipt(dm, owner, cardNo);
        } catch (const print::PrintError &e) {
            ui::messageBox(owner, kCaptionKestrun,
                           QStringLiteral("充值已成功，但充值小票打印失败：") + e.message(),
                           ui::Icon::Warning);
        }
    }
    return true;
}

void PrintRechargeReceipt(TDMod &dm, QObject *owner, const QString &cardNo)
{
    const std::optional<RechargeReceiptData> recharge = dm.LastRecharge(cardNo);
    // If no recharge is found the receipt is still printed, with empty values behind its captions.
    const RechargeReceiptData data = recharge.value_or(RechargeReceiptData{});
    // The lambda captures local variables by reference, so it must be called before PrintReceipt
    // returns.
    PrintReceipt(dm, owner, ReceiptKind::CardRecharge, [&](TfrmQRAccountUnit &form) {
        // The labels already hold their captions; the value is added behind the caption, not put
        // in its place.
        const auto append = [](print::TextObject *label, const QString &text) { label->setText(label->text() + text); };
        append(form.QRLabel57, dm.UserID());
        append(form.QRLabel55, data.date);
        append(form.QRLabel68, cardNo);
        append(form.QRLabel18, data.memberName);
        append(form.QRLabel66, data.before + QStringLiteral("元"));
        append(form.QRLabel75, data.after + QStringLiteral("元"));
        append(form.QRLabel73, data.paid + QStringLiteral("元"));
        append(form.QRLabel76, data.points);
        // Second addition to QRLabel68: the kind in brackets must follow the card number appended
        // above.
        append(form.QRLabel68, QStringLiteral("  (") + data.kind + QStringLiteral(")"));
    });
}

} // namespace tillora
