// The data module's operations for receipts: the receipt texts and the data sets a receipt prints.
#include "TDMod.h"

namespace tillora {

// Without a parameter row the texts come back as constructed. Otherwise the title is framed: 主标题
// "ABC" becomes ">>>ABC<<<".
ReceiptTexts TDMod::ReadReceiptTexts()
{
    ReceiptTexts texts;
    db::Dataset &q = ADOQueryTemp;
    if (RunSQL(q, QStringLiteral("select 主标题, 副标题, 脚注, 启用打印存根联, 启用打印充值存根联 from T_经营参数"), {},
               true)
        == 0)
        return texts;
    texts.title = QStringLiteral(">>>") + q.asString(QStringLiteral("主标题")) + QStringLiteral("<<<");
    texts.subtitle = q.asString(QStringLiteral("副标题"));
    texts.footer = q.asString(QStringLiteral("脚注"));
    texts.salesStub = q.asBoolean(QStringLiteral("启用打印存根联"));
    texts.rechargeStub = q.asBoolean(QStringLiteral("启用打印充值存根联"));
    return texts;
}

// 单号 is the last six characters of the bill number: with 14 characters substr starts at 14 - 5 = 9
// and returns characters 9 to 14.
void TDMod::FillBillHeader(const QString &billNo)
{
    RunSQL(ADOQueryAccountUnit,
           QStringLiteral("select *, substr(帐单号, length(帐单号) - 5) as 单号 from T_帐单库 where 帐单号 = ?"), {billNo},
           true);
}

void TDMod::FillBillLines(const QString &billNo, BillTables tables)
{
    // Only the view name, one of two constants, is put into the SQL text; the bill number is bound
    // as a parameter.
    const QString view =
        tables == BillTables::History ? QStringLiteral("V_历史消费明细统计") : QStringLiteral("V_消费明细统计");
    RunSQL(ADOQueryPrintConsume_LargessDetail,
           QStringLiteral("select * from %1 where 帐单号 = ? order by 菜品代码").arg(view), {billNo}, true);
}

// An unknown card gives nullopt. A card whose class is not found is still returned, with kind left
// unset.
std::optional<ReceiptCard> TDMod::ReceiptCardOf(const QString &cardNo)
{
    db::Dataset &q = ADOQuery;
    if (RunSQL(q, QStringLiteral("select 余额, 类别代码, 积分 from T_会员卡信息 where 会员卡编号 = ?"), {cardNo}, true)
        == 0)
        return std::nullopt;
    ReceiptCard card;
    card.balance = q.asMoney(QStringLiteral("余额")).toString();
    card.points = q.asString(QStringLiteral("积分"));
    // Copied out first, because the next query reuses q and replaces the card's row.
    const QString classCode = q.asString(QStringLiteral("类别代码"));
    if (RunSQL(q, QStringLiteral("select 会员卡类型 from T_会员卡分类 where 类别代码 = ?"), {classCode}, true) > 0)
        card.kind = q.asString(QStringLiteral("会员卡类型"));
    return card;
}

} // namespace tillora
