// The data module's operations for the member card windows: the card list
// with its class tree and filters, the state changes, the quick deduction and
// the promotional text messages.
#include "TDMod.h"
#include "LikePattern.h"
#include <QStringList>

namespace tillora {

namespace {

// The conditions of a filter, joined with AND, and their values in order.
struct Conditions {
    // The question marks in parts, read from first to last, must match values in number and order.
    // add doesn't check this, so a condition and its values have to be passed in together.
    QStringList parts;
    QVariantList values;

    void add(const QString &part, const QVariantList &partValues)
    {
        parts << part;
        values << partValues;
    }
    void addContains(const QString &column, const QString &text)
    {
        // The database receives a single backslash as the escape character, so containsPattern
        // must escape with that same character for a typed % or _ to be matched literally.
        add(column + QStringLiteral(" like ? escape '\\'"), {containsPattern(text)});
    }
    // Both bounds excluded; nothing when either is missing.
    void addOpenRange(const QString &column, const QVariant &above, const QVariant &below)
    {
        // For whole numbers, 100 and 200 find 101 to 199. A lone bound is dropped without notice,
        // so "above 100" with no upper bound filters nothing.
        if (above.isValid() && below.isValid())
            add(column + QStringLiteral(" > ? and ") + column + QStringLiteral(" < ?"), {above, below});
    }
};

// An unset bound becomes an invalid QVariant, which addOpenRange reads as missing. A bound of 0 is
// set and therefore counts.
template <typename T, typename Fn>
QVariant valueOf(const std::optional<T> &bound, Fn &&toVariant)
{
    return bound ? toVariant(*bound) : QVariant();
}

// A QVariant holding empty text would still be valid and would end up in the comparison, so empty
// text is turned into an invalid one.
QVariant textBound(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Criteria left empty add no condition, and the others must hold together. The name matches
// anywhere in the column, while sex and auditor must match exactly.
void addSearch(Conditions &c, const MemberCardSearch &s)
{
    auto moneyValue = [](money::Money m) { return m.toVariant(); };
    auto pointsValue = [](qint64 p) { return QVariant(p); };
    if (!s.name.isEmpty())
        c.addContains(QStringLiteral("姓名"), s.name);
    if (!s.sex.isEmpty())
        c.add(QStringLiteral("性别 = ?"), {s.sex});
    c.addOpenRange(QStringLiteral("积分"), valueOf(s.pointsAbove, pointsValue), valueOf(s.pointsBelow, pointsValue));
    c.addOpenRange(QStringLiteral("累计消费金额"), valueOf(s.consumedAbove, moneyValue),
                   valueOf(s.consumedBelow, moneyValue));
    c.addOpenRange(QStringLiteral("发卡日期"), textBound(s.issuedAfter), textBound(s.issuedBefore));
    c.addOpenRange(QStringLiteral("核对日期"), textBound(s.auditedAfter), textBound(s.auditedBefore));
    // Matching the end of the date leaves the year open: "05-12" finds both 1980-05-12 and
    // 1991-05-12.
    if (!s.birthdayEndsWith.isEmpty())
        c.add(QStringLiteral("出生日期 like ? escape '\\'"), {endsWithPattern(s.birthdayEndsWith)});
    if (!s.auditorName.isEmpty())
        c.add(QStringLiteral("核对人姓名 = ?"), {s.auditorName});
}

// The kind decides which fields of the filter are read; the others are ignored even if filled. A
// result without conditions means every card.
Conditions conditionsOf(const MemberCardFilter &filter)
{
    Conditions c;
    switch (filter.kind) {
    case MemberCardFilter::Kind::All: break;
    case MemberCardFilter::Kind::ClassAndState:
        if (!filter.classCode.isEmpty())
            c.add(QStringLiteral("类别代码 = ?"), {filter.classCode});
        // An empty "in ()" is not valid in standard SQL, so no chosen state means no condition on
        // the state. Two states give "in (?,?)" with their two numbers as values.
        if (!filter.states.isEmpty()) {
            QStringList marks;
            QVariantList states;
            for (TMemberCardState state : filter.states) {
                marks << QStringLiteral("?");
                states << int(state);
            }
            c.add(QStringLiteral("状态代码 in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), states);
        }
        break;
    case MemberCardFilter::Kind::Number: c.addContains(QStringLiteral("会员卡编号"), filter.number); break;
    case MemberCardFilter::Kind::Attributes: addSearch(c, filter.search); break;
    }
    return c;
}

} // namespace

// Copies the classes into a list, so the caller may run other queries in ADOQuery while using
// them. Rows that ADOQuery held before the call are lost.
QList<CardClassEntry> TDMod::MemberCardClasses()
{
    QList<CardClassEntry> classes;
    RunSQL(ADOQuery, QStringLiteral("select 类别代码, 类别名称 from T_会员卡分类 order by 类别代码"), {}, true);
    for (ADOQuery.first(); !ADOQuery.eof(); ADOQuery.next())
        classes.append({ADOQuery.asString(QStringLiteral("类别代码")), ADOQuery.asString(QStringLiteral("类别名称"))});
    return classes;
}

// The text may equal the code of one class and the name of another; the order by then makes the
// lowest code win.
std::optional<TMemberCardTypeLevelInfo> TDMod::MemberCardClassInfo(const QString &codeOrName)
{
    db::Dataset &q = ADOQuery;
    if (RunSQL(q, QStringLiteral("select * from T_会员卡分类 where 类别代码 = ? or 类别名称 = ? order by 类别代码"),
               {codeOrName, codeOrName}, true)
        == 0)
        return std::nullopt;
    TMemberCardTypeLevelInfo info;
    info.code = q.asString(QStringLiteral("类别代码"));
    info.name = q.asString(QStringLiteral("类别名称"));
    info.freeRoomFee = q.asBoolean(QStringLiteral("启用免房台费"));
    info.freeShowFee = q.asBoolean(QStringLiteral("启用免节目费"));
    info.freeServiceFee = q.asBoolean(QStringLiteral("启用免服务费"));
    info.freeMinimumCharge = q.asBoolean(QStringLiteral("启用免最低消费"));
    info.allowDiscount = q.asBoolean(QStringLiteral("启用允许打折"));
    info.discountRate = q.asInteger(QStringLiteral("折扣率"));
    info.overdraftLimit = q.asMoney(QStringLiteral("最大透支金额"));
    info.faceValue = q.asMoney(QStringLiteral("面值金额"));
    info.kind = q.asString(QStringLiteral("会员卡类型"));
    return info;
}

int TDMod::SelectMemberCards(db::Dataset &list, const MemberCardFilter &filter)
{
    // Class "01" with two states becomes " where 类别代码 = ? and 状态代码 in (?,?)" and three values in
    // that order. Without conditions the word "where" has to go as well, or the statement would
    // not parse.
    const Conditions c = conditionsOf(filter);
    // Only the fixed condition texts above go into the statement; every typed value is bound.
    const QString where = c.parts.isEmpty() ? QString() : QStringLiteral(" where ") + c.parts.join(QStringLiteral(" and "));
    list.setConnection(&m_connection);
    list.setMoneyFields({QStringLiteral("余额"), QStringLiteral("累计消费金额")});
    return RunSQL(list, QStringLiteral("select * from V_会员卡综合信息") + where + QStringLiteral(" order by 会员卡编号"),
                  c.values, true);
}

// The grouping gives each name once, and cards without an auditor are left out. The names suit
// MemberCardSearch::auditorName, which is compared exactly.
QStringList TDMod::MemberCardAuditors()
{
    QStringList names;
    RunSQL(ADOQuery,
           QStringLiteral("select 核对人姓名 from T_会员卡信息 where 核对人姓名 is not null and 核对人姓名 <> '' "
                          "group by 核对人姓名 order by 核对人姓名"),
           {}, true);
    for (ADOQuery.first(); !ADOQuery.eof(); ADOQuery.next())
        names << ADOQuery.asString(QStringLiteral("核对人姓名"));
    return names;
}

// Writes the state without looking at the present one, so whether a change is allowed is for the
// caller to decide. Once a card leaves Normal, RechargeTargetOf no longer returns it.
void TDMod::SetMemberCardState(const QString &cardNo, TMemberCardState state)
{
    RunSQL(ADOQuery, QStringLiteral("update T_会员卡信息 set 状态代码 = ? where 会员卡编号 = ?"), {int(state), cardNo},
           false);
}

// The same amount goes in as @SMoney and as @CardMoney. The procedure object is a member used
// again for each deduction, so it is closed first and its five inputs are set anew. @AccountNo and
// @ErrStr are read back after execProc, since the procedure fills them.
QuickDeductionResult TDMod::TilloraConsume(const QString &cardNo, money::Money amount)
{
    db::StoredProc &proc = m_tilloraConsume;
    proc.close();
    proc.setParam(QStringLiteral("@SMoney"), amount.toVariant());
    proc.setParam(QStringLiteral("@UserID"), m_userID);
    proc.setParam(QStringLiteral("@UserName"), m_userName);
    proc.setParam(QStringLiteral("@CardID"), cardNo);
    proc.setParam(QStringLiteral("@CardMoney"), amount.toVariant());
    proc.execProc();
    return {proc.returnValue(), proc.param(QStringLiteral("@AccountNo")).toString(),
            proc.param(QStringLiteral("@ErrStr")).toString()};
}

// Hands the message to the procedure and returns nothing; its return value is not read, so a
// caller learns of no refusal reported that way.
void TDMod::QueueMemberSms(int type, const QString &dateTime, const QString &cardTypeList, const QString &text)
{
    db::StoredProc &proc = m_memberSms;
    proc.close();
    proc.setParam(QStringLiteral("@Type"), type);
    proc.setParam(QStringLiteral("@DateTime"), dateTime);
    proc.setParam(QStringLiteral("@CardTypeList"), cardTypeList);
    proc.setParam(QStringLiteral("@Sms"), text);
    proc.execProc();
}

} // namespace tillora
