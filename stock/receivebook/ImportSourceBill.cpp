// Copying a source document into a new stock-in bill: the picker, the
// re-read, and the lines with unit and price converted between a main
// warehouse (packages) and a sales warehouse (small units).
#include "stock/receivebook/FormBillImport.h"
#include "stock/FormBillSelect.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "ui/Application.h"
#include <QComboBox>
#include <QLineEdit>

namespace stock::receivebook {

namespace {

// The expressions of one stock-out source's lines: unit, cost, retail
// price and quantity, per batch line (b) or per group (g: S and C).
struct Conversion {
    // These texts are inserted into the statements of sourceLines, so their aliases a, b and g
    // must match the ones used there.
    QString unit;
    QString batchCost, batchPrice, batchQuantity;
    QString groupCost, groupPrice, groupQuantity;
};

Conversion conversionOf(TSourceKind kind, int ownKind)
{
    // Prices are divided and quantities multiplied by BaoZhuang, which keeps the line's value.
    // With 12 small units to a package, 2 packages at 24.00 become 24 units at 2.00, and both are
    // worth 48.00.
    if (kind == TSourceKind::Requisition) // main -> sales: packages into small units
        return {QStringLiteral("a.XiaoDanWei"),
                QStringLiteral("dec_div(b.ChuKuCBDJ, a.BaoZhuang)"), QStringLiteral("dec_div(b.LingShouDJ, a.BaoZhuang)"),
                QStringLiteral("dec_mul(b.ShuLiang, a.BaoZhuang)"),
                QStringLiteral("dec_div(g.C, dec_mul(g.S, g.BaoZhuang))"), QStringLiteral("dec_div(g.LingShouDJ, g.BaoZhuang)"),
                QStringLiteral("dec_mul(g.S, g.BaoZhuang)")};
    // The reverse conversion: 24 units at 2.00 become 2 packages at 24.00. The last argument 0
    // rounds the quantity to whole packages, as PostingCheck accepts no fractions. The grouped
    // cost is C times the package size over S, so 60.00 for 30 units is 24.00 a package.
    if (kind == TSourceKind::Return) // sales -> main: small units into packages
        return {QStringLiteral("a.DanWei"),
                QStringLiteral("dec_mul(b.ChuKuCBDJ, a.BaoZhuang)"), QStringLiteral("dec_mul(b.LingShouDJ, a.BaoZhuang)"),
                QStringLiteral("dec_div(b.ShuLiang, a.BaoZhuang, 0)"),
                QStringLiteral("dec_muldiv(g.C, g.BaoZhuang, g.S)"), QStringLiteral("dec_mul(g.LingShouDJ, g.BaoZhuang)"),
                QStringLiteral("dec_div(g.S, g.BaoZhuang, 0)")};
    // A transfer between two warehouses of one kind keeps unit and prices.
    return {ownKind == kSalesWarehouse ? QStringLiteral("a.XiaoDanWei") : QStringLiteral("a.DanWei"),
            QStringLiteral("b.ChuKuCBDJ"), QStringLiteral("b.LingShouDJ"), QStringLiteral("b.ShuLiang"),
            QStringLiteral("dec_div(g.C, g.S)"), QStringLiteral("g.LingShouDJ"), QStringLiteral("g.S")};
}

// The entry and reference costs of a copied line from the source row's cost.
std::pair<qint64, qint64> costsOf(TSourceKind kind, const TStoreRoom &w, qint64 cost)
{
    // The pair holds the entry cost first and the reference cost second, and copySourceLines
    // unpacks it in that order. A purchase line keeps its cost only where JiJiaFS is 1 and
    // otherwise starts at zero.
    if (kind == TSourceKind::Purchase) {
        const qint64 c = w.JiJiaFS == 1 ? cost : 0;
        return {c, c};
    }
    if (w.KuFangLB == kMainWarehouse)
        return {cost, cost};
    // In a sales warehouse with JiJiaFS 0 the entry cost is zero, but the reference cost still
    // records what the source document charged.
    return {w.JiJiaFS != 0 ? cost : 0, cost};
}

} // namespace

// Builds the picker's list: documents in state 2 that belong to this warehouse. Stock-outs must
// also come from an enabled warehouse of the kind that can issue to this bill.
TSelectStatement TfrmBillImport::sourceList(const TImportSource &source) const
{
    if (source.kind == TSourceKind::Purchase)
        return TSelectStatement(QStringLiteral("select CaiGouDH, GongYingSBM, GongYingSMC, CaiGouRMC, CaiGouRQ, ShuoMing "
                                               "from v_SR_PurchasePlan where KuFangBM = ? and DanJuZT = 2 order by CaiGouDH"),
                                {StoreRoom.KuFangBM});
    // A requisition is issued by a main warehouse and a return by a sales warehouse. A transfer
    // stays within one kind, so its issuer has the kind of the receiving warehouse.
    const int issuer = source.kind == TSourceKind::Requisition ? kMainWarehouse
                       : source.kind == TSourceKind::Return    ? kSalesWarehouse
                                                               : StoreRoom.KuFangLB;
    QString sql = QStringLiteral("select e.ChuKuDH, e.KuFangBM, e.KuFangMC, e.ChuKuRMC, e.ChuKuRQ, e.ShuoMing "
                                 "from v_SR_Export e join SR_Sys_StoreRoom k on k.KuFangBM = e.KuFangBM "
                                 "where e.RuKuDW = ? and e.ChuKuLB = ? and e.DanJuZT = 2 "
                                 "and k.QiYongBZ = 1 and k.ZhuXiaoBZ = 0 and k.KuFangLB = ?");
    // The values must follow the order of the question marks in the text. The transfer condition
    // is appended at the end of both, which keeps them in step.
    QVariantList params{StoreRoom.KuFangBM, source.exportType, issuer};
    if (source.kind == TSourceKind::Transfer) {
        sql += QStringLiteral(" and k.KuFangBM <> ?");
        params << StoreRoom.KuFangBM;
    }
    return TSelectStatement(sql + QStringLiteral(" order by e.ChuKuDH"), params);
}

// All three statements deliver the same nine column names, whichever tables they read, because
// copySourceLines fetches its fields by those names.
TSelectStatement TfrmBillImport::sourceLines(const TImportSource &source, const QString &number) const
{
    const bool sales = StoreRoom.KuFangLB == kSalesWarehouse;
    if (source.kind == TSourceKind::Purchase) {
        // The goods priced for the own warehouse, as the goods look-up prices them, cancelled goods included.
        const QString unit = sales ? QStringLiteral("a.XiaoDanWei") : QStringLiteral("a.DanWei");
        // This price is used only for goods with no stock row in the own warehouse; otherwise the
        // price of that row applies. A sales warehouse counts in small units, so the package price
        // is divided by BaoZhuang.
        const QString price = sales ? QStringLiteral("dec_div(a.LingShouDJ, a.BaoZhuang)") : QStringLiteral("a.LingShouDJ");
        // The left joins keep a plan line whose goods have no article or stock row; it arrives
        // with nulls instead of dropping out of the copy unnoticed. Batch and expiry are typed
        // nulls, as a plan has neither.
        return TSelectStatement(
            QStringLiteral("select d.ShangPinBM, a.ShangPinMC, %1 as DanWei, cast(null as varchar(20)) as PiHao, "
                           "cast(null as varchar(10)) as XiaoQi, coalesce(s.ChengBenDJ, 0) as ChengBenDJ, "
                           "case when s.ShangPinBM is null then %2 else s.LingShouDJ end as LingShouDJ, "
                           "d.ShuLiang, d.BeiZhu from SR_PurchasePlanDetail d "
                           "left join v_SR_Sys_Article a on a.ShangPinBM = d.ShangPinBM "
                           "left join SR_Store s on s.ShangPinBM = a.ShangPinBM and s.KuFangBM = ? "
                           "where d.CaiGouDH = ? order by d.MingXiXL")
                .arg(unit, price),
            {StoreRoom.KuFangBM, number});
    }
    // With ChuKuFS set, each batch line of the source is copied as it stands. Otherwise batches
    // are summed by goods and retail price: 3 units at a cost of 2.00 and 1 unit at 4.00 give S =
    // 4 and C = 10.00, hence one line of 4 at 2.50 when no unit conversion applies.
    const Conversion c = conversionOf(source.kind, StoreRoom.KuFangLB);
    if (StoreRoom.ChuKuFS != 0)
        return TSelectStatement(QStringLiteral("select b.ShangPinBM, b.ShangPinMC, %1 as DanWei, b.PiHao, b.XiaoQi, "
                                               "%2 as ChengBenDJ, %3 as LingShouDJ, %4 as ShuLiang, b.BeiZhu "
                                               "from SR_ExportDetailBatch b "
                                               "left join v_SR_Sys_Article a on a.ShangPinBM = b.ShangPinBM "
                                               "where b.ChuKuDH = ? order by b.MingXiXL, b.PiCiXL")
                                    .arg(c.unit, c.batchCost, c.batchPrice, c.batchQuantity),
                                {number});
    // One line per goods and retail price; its cost is C / S, the issue
    // amounts (each rounded to cents) over the quantity, rounded once.
    return TSelectStatement(QStringLiteral("select g.ShangPinBM, g.ShangPinMC, g.DanWei, cast(null as varchar(20)) as PiHao, "
                                           "cast(null as varchar(10)) as XiaoQi, %2 as ChengBenDJ, %3 as LingShouDJ, "
                                           "%4 as ShuLiang, cast(null as varchar(255)) as BeiZhu from ("
                                           "select b.ShangPinBM, b.ShangPinMC, %1 as DanWei, a.BaoZhuang, b.LingShouDJ, "
                                           "cast(sum(b.ShuLiang) as bigint) as S, "
                                           "cast(sum(dec_mul(b.ChuKuCBDJ, b.ShuLiang, 2)) as bigint) as C "
                                           "from SR_ExportDetailBatch b "
                                           "left join v_SR_Sys_Article a on a.ShangPinBM = b.ShangPinBM "
                                           "where b.ChuKuDH = ? "
                                           "group by b.ShangPinBM, b.ShangPinMC, %1, a.BaoZhuang, b.LingShouDJ) g "
                                           "order by g.ShangPinBM, g.LingShouDJ")
                                .arg(c.unit, c.groupCost, c.groupPrice, c.groupQuantity),
                            {number});
}

// Lets the user pick a source document, takes its number and counterpart into the header and
// copies its lines. A non-empty error is left for the caller to report, and cancelled is true only
// if the user left the picker. A picker failure is shown here and leaves both unset.
void TfrmBillImport::ImportSourceBill(bool &cancelled, QString &error)
{
    error.clear();
    cancelled = false;
    if (StoreRoom.KuFangLB != kMainWarehouse && StoreRoom.KuFangLB != kSalesWarehouse) {
        error = QStringLiteral("库房类别无效");
        return;
    }
    const TImportSource source = SourceOf(StoreRoom.KuFangLB, BillType);
    QString number;
    QString pickerError;
    ShowBillSelect(sourceList(source), source.caption, source.keyLabel, source.keyField, source.columns, number,
                   cancelled, pickerError);
    if (!pickerError.isEmpty()) {
        AppMessage.ShowInfo(pickerError);
        cancelled = false;
        return;
    }
    if (cancelled)
        return;
    try {
        // The document is read afresh, since it may have changed while the picker was open. Both
        // statements name the counterpart DaiMa, so the code below need not know whether it is a
        // supplier or a warehouse.
        db::Dataset &query = *SysData->Query;
        TSysDataModule::RunSQL(query, TSelectStatement(source.kind == TSourceKind::Purchase
                                                           ? QStringLiteral("select GongYingSBM as DaiMa, DanJuZT from "
                                                                            "SR_PurchasePlan where CaiGouDH = ?")
                                                           : QStringLiteral("select KuFangBM as DaiMa, DanJuZT from "
                                                                            "SR_Export where ChuKuDH = ?"),
                                                       {number}));
        // Everything needed is copied out before the close, because copySourceLines runs its own
        // statement on the same data set.
        const bool found = !query.isEmpty();
        const QString counterpart = found ? query.asString(QStringLiteral("DaiMa")) : QString();
        const int state = found ? query.asInteger(QStringLiteral("DanJuZT")) : 0;
        query.close();
        if (!found) {
            error = source.missing.arg(number);
            return;
        }
        // The picker listed documents in state 2, so state 3 here means that the document was used
        // up after the list was loaded.
        if (state == 3) {
            error = source.consumed.arg(number);
            return;
        }
        // When the counterpart is not in the list, the selection is cleared so that an earlier
        // choice does not stay beside the new document number.
        if (!selectComboValue(cboCkkw, counterpart))
            cboCkkw->setCurrentIndex(-1);
        edtLydh->setText(number);
    } catch (const std::exception &) {
        error = source.rereadFailure + ui::currentExceptionText();
        return;
    }
    error = copySourceLines(source, number);
}

// Reads all source rows first and only then fills the grid. A failed query or a document without
// lines therefore returns its message with the grid untouched.
QString TfrmBillImport::copySourceLines(const TImportSource &source, const QString &number)
{
    QList<QVariantList> rows;
    try {
        db::Dataset &query = *SysData->Query;
        TSysDataModule::RunSQL(query, sourceLines(source, number));
        for (query.first(); !query.eof(); query.next()) {
            QVariantList row;
            // The order of these names fixes the indexes used below, from r.at(0) for the goods
            // code to r.at(8) for the remarks; a new field belongs at the end. Nulls are stored as
            // empty variants so that they can be told from zero.
            for (const char *field : {"ShangPinBM", "ShangPinMC", "DanWei", "PiHao", "XiaoQi", "ChengBenDJ", "LingShouDJ",
                                      "ShuLiang", "BeiZhu"})
                row << (query.isNull(QString::fromLatin1(field)) ? QVariant()
                                                                 : query.fieldByName(QString::fromLatin1(field)));
            rows << row;
        }
        query.close();
    } catch (const std::exception &) {
        return source.copyFailure + ui::currentExceptionText();
    }
    if (rows.isEmpty())
        return source.noLines.arg(number);
    // A purchase plan carries no batches, so its lines get an empty batch and expiry even in a
    // warehouse that keeps them.
    const bool batches = StoreRoom.ChuKuFS != 0 && source.kind != TSourceKind::Purchase;
    TBillLines &lines = *QryBillDetail;
    // Numbering restarts at 1 while append only adds, so the grid must not hold numbered lines on
    // entry. LineCount is the next free number: after three lines it stands at 4.
    LineCount = 1;
    for (const QVariantList &r : rows) {
        const int row = lines.append();
        lines.setValue(row, kind().numberColumn, BillNo);
        lines.setValue(row, QStringLiteral("MingXiXL"), LineCount);
        lines.setValue(row, QStringLiteral("ShangPinBM"), r.at(0));
        lines.setValue(row, QStringLiteral("ShangPinMC"), r.at(1));
        lines.setValue(row, QStringLiteral("DanWei"), r.at(2));
        lines.setValue(row, QStringLiteral("PiHao"), batches ? r.at(3) : QVariant());
        lines.setValue(row, QStringLiteral("XiaoQi"), batches ? r.at(4) : QVariant());
        // For a purchase both costs are equal, which agrees with normaliseExpiry setting the
        // reference cost to the entry cost on bills of type 0 and 1.
        const auto [entry, reference] = costsOf(source.kind, StoreRoom, r.at(5).toLongLong());
        setDecimal(row, QStringLiteral("CanKaoCBDJ"), reference);
        setDecimal(row, QStringLiteral("RuKuCBDJ"), entry);
        // A null price or quantity stays null. Converted to a number it would become 0, and the
        // missing price would then get past PostingCheck.
        lines.setValue(row, QStringLiteral("LingShouDJ"), r.at(6).isNull() ? QVariant() : QVariant(r.at(6).toLongLong()));
        lines.setValue(row, QStringLiteral("ShuLiang"), r.at(7).isNull() ? QVariant() : QVariant(r.at(7).toLongLong()));
        lines.setValue(row, QStringLiteral("BeiZhu"), r.at(8));
        // Posting comes last because it checks the finished row. A refusal ends the copy at once;
        // the lines appended so far, the refused one included, remain in the grid.
        if (const auto refusal = postLine(row)) {
            AppMessage.ShowInfo(refusal->text);
            return source.copyFailure + refusal->text;
        }
        ++LineCount;
    }
    return {};
}

} // namespace stock::receivebook
