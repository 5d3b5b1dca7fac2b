#pragma once
#include "MemberCardTypes.h"
#include "money/Money.h"
#include <QList>
#include <QString>
#include <optional>

namespace tillora {

// The values the data module's member card operations (card list, quick
// deduction, text messages) take and return.

// A card class as the class tree and the class list show it.
struct CardClassEntry {
    QString code; // 类别代码
    QString name; // 类别名称
};

// One card class's privileges, as the card list's class panel shows them.
struct TMemberCardTypeLevelInfo {
    QString code;              // 类别代码
    QString name;              // 类别名称
    bool freeRoomFee = false;  // 启用免房台费
    bool freeShowFee = false;  // 启用免节目费
    bool freeServiceFee = false; // 启用免服务费
    bool freeMinimumCharge = false; // 启用免最低消费
    bool allowDiscount = false; // 启用允许打折
    int discountRate = 100;     // 折扣率
    money::Money overdraftLimit; // 最大透支金额
    money::Money faceValue;      // 面值金额
    QString kind;                // 会员卡类型
};

// The attribute search of the card list. Texts are trimmed; an empty text or
// a range with a bound left out adds no condition. Ranges exclude both bounds.
struct MemberCardSearch {
    QString name;     // 姓名 contains it
    QString sex;      // 性别 equals it
    std::optional<qint64> pointsAbove, pointsBelow;         // 积分
    std::optional<money::Money> consumedAbove, consumedBelow; // 累计消费金额
    QString issuedAfter, issuedBefore;   // 发卡日期, 'yyyy-MM-dd'
    QString auditedAfter, auditedBefore; // 核对日期, 'yyyy-MM-dd'
    QString birthdayEndsWith; // 出生日期 ends with it
    QString auditorName;      // 核对人姓名 equals it
};

// The condition of the card list: every card, the class and state filter, the
// number search or the attribute search. Typed texts are matched as they are
// ('%', '_', '\' and quotes included).
struct MemberCardFilter {
    enum class Kind { All, ClassAndState, Number, Attributes };
    Kind kind = Kind::All;
    QString classCode;  // ClassAndState: empty = every class
    QList<TMemberCardState> states; // ClassAndState: empty = every state
    QString number;     // Number: 会员卡编号 contains it
    MemberCardSearch search; // Attributes
};

// What usp_Tillora_Comsume answered.
struct QuickDeductionResult {
    int result = 0;    // 0 charged; -1 card unusable, -2 balance low, -3 previous day open, others
    QString accountNo; // the bill booked, empty unless charged
    QString reason;    // why it was refused (@ErrStr)
};

} // namespace tillora
