// The data module's member card account operations: classes and packages,
// recharge, card issue and details, points. Balances and points change only
// through the procedures called here.
#include "TDMod.h"
#include "db/RetriedTransaction.h"
#include <stdexcept>

namespace tillora {

namespace {

// One text with three uses: the select list of MemberOf, the insert list of SaveCardDetails and,
// split, the names in MemberDetails::columns(). The separator has to stay a comma and one space,
// or the split yields wrong names. Order matters too: IssueCard sends the first 16 names, 姓名 to
// 备注, as procedure parameters, so a new column placed among them changes that call.
const QString kMemberColumnList = QStringLiteral(
    "姓名, 性别, 称谓, 出生日期, 证件号码, 城市, 手机, 家庭电话, 家庭传真, 家庭地址, 工作单位, 职务, 单位地址, 单位电话, "
    "单位传真, 备注, 身高, 入会三围, 当前三围, 入会肤色, 当前肤色");

// The member columns the insert of a new card stores: the first 16.
constexpr int kNewMemberColumns = 16;

} // namespace

// Position i here names the text at position i of values, so the order of this list is the layout
// of a MemberDetails.
const QStringList &MemberDetails::columns()
{
    static const QStringList list = kMemberColumnList.split(QStringLiteral(", "));
    return list;
}

// Tolerates gaps: an unknown column, or one beyond the end of a short values list, reads as empty
// text. setValue is stricter and throws for an unknown column.
QString MemberDetails::value(const QString &column) const
{
    const qsizetype i = columns().indexOf(column);
    return i >= 0 && i < values.size() ? values.at(i) : QString();
}

void MemberDetails::setValue(const QString &column, const QString &text)
{
    const qsizetype i = columns().indexOf(column);
    if (i < 0)
        throw std::invalid_argument("no member column " + column.toStdString());
    // A MemberDetails may start with no values, so the list is filled up to the full column count
    // first. Setting 手机 (index 6) on an empty one grows it to 21 entries and then replaces the
    // seventh; without this the index would lie past the end.
    while (values.size() < columns().size())
        values << QString();
    values[i] = text;
}

// --- classes and packages

void TDMod::OpenCardClasses()
{
    ADOTableMemberCardClass.close();
    ADOTableMemberCardClass.open();
    ADOTableMemberCardClass.first();
}

// Returns 0 when the table has no classes, since MAX over no rows is null. Otherwise the code must
// be a whole number once outer spaces are cut: " 012 " gives 12, "A1" throws.
int TDMod::HighestCardClassCode()
{
    const QVariant highest = m_connection.scalar(QStringLiteral("SELECT MAX(类别代码) FROM T_会员卡分类"));
    if (highest.isNull() || !highest.isValid())
        return 0;
    bool ok = false;
    const int code = highest.toString().trimmed().toInt(&ok);
    // Returning 0 here would look the same as an empty table, so an unreadable code is reported as
    // an exception.
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("“%1”不是有效的整数").arg(highest.toString()).toStdString());
    return code;
}

void TDMod::OpenServices()
{
    // A list already open is left as it is, whereas OpenCardClasses closes and reopens its own.
    if (!ADOQueryServices.isOpen())
        ADOQueryServices.open();
}

// Lists the packages whose 服务代码 equals the class code. The update table and key are set because
// this data set is also edited through EditRow and SaveRow; they match its entry in
// EditableTableOf.
void TDMod::OpenServiceCharges(const QString &classCode)
{
    db::Dataset &q = ADOQueryServiceCharge;
    q.setUpdateTable(QStringLiteral("T_服务计次充值库"));
    q.setKeyFields({QStringLiteral("ID")});
    q.setMoneyFields({QStringLiteral("金额")});
    RunSQL(q, QStringLiteral("select * from T_服务计次充值库 where 服务代码 = ? order by ID"), {classCode}, true);
}

void TDMod::CloseServiceCharges()
{
    ADOQueryServiceCharge.close();
}

