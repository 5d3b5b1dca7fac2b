/*
 * Fills the grid of the movement summary window and supplies its query, while the rest of the
 * window's behaviour is inherited from TfrmMovementQuery. The column field names have to match the
 * column aliases of TotalsbookStatement, because only these texts tie the grid to the query.
 */
#include "stock/totalsbook/TfrmTotalsbook.h"
#include "stock/totalsbook/TotalsbookStatement.h"

namespace stock::totalsbook {

TfrmTotalsbook::TfrmTotalsbook(QWidget *parent) : TfrmMovementQuery(QStringLiteral("商品收支汇总查询"), parent)
{
    setObjectName(QStringLiteral("frmTotalsbook"));
    setWindowFlag(Qt::FramelessWindowHint);
    QryList->setMoneyFields(TotalsbookDecimalFields());
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<TQueryColumn> columns{
        {"ShangPinMC", "商品名称", {}, Qt::AlignLeft | Qt::AlignVCenter, TQueryColumn::Footer::Text, "合    计:"},
        {"DanWei", "单位", {}, Qt::AlignCenter},
    };
    const char *parts[][2] = {{"QiChu", "期初"}, {"ShouRu", "收入"}, {"ZhiChu", "支出"}, {"JieCun", "结存"}};
    // The bar parts group title and own title, so "期初|数量" puts 数量 under 期初. The groups start at
    // column 2, which makes JieCunSL column 11.
    for (const auto &[field, title] : parts) {
        const QString f = QString::fromLatin1(field);
        const QString t = QString::fromUtf8(title);
        columns.append({f + "SL", t + "|数量", {}, right, TQueryColumn::Footer::Sum});
        columns.append({f + "CBJE", t + "|成本金额", "0.00", right, TQueryColumn::Footer::Sum});
        columns.append({f + "LSJE", t + "|零售金额", "0.00", right, TQueryColumn::Footer::Sum});
    }
    dbgList->setColumns(columns);
}

TSelectStatement TfrmTotalsbook::ListStatement(const QString &warehouse, const QDate &start, const QDate &end) const
{
    return TotalsbookStatement(warehouse, start, end);
}

} // namespace stock::totalsbook
