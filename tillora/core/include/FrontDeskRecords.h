#pragma once
#include "money/Money.h"
#include <QString>
#include <QStringList>

namespace tillora {

// The values the data module's operations take and return.

// An operator the log-on dialog lists.
struct OperatorEntry {
    QString code; // 员工代码
    QString name; // 员工姓名
};

// The 15 rights flags of the logged-on operator; all false until log-on.
struct OperatorRights {
    bool CanOrderDish = false;
    bool CanMemberBusiness = false;
    bool CanMCPlusMoney = false;
    bool CanBusinessSum = false;
    bool CanStockIn = false;
    bool CanReturnOut = false;
    bool CanLossOut = false;
    bool CanOpeningCount = false;
    bool CanPeriodCount = false;
    bool CanClosingCount = false;
    bool CanInputCardNo = false;
    bool CanMakeCard = false;
    bool CanEditMemberInfo = false;
    bool CanQuickDeduct = false;
    bool CanSendSms = false;

    // The flags in the order of patronvault::operatorRightsColumns().
    static bool OperatorRights::*const Flags[15];
};

// A statistic class of the item catalogue with its categories, for the category tree.
struct ItemClassNode {
    QString name; // 统计名称
    struct Category {
        QString code; // 菜类代码
        QString name; // 菜类名称
    };
    QList<Category> categories; // by 菜类代码
};

// 金额 and 数量 summed over a bill's lines that are not cancelled.
struct BillSums {
    money::Money amount;
    qint64 count = 0;
};

// What the card lookup of the sales screen found for a card number.
struct MemberCardLookup {
    enum class Status {
        NotFound,     // no such card
        InvalidState, // 状态代码 not 0
        Expired,      // 截止日期 before today
        NoClass,      // its class is missing
        InvalidKind,  // the class has no 会员卡类型
        NoMember,     // no member row for the card
        Found,
    };
    Status status = Status::NotFound;
    money::Money balance; // 余额
    int discountRate = 100;
    QString kind;        // 会员卡类型, trimmed
    QString serviceCode; // 服务代码 of the class
    QString memberName;  // 姓名
    qint64 points = 0;   // 积分
    QString expiryDate;  // 截止日期
};

// The tender flags ("1" used, "0" not) and amounts of one settlement.
struct SettlementTenders {
    QString cash = QStringLiteral("0");
    QString card = QStringLiteral("0");
    QString free = QStringLiteral("0");
    QString voucher = QStringLiteral("0");
    QString credit = QStringLiteral("0");
    money::Money cashMoney;
    money::Money cardMoney;
    money::Money voucherMoney;
    money::Money creditMoney;
};

// The receipt texts of the business parameters (the one row of T_经营参数).
struct ReceiptTexts {
    QString title;    // ">>>" + 主标题 + "<<<"
    QString subtitle; // 副标题
    QString footer;   // 脚注
    bool salesStub = false;    // 启用打印存根联
    bool rechargeStub = false; // 启用打印充值存根联
};

// The card block of a bill receipt.
struct ReceiptCard {
    QString balance; // 余额 as the database writes the value ("500", "61.2")
    QString points;  // 积分
    QString kind;    // 会员卡类型 of its class; empty when the class is missing
};

// The tables a bill's lines are read from.
enum class BillTables { Today, History };

} // namespace tillora
