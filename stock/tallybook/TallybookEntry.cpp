// Line entry of the stock-take window: the goods look-up, new lines and the
// Enter key from column to column.
#include "stock/tallybook/FormBillTallybook.h"
#include "stock/tallybook/TallybookRules.h"
#include "stock/ShareUnit.h"
#include "db/Dataset.h"
#include "money/Money.h"
#include "ui/Application.h"
#include <QTableView>

namespace stock::tallybook {

// Adds cost and stock to the base's goods query under the names that FillChosenGoods() reads. The
// coalesce gives goods without such figures 0 in place of null.
TSelectStatement TfrmBillTallybook::GoodsStatement() const
{
    return GoodsStatementWith(QStringLiteral(", coalesce(s.ChengBenDJ, 0) as ChengBenDJ, "
                                             "coalesce(s.KuCunShu, 0) as KuCunShu"));
}

// Copies the goods chosen in the look-up into the line and moves on to the next cell to fill. Cost
// and quantities are only starting values where the warehouse manages batches, because
// enterBatch() may replace them.
void TfrmBillTallybook::FillChosenGoods(int row, const db::Dataset &chosen)
{
    TBillLines &lines = *QryBillDetail;
    // With no batch in the line, empty text becomes a true null, and an expiry left without its
    // batch goes too. A batch that is already there is kept.
    if (lines.text(row, QStringLiteral("PiHao")).isEmpty()) {
        lines.setValue(row, QStringLiteral("PiHao"), QVariant());
        lines.setValue(row, QStringLiteral("XiaoQi"), QVariant());
    }
    // Only with JiJiaFS 1 does the cost belong to the goods as a whole. Otherwise the line starts
    // at 0, and for 2 to 5 enterBatch() brings the cost of the batch.
    const qint64 cost = StoreRoom.JiJiaFS == 1 ? chosen.asMoney(QStringLiteral("ChengBenDJ")).stored() : 0;
    lines.setValue(row, QStringLiteral("ChengBenDJ"), QVariant::fromValue(cost));
    lines.setValue(row, QStringLiteral("LingShouDJ"), QVariant::fromValue(chosen.asMoney(QStringLiteral("LingShouDJ")).stored()));
    // In a batch-managed warehouse the batch gives the quantities (Enter in PiHao).
    const qint64 stock = batchWarehouse() ? 0 : wholeQuantity(chosen.asMoney(QStringLiteral("KuCunShu")).stored());
    lines.setValue(row, QStringLiteral("ZhangMianShu"), QVariant::fromValue(stock));
    // The count starts equal to the book quantity, so an untouched line shows no difference.
    // enterBatch() relies on this equality to tell whether the keeper has typed a count.
    lines.setValue(row, QStringLiteral("ShiJiShu"), QVariant::fromValue(stock));
    const QString next = fieldAfterGoods();
    if (!next.isEmpty())
        selectLine(row, next);
}

void TfrmBillTallybook::SetNewLineDefaults(int row)
{
    // The batch columns exist on screen only in a batch-managed warehouse.
    if (!batchWarehouse())
        return;
    // As these start values aren't empty, FillChosenGoods() leaves them in the line when goods are
    // chosen.
    QryBillDetail->setValue(row, QStringLiteral("PiHao"), QStringLiteral("080001"));
    QryBillDetail->setValue(row, QStringLiteral("XiaoQi"), QStringLiteral("2008-08-08"));
}

// Batches come first, whatever the costing. Without them JiJiaFS 0 leads to the count and 1 to the
// cost. JiJiaFS 2 or more without batches gives an empty name, and the callers then leave the
// selection where it is.
QString TfrmBillTallybook::fieldAfterGoods() const
{
    if (batchWarehouse())
        return QStringLiteral("PiHao");
    if (StoreRoom.JiJiaFS == 0)
        return QStringLiteral("ShiJiShu");
    if (StoreRoom.JiJiaFS == 1)
        return QStringLiteral("ChengBenDJ");
    return {};
}

QString TfrmBillTallybook::fieldOfColumn(int column) const
{
    // The column number counts visible columns only and has to be translated. Without batches and
    // costs, column 3 on screen is LingShouDJ, which is entry 8 of the full list. A number out of
    // range gives -1 and so an empty name.
    const int index = QryBillDetail->visibleColumns().value(column, -1);
    return index < 0 ? QString() : QryBillDetail->columns().at(index).field;
}

// True means that the line was refused, the message has been shown and the cell to correct is
// selected; the caller then only has to return.
bool TfrmBillTallybook::lineRefusedBeforePost(int row)
{
    const TBillLines &lines = *QryBillDetail;
    struct Required {
        const char *field;
        const char *text;
        const char *select;
    };
    // Name and price are filled by the goods look-up, so a gap in either sends the keeper back to
    // the goods code.
    const Required required[] = {
        {"ShangPinBM", "请先选择有效的商品信息！", "ShangPinBM"},
        {"ShangPinMC", "商品名称不能为空！", "ShangPinBM"},
        {"LingShouDJ", "零售价不能为空！", "ShangPinBM"},
        {"ShiJiShu", "实际数不能为空！", "ShiJiShu"},
    };
    for (const Required &r : required) {
        if (lines.text(row, QString::fromLatin1(r.field)).isEmpty()) {
            AppMessage.ShowInfo(QString::fromUtf8(r.text));
            selectLine(row, QString::fromLatin1(r.select));
            return true;
        }
    }
    return false;
}

// Decides by field name, not by position, because the visible columns differ between warehouses.
// While editing (EditMode 0 or 1), Enter first checks the line and may stay put. Otherwise it just
// moves along, except in PiHao, where it does nothing.
void TfrmBillTallybook::DetailEnter(int row, int column)
{
    const QString field = fieldOfColumn(column);
    const bool editing = EditMode < 2;
    const TBillLines &lines = *QryBillDetail;
    // This is where Enter goes after the expiry, which is the cost cell itself in a costed
    // warehouse.
    const QString afterCost = StoreRoom.JiJiaFS != 0 ? QStringLiteral("ChengBenDJ") : QStringLiteral("ShiJiShu");
    if (field == QLatin1String("ShangPinBM") || field == QLatin1String("ShangPinMC") || field == QLatin1String("DanWei")) {
        const QString next = fieldAfterGoods();
        if (!next.isEmpty())
            selectLine(row, next);
    } else if (field == QLatin1String("PiHao")) {
        if (editing)
            enterBatch(row);
    } else if (field == QLatin1String("XiaoQi")) {
        selectLine(row, afterCost);
    } else if (field == QLatin1String("ChengBenDJ")) {
        if (editing) {
            if (lineRefusedBeforePost(row))
                return;
            // The cost must be above zero, and after the message the selection stays where it is.
            if (lines.value(row, field).toLongLong() <= 0) {
                AppMessage.ShowInfo(QStringLiteral("成本价不能小于等于零！"));
                return;
            }
        }
        selectLine(row, QStringLiteral("ShiJiShu"));
    } else if (field == QLatin1String("LingShouDJ") || field == QLatin1String("ZhangMianShu")) {
        selectLine(row, QStringLiteral("ShiJiShu"));
    } else if (field == QLatin1String("ShiJiShu")) {
        if (editing) {
            if (lineRefusedBeforePost(row))
                return;
            // Unlike the cost, a count of zero is accepted.
            if (lines.value(row, field).toLongLong() < 0) {
                AppMessage.ShowInfo(QStringLiteral("实际数不能小于零！"));
                selectLine(row, QStringLiteral("ShiJiShu"));
                return;
            }
        }
        endOfLine(row);
    } else if (field == QLatin1String("ChengBenYKJE") || field == QLatin1String("LingShouYKJE")) {
        NextLineOrAppend(row); // no duplicate question from the gains
    }
}

void TfrmBillTallybook::endOfLine(int row)
{
    // The base's end of line: merge a duplicate, else the next line (a new one past the last while editing).
    TfrmBillBase::DetailEnter(row, int(QryBillDetail->visibleColumns().size()) - 1);
}

// Looks the typed batch up in the warehouse's stock. A known batch fills in its expiry and,
// depending on JiJiaFS, its cost and quantities, and Enter passes over the expiry. An unknown
// batch is no error: the line is kept and the keeper goes to the expiry.
void TfrmBillTallybook::enterBatch(int row)
{
    TBillLines &lines = *QryBillDetail;
    // The goods code must be there for the query below. This check also wants a count, which
    // FillChosenGoods() has already set to 0 in a batch-managed warehouse.
    if (lineRefusedBeforePost(row))
        return;
    const QString batch = lines.text(row, QStringLiteral("PiHao"));
    if (batch.isEmpty()) {
        AppMessage.ShowInfo(QStringLiteral("批号不能为空！"));
        return;
    }
    db::Dataset &query = *SysData->Query;
    try {
        TSysDataModule::RunSQL(query, TSelectStatement(QStringLiteral("select XiaoQi, ChengBenDJ, KuCunShu from SR_StoreBatch "
                                                                      "where KuFangBM = ? and ShangPinBM = ? and PiHao = ?"),
                                                       {StoreRoom.KuFangBM, lines.text(row, QStringLiteral("ShangPinBM")),
                                                        batch}));
        if (!query.isEmpty()) {
            lines.setValue(row, QStringLiteral("XiaoQi"), query.fieldByName(QStringLiteral("XiaoQi")));
            // JiJiaFS 2 to 5 take the cost from the batch; with other values the cost in the line
            // stays.
            if (StoreRoom.JiJiaFS >= 2 && StoreRoom.JiJiaFS <= 5)
                lines.setValue(row, QStringLiteral("ChengBenDJ"),
                               QVariant::fromValue(query.asMoney(QStringLiteral("ChengBenDJ")).stored()));
            if (StoreRoom.JiJiaFS >= 2 && StoreRoom.JiJiaFS <= 5) {
                // The batch's stock is the book quantity and, unless the
                // keeper counted otherwise, the count to confirm.
                const qint64 stock = wholeQuantity(query.asMoney(QStringLiteral("KuCunShu")).stored());
                const QVariant counted = lines.value(row, QStringLiteral("ShiJiShu"));
                // Has to be worked out before ZhangMianShu is overwritten below. After the goods
                // are chosen both quantities are 0, so a batch with 10 in stock sets both to 10.
                // If the keeper has typed 7, the book quantity becomes 10 and the count stays 7. A
                // typed count that happens to equal the old book quantity is taken as untouched.
                const bool untouched = counted.isNull()
                                       || counted.toLongLong() == lines.value(row, QStringLiteral("ZhangMianShu")).toLongLong();
                lines.setValue(row, QStringLiteral("ZhangMianShu"), QVariant::fromValue(stock));
                if (untouched)
                    lines.setValue(row, QStringLiteral("ShiJiShu"), QVariant::fromValue(stock));
            }
            query.close();
            selectLine(row, StoreRoom.JiJiaFS != 0 ? QStringLiteral("ChengBenDJ") : QStringLiteral("ShiJiShu"));
            return;
        }
        query.close();
        // Today's date on the server is proposed only when there is no expiry yet, so a value
        // typed earlier or set by SetNewLineDefaults() stays.
        if (lines.text(row, QStringLiteral("XiaoQi")).isEmpty())
            lines.setValue(row, QStringLiteral("XiaoQi"),
                           SysData->ServerDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
    } catch (const std::exception &) {
        AppMessage.ShowInfo(QStringLiteral("取库存批次信息出错！\r错误原因：") + ui::currentExceptionText());
        return;
    }
    selectLine(row, QStringLiteral("XiaoQi"));
}

} // namespace stock::tallybook