// The argument is tried both as code and as name. The left join fetches the service's name from
// T_菜品库 and keeps a class that has no matching dish. The query runs in ADOQuery1, so its previous
// rows are replaced.
std::optional<CardClassDetails> TDMod::CardClassOf(const QString &codeOrName)
{
    db::Dataset &q = ADOQuery1;
    if (RunSQL(q,
               QStringLiteral("select k.*, m.菜品名称 from T_会员卡分类 k left join T_菜品库 m on m.菜品代码 = k.服务代码 "
                              "where k.类别代码 = ? or k.类别名称 = ?"),
               {codeOrName, codeOrName}, true)
        == 0)
        return std::nullopt;
    CardClassDetails c;
    c.code = q.asString(QStringLiteral("类别代码"));
    c.name = q.asString(QStringLiteral("类别名称"));
    c.kind = q.asString(QStringLiteral("会员卡类型")).trimmed();
    c.validDays = q.asInteger(QStringLiteral("有效天数"));
    // A stored 1 switches the discount on; other numbers read as off.
    c.allowDiscount = q.asInteger(QStringLiteral("启用允许打折")) == 1;
    c.discountRate = q.asInteger(QStringLiteral("折扣率"));
    c.serviceCode = q.asString(QStringLiteral("服务代码"));
    c.serviceName = q.asString(QStringLiteral("菜品名称"));
    c.faceValue = q.asMoney(QStringLiteral("面值金额"));
    return c;
}

// --- recharge

std::optional<RechargeTarget> TDMod::RechargeTargetOf(const QString &cardNo)
{
    // An unknown card and a card in a state other than Normal both give nullopt; the caller can't
    // tell them apart from the result.
    db::Dataset &q = ADOQuery;
    if (RunSQL(q, QStringLiteral("select 余额, 类别代码 from T_会员卡信息 where 会员卡编号 = ? and 状态代码 = ?"),
               {cardNo, int(TMemberCardState::Normal)}, true)
        == 0)
        return std::nullopt;
    RechargeTarget target;
    // Copied out before q runs the next query, which replaces the row it came from.
    target.classCode = q.asString(QStringLiteral("类别代码"));
    if (RunSQL(q, QStringLiteral("select 会员卡类型 from T_会员卡分类 where 类别代码 = ?"), {target.classCode}, true) > 0)
        target.kind = q.asString(QStringLiteral("会员卡类型")).trimmed();
    // Count cards are recharged by package, so the offers are read along, in the same ID order as
    // OpenServiceCharges. For other kinds the package list stays empty.
    if (memberCardKindOf(target.kind) == TMemberCardKind::Count) {
        RunSQL(ADOQuery1, QStringLiteral("select 次数, 金额 from T_服务计次充值库 where 服务代码 = ? order by ID"),
               {target.classCode}, true);
        for (ADOQuery1.first(); !ADOQuery1.eof(); ADOQuery1.next())
            target.packages.append({ADOQuery1.fieldByName(QStringLiteral("次数")).toLongLong(),
                                    ADOQuery1.asMoney(QStringLiteral("金额"))});
    }
    return target;
}

RechargeResult TDMod::MCPlusMoney(const QString &cardNo, money::Money credited, money::Money paid)
{
    db::StoredProc proc(&m_connection, QStringLiteral("usp_MC_PlusMoney"));
    proc.setParam(QStringLiteral("@MemberCardNo"), cardNo);
    proc.setParam(QStringLiteral("@PlusMoney"), credited.toVariant());
    proc.setParam(QStringLiteral("@FactMoney"), paid.toVariant());
    proc.setParam(QStringLiteral("@UserName"), m_userName);
    proc.setParam(QStringLiteral("@UserID"), m_userID);
    proc.execProc();
    return static_cast<RechargeResult>(proc.returnValue());
}

// Takes the newest 日期 and, among equal ones, the highest ID: of recharges 7 and 8 with the same
// 日期, 8 is returned. The left joins keep the recharge even if the card, class or member row is
// missing. 积分 comes from the card row, so it is the card's present total, not the total at the
// time of the recharge.
std::optional<RechargeReceiptData> TDMod::LastRecharge(const QString &cardNo)
{
    db::Dataset &q = ADOQuery;
    if (RunSQL(q,
               QStringLiteral("select r.日期, r.存前金额, r.存后金额, r.实收金额, c.积分, k.会员卡类型, m.姓名 "
                              "from T_会员卡充值记录明细 r "
                              "left join T_会员卡信息 c on c.会员卡编号 = r.会员卡编号 "
                              "left join T_会员卡分类 k on k.类别代码 = c.类别代码 "
                              "left join T_会员档案 m on m.会员卡编号 = r.会员卡编号 "
                              "where r.会员卡编号 = ? order by r.日期 desc, r.ID desc limit 1"),
               {cardNo}, true)
        == 0)
        return std::nullopt;
    RechargeReceiptData data;
    data.date = q.asString(QStringLiteral("日期"));
    data.before = q.asMoney(QStringLiteral("存前金额")).toString();
    data.after = q.asMoney(QStringLiteral("存后金额")).toString();
    data.paid = q.asMoney(QStringLiteral("实收金额")).toString();
    data.points = q.asString(QStringLiteral("积分"));
    data.kind = q.asString(QStringLiteral("会员卡类型"));
    data.memberName = q.asString(QStringLiteral("姓名"));
    return data;
}

