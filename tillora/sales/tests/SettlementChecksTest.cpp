/*
 * Runs checkSettlement over a table of bills, cards, tender boxes and allowances, and compares
 * what it returns. The function gets all its input as arguments, so no screen or database is
 * needed. An outcome is a refusal with message and icon, a ticked box that lacks its amount, or a
 * list of questions together with the tenders to book. Small builders supply a default bill of 150
 * and sample cards, so a row spells out little more than what makes it special.
 */
#include "SettlementChecks.h"
#include <gtest/gtest.h>

namespace tillora {

using money::Money;
using Outcome = SettlementCheck::Outcome;

namespace {

Money yuan(double units)
{
    return Money::fromDouble(units);
}

TenderBox ticked(double amount)
{
    return {true, yuan(amount)};
}

// A ticked box without a number differs from one holding zero: this gives EmptyAmount, while
// ticked(0) is accepted when a count card pays for its service.
const TenderBox kTickedWithoutNumber{true, std::nullopt};

// A bill of one line of 0501 (count 1) due 150, unless a case says otherwise.
SettlementBill billOf(QList<SettlementLine> lines = {{"0501", 1}}, double due = 150)
{
    return {lines, yuan(due)};
}

const SettlementCard kNoCard{};
const SettlementCard kCountCard{true, "计次卡", "0501", yuan(0)};
// The last field is the balance. With 100 on the card, a card tender of 120 is refused and one of
// 100 passes.
const SettlementCard kStoredValueCard{true, "储值卡", "", yuan(100)};
// Its balance of 200 would cover the bill of 150, so the refusal of this card on its own comes
// from its kind and not from lack of money.
const SettlementCard kDiscountCard{true, "折扣卡", "", yuan(200)};

} // namespace

// The cases follow the order of the checks, from the lines through the card rules and the amounts
// to the questions. When a new row breaks more than one rule, it must expect the outcome of the
// rule that is checked first.
TEST(SettlementChecks, FirstRefusalOrTheQuestionsInTheScreensOrder)
{
    // Only the fields that belong to the expected outcome are compared. The others are left as {}
    // and have no effect.
    struct Case {
        const char *name;
        SettlementBill bill;
        SettlementCard card;
        TenderBoxes boxes;
        PaidAllowance allowance;
        Outcome outcome;
        QString message;   // Refused
        ui::Icon icon;     // Refused
        Tender emptyTender; // EmptyAmount
        QStringList questions; // Ask
        QString flags;     // Ask: cash card free voucher credit
        double paid;       // Ask: the tender amounts added up
    };
    const QString confirm = "是否【确认】落单？";
    const QString overpaid = "实收金额大于应收金额，是否【确认】落单？";
    // Boxes are listed as cash, card, voucher, credit and then the free switch, whereas the flags
    // string runs cash, card, free, voucher, credit. Cash 100 with voucher 51.5 therefore expects
    // "10010". The allowance limit is inclusive: with 5 allowed on 150, paying 145 is accepted and
    // 144 is refused. Paying 151.5 is 1.5 too much and brings the extra question.
    const Case cases[] = {
        {"no lines", billOf({}), kNoCard, {ticked(150), {}, {}, {}, false}, {}, Outcome::Refused,
         "无菜品项可供落单！", ui::Icon::Information, {}, {}, {}, 0},
        {"count card, two lines", billOf({{"0501", 1}, {"0101", 1}}), kCountCard, {{}, ticked(0), {}, {}, false}, {},
         Outcome::Refused, "计次卡或限时卡每次只能点一种服务!!!", ui::Icon::Error, {}, {}, {}, 0},
        {"count card, another service", billOf({{"0502", 1}}), kCountCard, {{}, ticked(0), {}, {}, false}, {},
         Outcome::Refused, "计次卡或限时卡对应的服务代码:0501", ui::Icon::Error, {}, {}, {}, 0},
        {"count card, two uses", billOf({{"0501", 2}}), kCountCard, {{}, ticked(0), {}, {}, false}, {},
         Outcome::Refused, "计次卡或限时卡每次只能点一次服务!!!", ui::Icon::Error, {}, {}, {}, 0},
        {"cash box without a number", billOf(), kNoCard, {kTickedWithoutNumber, {}, ticked(150), {}, false}, {},
         Outcome::EmptyAmount, {}, {}, Tender::Cash, {}, {}, 0},
        {"credit box without a number", billOf(), kNoCard, {ticked(100), {}, {}, kTickedWithoutNumber, false}, {},
         Outcome::EmptyAmount, {}, {}, Tender::Credit, {}, {}, 0},
        {"card box without a number", billOf(), kStoredValueCard, {ticked(50), kTickedWithoutNumber, {}, {}, false},
         {}, Outcome::EmptyAmount, {}, {}, Tender::Card, {}, {}, 0},
        {"card balance short", billOf(), kStoredValueCard, {ticked(30), ticked(120), {}, {}, false}, {},
         Outcome::Refused, "会员卡余额不足!!!", ui::Icon::Error, {}, {}, {}, 0},
        {"card box ticked without a valid card", billOf(), kNoCard, {{}, ticked(150), {}, {}, false}, {},
         Outcome::Refused, "请选择一种付款方式再落单!!!", ui::Icon::Error, {}, {}, {}, 0},
        {"no tender", billOf(), kNoCard, {}, {}, Outcome::Refused, "请选择一种付款方式再落单!!!", ui::Icon::Error,
         {}, {}, {}, 0},
        {"discount card alone", billOf(), kDiscountCard, {{}, ticked(150), {}, {}, false}, {}, Outcome::Refused,
         "会员卡为折扣卡、积分卡时，必须选择现金或抵扣券、信用卡付款方式!!!", ui::Icon::Error, {}, {}, {}, 0},
        {"short without the allowance", billOf(), kNoCard, {ticked(149.99), {}, {}, {}, false}, {}, Outcome::Refused,
         "实收金额与应收金额不符!!!", ui::Icon::Error, {}, {}, {}, 0},
        {"short beyond the allowance", billOf(), kNoCard, {ticked(144), {}, {}, {}, false}, {true, 5},
         Outcome::Refused, "实收与应收差额超过抹零范围!!!", ui::Icon::Error, {}, {}, {}, 0},
        {"short within the allowance", billOf(), kNoCard, {ticked(145), {}, {}, {}, false}, {true, 5}, Outcome::Ask,
         {}, {}, {}, {confirm}, "10000", 145},
        {"overpaid by more than 1", billOf(), kNoCard, {ticked(100), {}, ticked(51.5), {}, false}, {true, 5},
         Outcome::Ask, {}, {}, {}, {overpaid, confirm}, "10010", 151.5},
        {"exact, cash and card", billOf(), kStoredValueCard, {ticked(50), ticked(100), {}, {}, false}, {},
         Outcome::Ask, {}, {}, {}, {confirm}, "11000", 150},
        {"free bill", billOf(), kNoCard, {{}, {}, {}, {}, true}, {}, Outcome::Ask, {}, {}, {}, {confirm}, "00100", 0},
        {"count card pays its service", billOf(), kCountCard, {{}, ticked(0), {}, {}, false}, {}, Outcome::Ask, {},
         {}, {}, {confirm}, "01000", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SettlementCheck check = checkSettlement(c.bill, c.card, c.boxes, c.allowance);
        // A wrong outcome ends the whole test, since the fields read below would mean nothing.
        // Cases after it do not run.
        ASSERT_EQ(check.outcome, c.outcome);
        switch (c.outcome) {
        case Outcome::Refused:
            EXPECT_EQ(check.message, c.message);
            EXPECT_EQ(check.icon, c.icon);
            break;
        case Outcome::EmptyAmount:
            EXPECT_EQ(check.emptyTender, c.emptyTender);
            break;
        case Outcome::Ask: {
            QStringList texts;
            for (const SettlementQuestion &q : check.questions) {
                texts << q.text;
                EXPECT_EQ(q.defaultNo, q.text == overpaid) << q.text.toStdString(); // Yes would take too much
            }
            // Lists are compared in order, so the overpayment question has to come before the
            // general confirmation.
            EXPECT_EQ(texts, c.questions);
            const SettlementTenders &t = check.tenders;
            // The flags are "0" or "1" strings joined into one, which shows at a glance which
            // tenders are booked.
            EXPECT_EQ(t.cash + t.card + t.free + t.voucher + t.credit, c.flags);
            // Checks only the total, such as 50 in cash plus 100 by card against 150. How it is
            // split between the tenders is not compared. A free bill adds no amount of its own.
            EXPECT_EQ(t.cashMoney + t.cardMoney + t.voucherMoney + t.creditMoney, yuan(c.paid));
            break;
        }
        }
    }
}

} // namespace tillora
