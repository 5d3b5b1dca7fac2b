/*
 * Builds the movement summary's query and names its decimal columns. An inner select sums the
 * movements per goods; the outer one derives the closing figures from those sums and joins names
 * and units. The names in both functions have to agree, since the form declares the list as its
 * dataset's money fields.
 */
#include "stock/totalsbook/TotalsbookStatement.h"

namespace stock::totalsbook {

TSelectStatement TotalsbookStatement(const QString &warehouse, const QDate &start, const QDate &end)
{
    const QString from = start.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = end.toString(QStringLiteral("yyyy-MM-dd"));
    // The sums for receipts and issues test only the start date, because the where clause already
    // cuts off at the end. The left joins keep goods that have no article row, with a null name.
    static const QString sql = QStringLiteral(
        "select m.ShangPinBM, a.ShangPinMC, "
        "case r.KuFangLB when 1 then a.XiaoDanWei else a.DanWei end as DanWei, "
        "m.QiChuSL, m.QiChuCBJE, m.QiChuLSJE, m.ShouRuSL, m.ShouRuCBJE, m.ShouRuLSJE, "
        "m.ZhiChuSL, m.ZhiChuCBJE, m.ZhiChuLSJE, "
        "m.QiChuSL + m.ShouRuSL - m.ZhiChuSL as JieCunSL, "
        "m.QiChuCBJE + m.ShouRuCBJE - m.ZhiChuCBJE as JieCunCBJE, "
        "m.QiChuLSJE + m.ShouRuLSJE - m.ZhiChuLSJE as JieCunLSJE, "
        "a.LeiBieBM, a.MingXiLBBM, a.PinYinMa "
        "from (select ShangPinBM, "
        "cast(sum(case when RQ < ? then ShouRuSL - ZhiChuSL else 0 end) as bigint) as QiChuSL, "
        "cast(sum(case when RQ < ? then ShouRuCBJE - ZhiChuCBJE else 0 end) as bigint) as QiChuCBJE, "
        "cast(sum(case when RQ < ? then ShouRuLSJE - ZhiChuLSJE else 0 end) as bigint) as QiChuLSJE, "
        "cast(sum(case when RQ >= ? then ShouRuSL else 0 end) as bigint) as ShouRuSL, "
        "cast(sum(case when RQ >= ? then ShouRuCBJE else 0 end) as bigint) as ShouRuCBJE, "
        "cast(sum(case when RQ >= ? then ShouRuLSJE else 0 end) as bigint) as ShouRuLSJE, "
        "cast(sum(case when RQ >= ? then ZhiChuSL else 0 end) as bigint) as ZhiChuSL, "
        "cast(sum(case when RQ >= ? then ZhiChuCBJE else 0 end) as bigint) as ZhiChuCBJE, "
        "cast(sum(case when RQ >= ? then ZhiChuLSJE else 0 end) as bigint) as ZhiChuLSJE "
        "from v_SR_TotalsbookMovement where KuFangBM = ? and RQ < ? group by ShangPinBM) m "
        "left join SR_Sys_Article a on a.ShangPinBM = m.ShangPinBM "
        "left join SR_Sys_StoreRoom r on r.KuFangBM = ? "
        "order by m.ShangPinBM");
    QVariantList params;
    // The marks are bound by position: nine start dates for the nine sums, then warehouse and end
    // for the where clause, and the warehouse again for the store room join. Another dated sum
    // needs another start date here.
    for (int i = 0; i < 9; ++i)
        params << from;
    params << warehouse << to << warehouse;
    return TSelectStatement(sql, params);
}

QStringList TotalsbookDecimalFields()
{
    QStringList fields;
    for (const char *part : {"QiChu", "ShouRu", "ZhiChu", "JieCun"}) {
        for (const char *figure : {"SL", "CBJE", "LSJE"})
            fields << QString::fromLatin1(part) + QString::fromLatin1(figure);
    }
    return fields;
}

} // namespace stock::totalsbook