// --- card details and issue

std::optional<CardDetails> TDMod::CardDetailsOf(const QString &cardNo)
{
    // Finds the card whatever its state, unlike RechargeTargetOf.
    db::Dataset &q = ADOQuery;
    if (RunSQL(q, QStringLiteral("select * from T_会员卡信息 where 会员卡编号 = ?"), {cardNo}, true) == 0)
        return std::nullopt;
    CardDetails c;
    c.cardNo = q.asString(QStringLiteral("会员卡编号"));
    c.classCode = q.asString(QStringLiteral("类别代码"));
    c.className = q.asString(QStringLiteral("类别名称"));
    c.issueDate = q.asString(QStringLiteral("发卡日期"));
    c.endDate = q.asString(QStringLiteral("截止日期"));
    c.checker = q.asString(QStringLiteral("核对人姓名"));
    c.checkDate = q.asString(QStringLiteral("核对日期"));
    c.stateDescription = q.asString(QStringLiteral("状态描述"));
    c.faceValue = q.asMoney(QStringLiteral("面值金额"));
    c.paid = q.asMoney(QStringLiteral("实收金额"));
    c.consumed = q.asMoney(QStringLiteral("累计消费金额"));
    c.balance = q.asMoney(QStringLiteral("余额"));
    c.dayLimit = q.asMoney(QStringLiteral("当日消费限制"));
    c.allowDiscount = q.asInteger(QStringLiteral("启用允许打折")) == 1;
    c.discountRate = q.asInteger(QStringLiteral("折扣率"));
    c.madeCount = q.asInteger(QStringLiteral("制卡次数"));
    c.points = q.fieldByName(QStringLiteral("积分")).toLongLong();
    return c;
}

// Without a row in T_会员档案 the result still has 21 entries, each of them blank, so SaveCardDetails
// can compare two reads of a member who has no row yet.
MemberDetails TDMod::MemberOf(const QString &cardNo)
{
    MemberDetails member;
    db::Dataset &q = ADOQuery;
    const bool found =
        RunSQL(q, QStringLiteral("select %1 from T_会员档案 where 会员卡编号 = ?").arg(kMemberColumnList), {cardNo}, true) > 0;
    for (const QString &column : MemberDetails::columns())
        member.values << (found ? q.asString(column) : QString());
    return member;
}

IssueResult TDMod::IssueCard(const NewCard &card)
{
    db::StoredProc proc(&m_connection, QStringLiteral("usp_MC_NewCard"));
    proc.setParam(QStringLiteral("@MemberCardNo"), card.cardNo);
    proc.setParam(QStringLiteral("@ClassCode"), card.classCode);
    proc.setParam(QStringLiteral("@FactMoney"), card.paid.toVariant());
    proc.setParam(QStringLiteral("@IssueDate"), card.issueDate);
    proc.setParam(QStringLiteral("@EndDate"), card.endDate);
    proc.setParam(QStringLiteral("@CheckerName"), card.checker);
    proc.setParam(QStringLiteral("@CheckDate"), card.checkDate);
    proc.setParam(QStringLiteral("@StateDesc"), card.stateDescription);
    proc.setParam(QStringLiteral("@DayLimit"), card.dayLimit.toVariant());
    // The parameter names are the column names with "@" in front, from @姓名 to @备注. The last five
    // columns, 身高 to 当前肤色, are not sent; SaveCardDetails can store them later. A value the form
    // left out goes as empty text.
    for (int i = 0; i < kNewMemberColumns; ++i) {
        const QString &column = MemberDetails::columns().at(i);
        proc.setParam("@" + column, card.member.value(column));
    }
    proc.setParam(QStringLiteral("@UserName"), m_userName);
    proc.setParam(QStringLiteral("@UserID"), m_userID);
    proc.execProc();
    return static_cast<IssueResult>(proc.returnValue());
}

// Picks the five card fields that SaveCardDetails writes. They are filled by position, so their
// order must follow the declaration of CardEdits, and a field added to the UPDATE belongs here
// too, or a change to it elsewhere goes unnoticed.
CardEdits CardEdits::of(const CardDetails &card)
{
    return {card.endDate, card.checker, card.checkDate, card.stateDescription, card.paid};
}

// The snapshot a form edits from and later hands back to SaveCardDetails as asRead. An unknown
// card gives default card fields here and ChangedElsewhere on saving.
CardDetailsEdit TDMod::CardDetailsEditOf(const QString &cardNo)
{
    const std::optional<CardDetails> card = CardDetailsOf(cardNo);
    return {card ? CardEdits::of(*card) : CardEdits{}, MemberOf(cardNo)};
}

