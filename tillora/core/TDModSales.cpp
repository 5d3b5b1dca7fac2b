// The data module's operations for the sales screen: the open bill, its
// lines, the item search, the card lookup and the settlement.
#include "TDMod.h"
#include "LikePattern.h"
#include "patronvault/FrontDesk.h"
#include "patronvault/SettlementRules.h"

namespace tillora {

namespace {

const QString kGoodsClass = QStringLiteral("02");
const QString kActiveItems = QStringLiteral("Select * from T_菜品库 WHERE 启用状态=1 order by 菜品代码");

} // namespace

// Cancelled lines are included here, while BillTotals leaves them out, so adding up the listed
// lines can give a different sum.
void TDMod::OpenBillLines(const QString &accountNo)
{
    RunSQL(ADOQueryConsume, QStringLiteral("select * from T_消费明细库 where 帐单号 = ? order by ID"), {accountNo}, true);
}

void TDMod::DeleteOpenBill(const QString &accountNo)
{
    // A bill that has been settled is never deleted here, whatever happened after the settlement.
    db::inTransaction(m_connection, [&] {
        // "not exists" also lets lines go that have no bill row at all, which a join to an open
        // bill would leave behind. Both deletions share one transaction, so a failure cannot
        // remove the lines and keep the bill.
        RunSQL(ADOQuery,
               QStringLiteral("delete from T_消费明细库 where 帐单号 = ? and not exists "
                              "(select 1 from T_帐单库 where 帐单号 = ? and 帐单状态代码 <> 0)"),
               {accountNo, accountNo}, false);
        RunSQL(ADOQuery, QStringLiteral("delete from T_帐单库 where 帐单号 = ? and 帐单状态代码 = 0"), {accountNo},
               false);
    });
}

// Needs two data sets: the categories are queried while the classes are still being scrolled, and
// a shared one would lose its place after the first class. A class without categories stays in the
// tree with an empty list.
QList<ItemClassNode> TDMod::ItemClassTree()
{
    QList<ItemClassNode> tree;
    db::Dataset &classes = ADOQuery;
    db::Dataset &categories = ADOQueryTemp;
    RunSQL(classes, QStringLiteral("select * from T_菜类统计分类 order by 统计代码"), {}, true);
    for (classes.first(); !classes.eof(); classes.next()) {
        ItemClassNode node{classes.asString(QStringLiteral("统计名称")), {}};
        RunSQL(categories, QStringLiteral("select * from T_菜类库 where 菜类统计代码 = ? order by 菜类代码"),
               {classes.fieldByName(QStringLiteral("统计代码"))}, true);
        for (categories.first(); !categories.eof(); categories.next())
            node.categories.append({categories.asString(QStringLiteral("菜类代码")),
                                    categories.asString(QStringLiteral("菜类名称"))});
        tree.append(node);
    }
    return tree;
}

// This and the next two methods refill the same ADOQueryMenu, so the latest call decides which
// items it holds.
void TDMod::SelectActiveItems()
{
    RunSQL(ADOQueryMenu, kActiveItems, {}, true);
}

void TDMod::SelectActiveItemsOfCategory(const QString &categoryCode)
{
    RunSQL(ADOQueryMenu, QStringLiteral("Select * from T_菜品库 WHERE 启用状态=1 and 菜类代码 = ? order by 菜品代码"),
           {categoryCode}, true);
}

void TDMod::SelectActiveItemsStartingWith(const QString &text)
{
    // One pattern serves both comparisons, pinyin and name, and is therefore bound twice.
    const QString pattern = startsWithPattern(text);
    RunSQL(ADOQueryMenu,
           // ASCII letters match in either case on every engine (a server's LIKE alone would not).
           QStringLiteral("Select * from T_菜品库 WHERE 启用状态=1 and "
                          "(lower(拼音) like lower(?) escape '\\' or lower(菜品名称) like lower(?) escape '\\') "
                          "order by 菜品代码"),
           {pattern, pattern}, true);
}

// An unknown category counts as not being goods; the emptiness test comes first so that no field
// is read without a row.
bool TDMod::IsGoodsCategory(const QString &categoryCode)
{
    RunSQL(ADOQuery, QStringLiteral("select 菜类统计代码 from T_菜类库 where 菜类代码 = ?"), {categoryCode}, true);
    return !ADOQuery.isEmpty() && ADOQuery.asString(QStringLiteral("菜类统计代码")) == kGoodsClass;
}

// nullopt means that the front desk warehouse has no row for the item, which differs from a stock
// of 0.
std::optional<qint64> TDMod::GoodsStock(const QString &menuId)
{
    RunSQL(ADOQuery, QStringLiteral("select KuCunShu from SR_Store where KuFangBM = ? and ShangPinBM = ?"),
           {patronvault::kFrontDeskWarehouse, menuId}, true);
    if (ADOQuery.isEmpty())
        return std::nullopt;
    return ADOQuery.fieldByName(QStringLiteral("KuCunShu")).toLongLong();
}

// The operator who orders is the current one, so SetOperator or LogOn must have run before.
void TDMod::OrderDish(const QString &accountNo, const QString &menuId, int count)
{
    db::StoredProc &proc = m_orderDish;
    proc.close();
    proc.setParam(QStringLiteral("@AccountNo"), accountNo);
    proc.setParam(QStringLiteral("@MenuID"), menuId);
    proc.setParam(QStringLiteral("@OrderCount"), count);
    proc.setParam(QStringLiteral("@OrderDish_Man_Name"), m_userName);
    proc.setParam(QStringLiteral("@OrderDish_Man_ID"), m_userID);
    // All six are set on every call because m_orderDish is reused, so nothing from an earlier
    // order can remain in them.
    for (const char *name : {"@TCR_ID", "@TCR_Name", "@MRMFS_ID", "@MRMFS_Name", "@ZHULI_ID", "@ZHULI_Name"})
        proc.setParam(QString::fromLatin1(name), QString());
    proc.execProc();
}

// Uses the unit price stored on the line, not the item's current one: 12.35 with a count of 3
// gives 37.05. The count is bound twice, as an integer for 数量 and as a decimal amount for the
// multiplication.
void TDMod::ModifyBillLine(const QVariant &lineId, int count)
{
    // 金额 = 单价 × 数量, exact and rounded once to cents.
    RunSQL(ADOQuery, QStringLiteral("update T_消费明细库 set 数量 = ?, 金额 = dec_mul(单价, ?, 2) where ID = ?"),
           {count, money::Money::fromWhole(count).toVariant(), lineId}, false);
}

// Removes the row itself, unlike a line marked 取消单否, which stays in the table and is merely not
// counted.
void TDMod::DeleteBillLine(const QVariant &lineId)
{
    RunSQL(ADOQuery, QStringLiteral("delete from T_消费明细库 where ID = ?"), {lineId}, false);
}

// A sum over no rows is null in SQL; coalesce turns it into 0, so a bill without lines has zero
// totals.
BillSums TDMod::BillTotals(const QString &accountNo)
{
    RunSQL(ADOQuery,
           QStringLiteral("select coalesce(sum(金额), 0) as Money, coalesce(sum(数量), 0) as Count "
                          "from T_消费明细库 where 帐单号 = ? and 取消单否 = 0"),
           {accountNo}, true);
    return {ADOQuery.asMoney(QStringLiteral("Money")), ADOQuery.fieldByName(QStringLiteral("Count")).toLongLong()};
}

// Whether a line counts depends on the item's present discount flag, not on anything stored with
// the line. The inner join also drops lines whose item is no longer in T_菜品库. ADOQuery1 is used,
// so a result held in ADOQuery survives.
BillSums TDMod::DiscountableTotals(const QString &accountNo)
{
    RunSQL(ADOQuery1,
           QStringLiteral("select coalesce(sum(c.金额), 0) as Money, coalesce(sum(c.数量), 0) as Count "
                          "from T_消费明细库 c join T_菜品库 m on m.菜品代码 = c.菜品代码 "
                          "where c.帐单号 = ? and c.取消单否 = 0 and m.启用允许打折 = 1"),
           {accountNo}, true);
    return {ADOQuery1.asMoney(QStringLiteral("Money")), ADOQuery1.fieldByName(QStringLiteral("Count")).toLongLong()};
}

// The status is set to the failure that the next check would mean, so each early return already
// carries its reason. Fields read up to that point stay filled: a card without a member record
// returns NoMember together with its balance, points and kind. Keep each status assignment ahead
// of its check.
MemberCardLookup TDMod::LookUpMemberCard(const QString &cardNo, const QDate &today)
{
    using Status = MemberCardLookup::Status;
    MemberCardLookup card;
    db::Dataset &q = ADOQuery;
    RunSQL(q, QStringLiteral("select 状态代码 from T_会员卡信息 where 会员卡编号 = ?"), {cardNo}, true);
    if (q.isEmpty())
        return card;
    card.status = Status::InvalidState;
    // A null state is refused just like a non-zero one.
    if (q.isNull(QStringLiteral("状态代码")) || q.asInteger(QStringLiteral("状态代码")) != 0)
        return card;
    card.status = Status::Expired;
    // The last day is included: a card whose 截止日期 equals today still passes, and from the next day
    // on it is Expired.
    RunSQL(q,
           QStringLiteral("select 余额, 类别代码, 折扣率, 启用允许打折, 积分, 截止日期 from T_会员卡信息 "
                          "where 会员卡编号 = ? and 截止日期 >= ?"),
           {cardNo, today.toString(QStringLiteral("yyyy-MM-dd"))}, true);
    if (q.isEmpty())
        return card;
    card.balance = q.asMoney(QStringLiteral("余额"));
    card.points = q.fieldByName(QStringLiteral("积分")).toLongLong();
    card.expiryDate = q.asString(QStringLiteral("截止日期"));
    // Saved before q runs the class query, which replaces the card's row.
    const QString classCode = q.asString(QStringLiteral("类别代码"));
    card.discountRate = patronvault::cardDiscountRate(q.fieldByName(QStringLiteral("启用允许打折")),
                                                      q.fieldByName(QStringLiteral("折扣率")));

    card.status = Status::NoClass;
    RunSQL(q, QStringLiteral("select 会员卡类型, 服务代码 from T_会员卡分类 where 类别代码 = ?"), {classCode}, true);
    if (q.isEmpty())
        return card;
    // Trimming makes a type of blanks only count as empty, so it ends as InvalidKind.
    card.kind = q.asString(QStringLiteral("会员卡类型")).trimmed();
    card.serviceCode = q.asString(QStringLiteral("服务代码"));
    card.status = Status::InvalidKind;
    if (card.kind.isEmpty())
        return card;

    card.status = Status::NoMember;
    RunSQL(q, QStringLiteral("select 姓名 from T_会员档案 where 会员卡编号 = ?"), {cardNo}, true);
    if (q.isEmpty())
        return card;
    card.memberName = q.asString(QStringLiteral("姓名"));
    card.status = Status::Found;
    return card;
}

// The settlement itself is done by the procedure; this method passes the tenders on and hands back
// its return value and error text without judging them, so the caller has to check the result.
ProcedureResult TDMod::CommitOrderDish(const QString &accountNo, money::Money billTotal, const SettlementTenders &t,
                           const QString &cardNo)
{
    db::StoredProc &proc = m_commitOrderDish;
    proc.close();
    proc.setParam(QStringLiteral("@AccountNo"), accountNo);
    proc.setParam(QStringLiteral("@SMoney"), billTotal.toVariant());
    proc.setParam(QStringLiteral("@UserID"), m_userID);
    proc.setParam(QStringLiteral("@UserName"), m_userName);
    proc.setParam(QStringLiteral("@Cash"), t.cash);
    proc.setParam(QStringLiteral("@CashMoney"), t.cashMoney.toVariant());
    proc.setParam(QStringLiteral("@Card"), t.card);
    proc.setParam(QStringLiteral("@CardID"), cardNo);
    proc.setParam(QStringLiteral("@CardMoney"), t.cardMoney.toVariant());
    // The one tender with a flag but no amount; cash, card, voucher and bank card each pass both.
    proc.setParam(QStringLiteral("@Free"), t.free);
    proc.setParam(QStringLiteral("@DKQ"), t.voucher);
    proc.setParam(QStringLiteral("@DKQMoney"), t.voucherMoney.toVariant());
    proc.setParam(QStringLiteral("@BankCard"), t.credit);
    proc.setParam(QStringLiteral("@BankMoney"), t.creditMoney.toVariant());
    proc.execProc();
    // Output parameters and the return value are filled by execProc, so they are read only
    // afterwards.
    return {proc.returnValue(), proc.param(QStringLiteral("@ErrStr")).toString()};
}

} // namespace tillora
