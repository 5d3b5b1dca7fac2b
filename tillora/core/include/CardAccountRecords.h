#pragma once
#include "money/Money.h"
#include <QList>
#include <QString>

namespace tillora {

// The values the data module's member card operations take and return.

// A count-card package: 次数 uses for 金额.
struct CountCardPackage {
    qint64 count = 0;
    money::Money amount;
};

// A card in normal state that a recharge may credit, with its class.
struct RechargeTarget {
    QString classCode;                // 类别代码
    QString kind;                     // 会员卡类型 of the class, trimmed; empty when the class is missing
    QList<CountCardPackage> packages; // of the class, in database order (count cards)
};

// Results of usp_MC_PlusMoney.
enum class RechargeResult {
    Credited = 0,
    CardUnusable = -1,
    NotRechargeable = -2,
    AmountInvalid = -3,
    PaidAboveCredited = -4,
    NoSuchPackage = -5,
    ClassMissing = -6,
};

// What the recharge receipt prints of a card's newest recharge.
struct RechargeReceiptData {
    QString date;       // 日期 of the recharge
    QString memberName; // 姓名 of the member row
    QString before;     // 存前金额, as the database writes the value
    QString after;      // 存后金额
    QString paid;       // 实收金额
    QString points;     // 积分 of the card now
    QString kind;       // 会员卡类型 of the card's class
};

// A card class row as the card detail form uses it.
struct CardClassDetails {
    QString code;        // 类别代码
    QString name;        // 类别名称
    QString kind;        // 会员卡类型
    int validDays = 0;   // 有效天数
    bool allowDiscount = false;
    int discountRate = 100;
    QString serviceCode; // 服务代码
    QString serviceName; // 菜品名称 of that item, empty without one
    money::Money faceValue;
};

// The member row (T_会员档案) by column name; missing columns are empty.
struct MemberDetails {
    static const QStringList &columns(); // the 21 data columns, in form order
    QStringList values;                  // parallel to columns()
    QString value(const QString &column) const;
    void setValue(const QString &column, const QString &text);
    bool operator==(const MemberDetails &) const = default;
};

// The card row (T_会员卡信息) as the detail form shows it.
struct CardDetails {
    QString cardNo, classCode, className, issueDate, endDate, checker, checkDate, stateDescription;
    money::Money faceValue, paid, consumed, balance, dayLimit;
    bool allowDiscount = false;
    int discountRate = 100;
    int madeCount = 0; // 制卡次数
    qint64 points = 0;
};

// What an operator may change of an existing card (the rest changes only through procedures).
struct CardEdits {
    QString endDate, checker, checkDate, stateDescription;
    money::Money paid;
    static CardEdits of(const CardDetails &card);
    bool operator==(const CardEdits &) const = default;
};

// A card and its member as the detail form read them, and as it saves them.
struct CardDetailsEdit {
    CardEdits card;
    MemberDetails member;
    bool operator==(const CardDetailsEdit &) const = default;
};

// A new card as the detail form issues it.
struct NewCard {
    QString cardNo, classCode, issueDate, endDate, checker, checkDate, stateDescription;
    money::Money paid, dayLimit;
    MemberDetails member;
};

// Results of usp_MC_NewCard.
enum class IssueResult { Issued = 0, CardExists = -1, ClassMissing = -2, NumberInvalid = -3, AmountInvalid = -4 };

// Results of usp_MC_ExchangePoints.
enum class PointsResult { Exchanged = 0, AbovePoints = -1, PointsInvalid = -2, NoSuchCard = -3 };

} // namespace tillora