TDMod::RowSave TDMod::SaveCardDetails(const QString &cardNo, const CardDetailsEdit &asRead,
                                      const CardDetailsEdit &edited)
{
    const CardEdits &card = edited.card;
    // The body may run more than once, so it builds its lists afresh in each run and leaves asRead
    // and edited untouched.
    return db::inRetriedTransaction(m_connection, [&] {
        // The rows as they are now, read inside the transaction that writes them.
        const std::optional<CardDetails> current = CardDetailsOf(cardNo);
        // The comparison covers just the editable fields. A balance or points total that changed
        // while the form was open does not by itself refuse the save.
        if (!current || CardEdits::of(*current) != asRead.card || MemberOf(cardNo) != asRead.member)
            return RowSave::ChangedElsewhere;
        m_connection.execute(QStringLiteral("UPDATE T_会员卡信息 SET 截止日期 = ?, 核对人姓名 = ?, 核对日期 = ?, 状态描述 = ?, "
                                            "实收金额 = ? WHERE 会员卡编号 = ?"),
                             {card.endDate, card.checker, card.checkDate, card.stateDescription,
                              card.paid.stored(), cardNo});
        // Yields 21 assignments with their values in the same order; the card number follows as
        // the 22nd value, for the WHERE.
        QStringList sets;
        QVariantList values;
        for (const QString &column : MemberDetails::columns()) {
            sets << column + QStringLiteral(" = ?");
            values << edited.member.value(column);
        }
        values << cardNo;
        // Zero rows updated is taken to mean that the card has no member row yet, so one is
        // inserted.
        if (m_connection.execute(QStringLiteral("UPDATE T_会员档案 SET %1 WHERE 会员卡编号 = ?").arg(sets.join(", ")), values)
            == 0) {
            QStringList marks(MemberDetails::columns().size() + 1, QStringLiteral("?"));
            // The insert names 会员卡编号 first, so the card number moves from the end of the values to
            // the front, giving 22 values for 22 marks.
            values.prepend(values.takeLast());
            m_connection.execute(QStringLiteral("INSERT INTO T_会员档案 (会员卡编号, %1) VALUES (%2)")
                                     .arg(kMemberColumnList, marks.join(", ")),
                                 values);
        }
        return RowSave::Saved;
    });
}

void TDMod::SetCardSerial(const QString &cardNo, std::uint32_t serial)
{
    // Widened to a signed 64-bit number so that serials above 2147483647 stay positive. A card
    // number that matches no row changes nothing and is not reported.
    m_connection.execute(QStringLiteral("UPDATE T_会员卡信息 SET cardserial = ? WHERE 会员卡编号 = ?"),
                         {qint64(serial), cardNo});
}

PointsResult TDMod::ExchangePoints(const QString &cardNo, qint64 points)
{
    db::StoredProc proc(&m_connection, QStringLiteral("usp_MC_ExchangePoints"));
    proc.setParam(QStringLiteral("@MemberCardNo"), cardNo);
    proc.setParam(QStringLiteral("@Points"), points);
    proc.setParam(QStringLiteral("@UserName"), m_userName);
    proc.setParam(QStringLiteral("@UserID"), m_userID);
    proc.execProc();
    return static_cast<PointsResult>(proc.returnValue());
}

void TDMod::OpenConsumeRecords(db::Dataset &records, const QString &cardNo, bool history)
{
    records.setConnection(&m_connection);
    records.setMoneyFields({QStringLiteral("付款金额")});
    // A view name can't be a bound parameter, so it is chosen from two fixed names; the card
    // number is bound.
    const QString view = history ? QStringLiteral("V_历史会员卡消费记录") : QStringLiteral("V_当日会员卡消费记录");
    RunSQL(records, QStringLiteral("select * from %1 where 会员卡编号 = ? order by 结算时间").arg(view), {cardNo}, true);
}

void TDMod::OpenRechargeRecords(db::Dataset &records, const QString &cardNo)
{
    records.setConnection(&m_connection);
    records.setMoneyFields({QStringLiteral("充值金额"), QStringLiteral("存前金额"), QStringLiteral("存后金额"),
                            QStringLiteral("增值金额"), QStringLiteral("实收金额")});
    // Oldest first, with ID settling equal dates, the reverse of the order in LastRecharge.
    RunSQL(records, QStringLiteral("select * from T_会员卡充值记录明细 where 会员卡编号 = ? order by 日期, ID"), {cardNo}, true);
}

} // namespace tillora
