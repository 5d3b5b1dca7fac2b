/*
 * Decides whether a bill may be settled with the tenders ticked, without storing anything itself.
 * checkSettlement goes from the bill and the card to the single tenders and then to the sum paid,
 * and returns at the first failure; otherwise the result carries the tender flags and amounts and
 * the questions the user has to confirm. settlementResultMessage turns result codes into texts,
 * and the check uses it for its own two sum errors.
 */
#include "SettlementChecks.h"
#include "MemberCardKinds.h"
#include "ProcedureResult.h"
#include "patronvault/SettlementRules.h"

namespace tillora {

using money::Money;

namespace {

using Outcome = SettlementCheck::Outcome;

SettlementCheck refusal(const QString &message, ui::Icon icon = ui::Icon::Error)
{
    SettlementCheck check;
    check.outcome = Outcome::Refused;
    check.message = message;
    check.icon = icon;
    return check;
}

SettlementCheck emptyAmount(Tender tender)
{
    SettlementCheck check;
    check.outcome = Outcome::EmptyAmount;
    check.emptyTender = tender;
    return check;
}

// A count or time card pays for one use of its one service.
std::optional<SettlementCheck> countCardRefusal(const SettlementBill &bill, const SettlementCard &card)
{
    if (!card.valid || !isCountOrTimeCard(card.kind))
        return std::nullopt;
    if (bill.lines.size() >= 2)
        return refusal(QStringLiteral("计次卡或限时卡每次只能点一种服务!!!"));
    // first() needs a line; checkSettlement has already refused an empty bill before it calls
    // this.
    if (bill.lines.first().menuId != card.serviceCode)
        return refusal(QStringLiteral("计次卡或限时卡对应的服务代码:") + card.serviceCode);
    if (bill.lines.first().count != 1)
        return refusal(QStringLiteral("计次卡或限时卡每次只能点一次服务!!!"));
    return std::nullopt;
}

} // namespace

SettlementCheck checkSettlement(const SettlementBill &bill, const SettlementCard &card, const TenderBoxes &boxes,
                                const PaidAllowance &allowance)
{
    if (bill.lines.isEmpty())
        return refusal(QStringLiteral("无菜品项可供落单！"), ui::Icon::Information);
    if (const std::optional<SettlementCheck> refused = countCardRefusal(bill, card))
        return *refused;

    SettlementCheck check;
    SettlementTenders &t = check.tenders;
    const QString one = QStringLiteral("1");
    // flag and amount refer into check.tenders, so the loop below fills the result directly.
    struct Other {
        const TenderBox &box;
        Tender tender;
        QString &flag;
        Money &amount;
    };
    for (const Other &o : {Other{boxes.cash, Tender::Cash, t.cash, t.cashMoney},
                           Other{boxes.voucher, Tender::Voucher, t.voucher, t.voucherMoney},
                           Other{boxes.credit, Tender::Credit, t.credit, t.creditMoney}}) {
        if (!o.box.ticked)
            continue;
        o.flag = one;
        // Ticked without an amount is a different case from an amount of 0, which passes here. The
        // first such box in the order cash, voucher, credit card is reported.
        if (!o.box.amount)
            return emptyAmount(o.tender);
        o.amount = *o.box.amount;
    }
    // A ticked card box without a valid card is ignored.
    const bool cardUsed = boxes.card.ticked && card.valid;
    if (cardUsed) {
        t.card = one;
        if (!boxes.card.amount)
            return emptyAmount(Tender::Card);
        t.cardMoney = *boxes.card.amount;
        // A balance equal to the amount is enough: 50 on the card pays 50.
        if (card.balance < t.cardMoney)
            return refusal(QStringLiteral("会员卡余额不足!!!"));
    }
    if (boxes.freeBill)
        t.free = one;

    const bool otherTender = t.cash == one || t.voucher == one || t.credit == one;
    // An ignored card box leaves t.card unset, so a bill with nothing else ticked is refused here.
    if (!otherTender && t.card != one && t.free != one)
        return refusal(QStringLiteral("请选择一种付款方式再落单!!!"));
    if (cardUsed && isDiscountOrPointsCard(card.kind) && !otherTender)
        return refusal(QStringLiteral("会员卡为折扣卡、积分卡时，必须选择现金或抵扣券、信用卡付款方式!!!"));
    // A free bill has no sum to compare, and a count or time card pays with a use instead of
    // money.
    if (t.free != one && !(cardUsed && isCountOrTimeCard(card.kind))) {
        // Amounts of unticked tenders are still at their initial value and add nothing: cash 60
        // and card 40 make 100 paid against 100 due.
        const Money paid = t.cashMoney + t.cardMoney + t.voucherMoney + t.creditMoney;
        // Rounding off: with the allowance a shortfall up to it (whole yuan) and any overpayment pass.
        switch (patronvault::checkPaid(bill.due, paid, allowance.on, allowance.units)) {
        case patronvault::PaidCheck::BeyondAllowance: return refusal(settlementResultMessage(-9));
        case patronvault::PaidCheck::Mismatch: return refusal(settlementResultMessage(-10));
        case patronvault::PaidCheck::Accepted: break;
        }
        if (patronvault::overpaidBeyondOne(bill.due, paid))
            check.questions << SettlementQuestion{QStringLiteral("实收金额大于应收金额，是否【确认】落单？"), true};
    }
    // This question comes last, after the overpayment one when both apply.
    check.questions << SettlementQuestion{QStringLiteral("是否【确认】落单？")};
    return check;
}

QString settlementResultMessage(int code, const QString &reason)
{
    switch (code) {
    case -1: return QStringLiteral("会员卡不存在或状态无效!!!");
    case -2: return QStringLiteral("会员卡余额不足!!!");
    case -3:
    case -4: return QStringLiteral("库存不足");
    case -9: return QStringLiteral("实收与应收差额超过抹零范围!!!");
    case -10: return QStringLiteral("实收金额与应收金额不符!!!");
    default:
        return refusalReasonText(reason, code);
    }
}

} // namespace tillora
