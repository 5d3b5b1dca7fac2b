// Filling a count from the warehouse's stock or from all goods.
#include "stock/tallybook/FormBillTallybook.h"
#include "stock/tallybook/TallybookRules.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "money/Money.h"
#include "ui/Application.h"
#include <QTableView>

namespace stock::tallybook {

namespace {

// The unit and the catalogue price in the warehouse's unit (small units in a sales warehouse).
QString unitColumn()
{
    // KuFangLB 1 is the sales warehouse. The test is repeated in cataloguePrice, and the two must
    // agree, or a line would show one unit with the other's price.
    return StoreRoom.KuFangLB == 1 ? QStringLiteral("a.XiaoDanWei") : QStringLiteral("a.DanWei");
}

QString cataloguePrice()
{
    // Relies on the alias a for the article view, which both fills use. A LingShouDJ of 45 with a
    // BaoZhuang of 10 becomes 4.5 per small unit in a sales warehouse and stays 45 elsewhere.
    return StoreRoom.KuFangLB == 1 ? QStringLiteral("dec_div(a.LingShouDJ, a.BaoZhuang)") : QStringLiteral("a.LingShouDJ");
}

} // namespace

void TfrmBillTallybook::mnuImpStoreClick()
{
    // A stock row without a price of its own takes the catalogue's, which the count cannot leave empty.
    const QString sql =
        batchWarehouse()
            ? QStringLiteral("select b.ShangPinBM, a.ShangPinMC, %1 as DanWei, b.PiHao, b.XiaoQi, b.ChengBenDJ, "
                             "coalesce(s.LingShouDJ, %2) as LingShouDJ, b.KuCunShu as ZhangMianShu, b.KuCunShu as ShiJiShu "
                             "from SR_StoreBatch b left join SR_Store s on s.KuFangBM = b.KuFangBM "
                             "and s.ShangPinBM = b.ShangPinBM left join v_SR_Sys_Article a on a.ShangPinBM = b.ShangPinBM "
                             "where b.KuFangBM = ? and b.KuCunShu <> 0 "
                             "order by a.LeiBieBM, a.MingXiLBBM, b.ShangPinBM, b.RuKuRQ, b.RuKuXL")
            : QStringLiteral("select s.ShangPinBM, a.ShangPinMC, %1 as DanWei, null as PiHao, null as XiaoQi, s.ChengBenDJ, "
                             "coalesce(s.LingShouDJ, %2) as LingShouDJ, s.KuCunShu as ZhangMianShu, s.KuCunShu as ShiJiShu "
                             "from SR_Store s left join v_SR_Sys_Article a on a.ShangPinBM = s.ShangPinBM "
                             "where s.KuFangBM = ? and s.KuCunShu <> 0 order by a.LeiBieBM, a.MingXiLBBM, s.ShangPinBM");
    // The two column expressions are fixed texts of this code and go in through arg, while the
    // warehouse code is bound to the one question mark. Negative stock passes the <> 0 filter and
    // is filled too.
    fillLines(TSelectStatement(sql.arg(unitColumn(), cataloguePrice()), {StoreRoom.KuFangBM}));
}

void TfrmBillTallybook::mnuImpArticleClick()
{
    // The outer joins start from the goods and keep the warehouse in the ON clause; in WHERE it
    // would drop goods without a stock row. Such goods come with cost and quantities 0, and in a
    // batch warehouse with a null PiHao. Goods whose ZhuXiaoBZ is not 0 stay out. An article with
    // three batches gives three rows.
    const QString sql =
        batchWarehouse()
            ? QStringLiteral("select a.ShangPinBM, a.ShangPinMC, %1 as DanWei, b.PiHao, b.XiaoQi, "
                             "coalesce(b.ChengBenDJ, 0) as ChengBenDJ, %2 as LingShouDJ, "
                             "coalesce(b.KuCunShu, 0) as ZhangMianShu, coalesce(b.KuCunShu, 0) as ShiJiShu "
                             "from v_SR_Sys_Article a left join SR_Store s on s.ShangPinBM = a.ShangPinBM "
                             "and s.KuFangBM = ? left join SR_StoreBatch b on b.KuFangBM = s.KuFangBM "
                             "and b.ShangPinBM = s.ShangPinBM where a.ZhuXiaoBZ = 0 "
                             "order by a.LeiBieBM, a.MingXiLBBM, a.ShangPinBM, b.RuKuRQ, b.RuKuXL")
            : QStringLiteral("select a.ShangPinBM, a.ShangPinMC, %1 as DanWei, null as PiHao, null as XiaoQi, "
                             "coalesce(s.ChengBenDJ, 0) as ChengBenDJ, %2 as LingShouDJ, "
                             "coalesce(s.KuCunShu, 0) as ZhangMianShu, coalesce(s.KuCunShu, 0) as ShiJiShu "
                             "from v_SR_Sys_Article a left join SR_Store s on s.ShangPinBM = a.ShangPinBM "
                             "and s.KuFangBM = ? where a.ZhuXiaoBZ = 0 order by a.LeiBieBM, a.MingXiLBBM, a.ShangPinBM");
    fillLines(TSelectStatement(sql.arg(unitColumn(), cataloguePrice()), {StoreRoom.KuFangBM}));
}

void TfrmBillTallybook::fillLines(const TSelectStatement &select)
{
    // Modes from 2 up take no new lines; browsing, for one, is mode 5.
    if (EditMode >= 2)
        return;
    db::Dataset &query = *SysData->Query;
    TBillLines &lines = *QryBillDetail;
    try {
        // A result of 0 leaves the bill and the cursor as they were.
        if (TSysDataModule::RunSQL(query, select) == 0) {
            query.close();
            return;
        }
    } catch (const std::exception &) {
        AppMessage.ShowInfo(kind().loadError + ui::currentExceptionText());
        return;
    }
    // Taken before rows are appended, so that the cursor can go back to the line the operator was
    // on.
    const int remembered = currentLine();
    dbgBillDetail->setUpdatesEnabled(false);
    // A row with a batch matches on code and batch, a row without one on the code alone, so a
    // plain 0101 is skipped when 0101 is held under batch B1. Lines appended by this loop count
    // too, and filling twice from the same stock adds nothing the second time.
    auto held = [&](const QString &code, const QString &batch) {
        for (int row = 0; row < lines.count(); ++row) {
            if (lines.text(row, QStringLiteral("ShangPinBM")).compare(code, Qt::CaseInsensitive) == 0
                && (batch.isEmpty() || lines.text(row, QStringLiteral("PiHao")).compare(batch, Qt::CaseInsensitive) == 0))
                return true;
        }
        return false;
    };
    for (query.first(); !query.eof(); query.next()) {
        const QString code = query.asString(QStringLiteral("ShangPinBM"));
        const QString batch = query.asString(QStringLiteral("PiHao"));
        if (held(code, batch))
            continue;
        // The queries select the stock quantity under both names, so one read serves the book and
        // the counted quantity. It is made whole first: a stock of 2.5 enters as 2, stored as
        // 20000.
        const qint64 stock = wholeQuantity(query.asMoney(QStringLiteral("ShiJiShu")).stored());
        // Counted up after the duplicate check, so that skipped rows leave no gap in MingXiXL.
        ++LineCount;
        const int row = lines.append();
        lines.setValue(row, kind().numberColumn, BillNo);
        lines.setValue(row, QStringLiteral("MingXiXL"), LineCount);
        lines.setValue(row, QStringLiteral("ShangPinBM"), code);
        lines.setValue(row, QStringLiteral("ShangPinMC"), query.fieldByName(QStringLiteral("ShangPinMC")));
        lines.setValue(row, QStringLiteral("DanWei"), query.fieldByName(QStringLiteral("DanWei")));
        // A missing batch is stored as null rather than as an empty text.
        lines.setValue(row, QStringLiteral("PiHao"), batch.isEmpty() ? QVariant() : QVariant(batch));
        lines.setValue(row, QStringLiteral("XiaoQi"), query.fieldByName(QStringLiteral("XiaoQi")));
        lines.setValue(row, QStringLiteral("ChengBenDJ"),
                       QVariant::fromValue(query.asMoney(QStringLiteral("ChengBenDJ")).stored()));
        lines.setValue(row, QStringLiteral("LingShouDJ"),
                       QVariant::fromValue(query.asMoney(QStringLiteral("LingShouDJ")).stored()));
        // Equal quantities mean no gain or loss until the operator types another count.
        lines.setValue(row, QStringLiteral("ZhangMianShu"), QVariant::fromValue(stock));
        lines.setValue(row, QStringLiteral("ShiJiShu"), QVariant::fromValue(stock));
    }
    query.close();
    dbgBillDetail->setUpdatesEnabled(true);
    if (remembered < 0 || remembered >= lines.count())
        return;
    // A line without goods sends the operator to the goods code, a filled one to the next entry:
    // the batch, else the cost where JiJiaFS is not 0, else the counted quantity.
    QString next = QStringLiteral("ShangPinBM");
    if (!lines.text(remembered, QStringLiteral("ShangPinBM")).isEmpty())
        next = batchWarehouse() ? QStringLiteral("PiHao")
                                : (StoreRoom.JiJiaFS != 0 ? QStringLiteral("ChengBenDJ") : QStringLiteral("ShiJiShu"));
    selectLine(remembered, next);
}

} // namespace stock::tallybook
