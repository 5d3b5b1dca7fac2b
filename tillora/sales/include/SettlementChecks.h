#pragma once
#include "FrontDeskRecords.h"
#include "money/Money.h"
#include "ui/Dialogs.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace tillora {

// The sales screen's checks before it settles a bill (" 落单 "), in their
// fixed order, as a plain function of the bill, the card and the tender boxes.
// usp_CommitOrderDish checks the money again as the database's own guard.

struct SettlementLine {
    QString menuId; // 菜品代码
    int count = 0;  // 数量
};

struct SettlementBill {
    QList<SettlementLine> lines; // in line order
    money::Money due;            // the amount due after the card discount
};

// The card in the card box.
struct SettlementCard {
    bool valid = false;  // passed the card lookup
    QString kind;        // 会员卡类型
    QString serviceCode; // 服务代码 (count and time cards)
    money::Money balance;
};

// A tender tick box with its amount box; amount is empty when the box holds no number.
struct TenderBox {
    bool ticked = false;
    std::optional<money::Money> amount;
};

struct TenderBoxes {
    TenderBox cash;
    TenderBox card;
    TenderBox voucher;
    TenderBox credit;
    bool freeBill = false;
};

// The rounding-off allowance of the business options.
struct PaidAllowance {
    bool on = false;
    qint64 units = 0;
};

enum class Tender { Cash, Card, Voucher, Credit };

// A Yes/No question before the settlement; one whose Yes takes more money
// than is due has No as its default answer.
struct SettlementQuestion {
    QString text;
    bool defaultNo = false;
};

struct SettlementCheck {
    enum class Outcome {
        Refused,     // show message with icon (caption "Kestrun科技") and stop
        EmptyAmount, // the ticked tender's box holds no number: it is set to 0, no message
        Ask,         // ask the questions (Yes/No) in order; Yes to all settles with tenders
    };
    Outcome outcome = Outcome::Ask;
    QString message;
    ui::Icon icon = ui::Icon::Error;
    Tender emptyTender = Tender::Cash;
    QList<SettlementQuestion> questions;
    SettlementTenders tenders;
};

SettlementCheck checkSettlement(const SettlementBill &bill, const SettlementCard &card, const TenderBoxes &boxes,
                                const PaidAllowance &allowance);

// The message for a result of usp_CommitOrderDish other than 0 (and for the
// screen's own -9 and -10); for a result the screen has no words of its own,
// the procedure's reason (@ErrStr), or the result code when it gave none.
QString settlementResultMessage(int code, const QString &reason = {});

} // namespace tillora
