#include "ProcedureParams.h"
#include "db/Connection.h"

namespace patronvault::proc {

namespace {

enum Result : int {
    Issued = 0,
    CardExists = -1,    // the number is taken
    ClassMissing = -2,  // no class of @ClassCode
    NumberInvalid = -3, // not 6 characters
    AmountInvalid = -4, // @FactMoney or @DayLimit negative or unreadable
};

// The member columns a new card's member row gets, each from the parameter "@" + column.
const QStringList &memberColumns()
{
    static const QStringList columns = {"姓名", "性别", "称谓", "出生日期", "证件号码", "城市", "手机", "家庭电话",
                                        "家庭传真", "家庭地址", "工作单位", "职务", "单位地址", "单位电话", "单位传真", "备注"};
    return columns;
}

} // namespace

// Issues a member card: inserts its T_会员卡信息 row (state normal, 1 point,
// nothing consumed, fee waivers off) and its member row in one go. Class name,
// face value, discount flag and rate come from the class; the face value,
// kept in the card row's 面值金额, is the opening balance. Issuing is no
// recharge and writes no recharge row: the balance is always the face value
// plus the recharges less the card payments.
db::ProcedureDef usp_MC_NewCard()
{
    const QString cardNo = QStringLiteral("@MemberCardNo");
    const QString classCode = QStringLiteral("@ClassCode");
    const QString factMoney = QStringLiteral("@FactMoney");
    const QString issueDate = QStringLiteral("@IssueDate");
    const QString endDate = QStringLiteral("@EndDate");
    const QString checker = QStringLiteral("@CheckerName");
    const QString checkDate = QStringLiteral("@CheckDate");
    const QString stateDesc = QStringLiteral("@StateDesc");
    const QString dayLimit = QStringLiteral("@DayLimit");
    const QString userName = QStringLiteral("@UserName");
    const QString userId = QStringLiteral("@UserID");
    QStringList parameters = {cardNo, classCode, factMoney, issueDate, endDate, checker, checkDate, stateDesc, dayLimit};
    for (const QString &column : memberColumns())
        parameters << "@" + column;
    parameters << userName << userId;

    auto fn = [=](db::ProcCall &call) {
        db::Connection &conn = call.connection();
        const QString number = call.text(cardNo).trimmed();
        if (number.size() != 6)
            return int(NumberInvalid);
        const std::optional<Money> paid = moneyParam(call, factMoney);
        const std::optional<Money> limit = moneyParam(call, dayLimit);
        if ((paid && paid->isNegative()) || (limit && limit->isNegative()))
            return int(AmountInvalid);
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_会员卡信息 WHERE 会员卡编号 = ?"), {number}).toLongLong() > 0)
            return int(CardExists);
        const QVariantList cls = conn.firstRow(QStringLiteral("SELECT 类别名称, 面值金额, 启用允许打折, 折扣率 "
                                                              "FROM T_会员卡分类 WHERE 类别代码 = ?"),
                                               {call.text(classCode)});
        if (cls.isEmpty())
            return int(ClassMissing);
        const QVariant className = cls.at(0);
        const Money face = moneyColumn(cls.at(1));
        const QVariant allowDiscount = cls.at(2).toInt() == 1 ? 1 : 0;
        const QVariant rate = cls.at(3);

        conn.execute(QStringLiteral("INSERT INTO T_会员卡信息 (会员卡编号, 类别代码, 类别名称, 密码, 面值金额, 实收金额, "
                                    "发卡日期, 截止日期, 累计消费金额, 余额, 核对人姓名, 核对日期, 启用免房台费, 启用免节目费, "
                                    "启用免服务费, 启用免最低消费, 启用允许打折, 最大透支金额, 折扣率, 状态代码, 状态描述, "
                                    "制卡次数, 积分, 当日消费限制) VALUES (?, ?, ?, '', ?, ?, ?, ?, 0, ?, ?, ?, 0, 0, 0, 0, "
                                    "?, 0, ?, 0, ?, 0, 1, ?)"),
                     {number, call.text(classCode), className, face.stored(), paid.value_or(Money()).stored(),
                      call.in(issueDate), call.in(endDate), face.stored(), call.in(checker), call.in(checkDate),
                      allowDiscount, rate, call.in(stateDesc), limit.value_or(Money()).stored()});
        QStringList marks{"?"};
        QVariantList values{number};
        for (const QString &column : memberColumns()) {
            marks << "?";
            values << call.in("@" + column);
        }
        conn.execute(QStringLiteral("INSERT INTO T_会员档案 (会员卡编号, %1) VALUES (%2)")
                         .arg(memberColumns().join(", "), marks.join(", ")),
                     values);
        return int(Issued);
    };
    return {fn, parameters};
}

} // namespace patronvault::proc
